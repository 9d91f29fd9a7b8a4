#pragma once

#include "ui/edit/EditDialog.h"

// The edit dialog of "收款方式": a name, unique among them, and its spell code.
class TForm_AA_Chargetype_Edit1 : public TEditDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Chargetype_Edit1)

public:
    TForm_AA_Chargetype_Edit1(ListView *list, RecordMode editMode, QWidget *parent = nullptr);
};
