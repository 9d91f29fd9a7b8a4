/*
 * The staff catalogue window. It puts the catalogue's commands behind an administrator check and
 * deletes a single row itself, inside a transaction, before removing that row from the list model.
 */
#include "masterdata/Aa_staff.h"

#include "data/DbFailureReason.h"
#include "data/DbTransaction.h"
#include "data/OperatorRights.h"
#include "data/Sharedm2.h"
#include "masterdata/Aa_staff_edit1.h"
#include "masterdata/MasterDataEntities.h"
#include "ui/UiServices.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

TForm_AA_Staff::TForm_AA_Staff(QWidget *parent)
    : TCatalogueWindow(StaffCatalogue(), EditorOf<TForm_AA_Staff_Edit1>(), parent) {}

bool TForm_AA_Staff::allowed() {
    if (IsAdministrator())
        return true;
    // Non-administrators see RefusalText and the command stops.
    ShowInfo(RefusalText);
    return false;
}

void TForm_AA_Staff::deleteRows() {
    const int row = ListView1->currentRow();
    // Only the current row is deleted, and only while it is selected.
    if (row < 0 || !ListView1->selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    const QString key = ListView1->listModel()->hidden(row, 0);
    // Key "1" is skipped silently, before the rights check or any question.
    if (key == QStringLiteral("1"))
        return; // the first administrator stays
    if (!allowed() || !AskYesNo(QStringLiteral("是否确定删除数据？")))
        return;
    try {
        DbTransaction transaction(ShareDM1->ShareConn);
        ShareDM1->ShareUpdate1.execSql(QStringLiteral("delete from aa_staff where staffid=") + key);
        transaction.commit();
    } catch (const std::exception &error) {
        // On failure the list keeps the row, because removal happens only after the commit.
        ShowInfo(FailureMessage(QStringLiteral("删除失败！"), error));
        return;
    }
    ListView1->listModel()->removeRows(row, 1);
}
