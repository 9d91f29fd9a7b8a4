#pragma once

#include "ui/edit/EditDialog.h"

// "员工资料": a staff member's code, name (the login name), spell code and type; a new member
// starts as "管理员" and without a password.
class TForm_AA_Staff_Edit1 : public TEditDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Staff_Edit1)

public:
    TForm_AA_Staff_Edit1(ListView *list, RecordMode editMode, QWidget *parent = nullptr);
};
