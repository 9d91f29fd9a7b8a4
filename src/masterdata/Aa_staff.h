#pragma once

#include "ui/edit/CatalogueWindow.h"

// "员工目录": the staff, who are the operators and the signers of receipts. A catalogue tab
// without search bar or check boxes; every command but "刷新" is for administrators, and the
// staff member with key 1 (the first administrator) cannot be deleted.
class TForm_AA_Staff : public TCatalogueWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Staff)

public:
    static inline const QString Caption = QStringLiteral("员工目录");

    explicit TForm_AA_Staff(QWidget *parent = nullptr);

protected:
    bool allowed() override;
    void deleteRows() override;
};
