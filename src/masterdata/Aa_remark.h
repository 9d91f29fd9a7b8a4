#pragma once

#include "ui/edit/SimpleListDialog.h"

// "收据备注": the remark phrases of receipts (aa_remark), opened modally from the menu.
class TForm_AA_Remark : public TSimpleListDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Remark)

public:
    explicit TForm_AA_Remark(QWidget *parent = nullptr);
};
