#pragma once

#include "ui/edit/SimpleListDialog.h"

// "收款方式": the payment methods (aa_chargetype), opened modally from the menu.
class TForm_AA_Chargetype : public TSimpleListDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Chargetype)

public:
    explicit TForm_AA_Chargetype(QWidget *parent = nullptr);
};
