#pragma once

#include "ui/edit/EditDialog.h"

// "交款单位资料": a paying party's code, name, spell code, contact, telephone and address.
class TForm_AA_Company_Edit1 : public TEditDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Company_Edit1)

public:
    TForm_AA_Company_Edit1(ListView *list, RecordMode editMode, QWidget *parent = nullptr);
};
