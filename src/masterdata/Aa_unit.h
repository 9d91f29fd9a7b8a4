#pragma once

#include "ui/edit/SimpleListDialog.h"

// "商品单位": the units of measure (aa_unit), opened modally from the menu.
class TForm_AA_Unit : public TSimpleListDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Unit)

public:
    explicit TForm_AA_Unit(QWidget *parent = nullptr);
};
