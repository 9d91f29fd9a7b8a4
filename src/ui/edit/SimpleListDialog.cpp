/*
 * Runs a master-data list dialog over one entity. The list loads through ReadEntityRows on first
 * show and on refresh. The tool bar and the popup act on its rows, and add and edit hand the list
 * to the dialog the EditorFactory makes. Deletes go to the table first and change the list only
 * when they succeeded, so a failed delete leaves the list as it was.
 */
#include "ui/edit/SimpleListDialog.h"

#include "data/DbFailureReason.h"
#include "data/StatementRoutines.h"
#include "ui/ListExport.h"
#include "ui/UiServices.h"
#include "ui/edit/EditDialog.h"
#include "ui/edit/EditRecord.h"
#include "ui/edit/ListCommands.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"
#include "ui/list/ListWindowLayout.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

TSimpleListDialog::TSimpleListDialog(const EditEntity &entity, EditorFactory editor, QWidget *parent)
    : QDialog(parent)
    , m_entity(entity)
    , m_editor(std::move(editor)) {
    setObjectName(entity.listName);
    setWindowTitle(entity.listCaption);
    setMinimumSize(430, 500);
    resize(430, 500);

    ListView1 = new ListView(entity.columns, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The handlers follow the order of ListCommandHandlers: add, edit, remove, close, refresh.
    // Close rejects the dialog; refresh reloads through FormShow.
    const ListCommands commands =
        MakeListCommands(this, ListView1,
                         {[this] { SpBtAddClick(); }, [this] { SpBtEditClick(); },
                          [this] { SpBtDeleteClick(); }, [this] { reject(); }, [this] { FormShow(); }});
    SpBtAdd = commands.add;
    SpBtEdit = commands.edit;
    SpBtDelete = commands.remove;
    SpBtClose = commands.close;
    PopupMenu1 = commands.popup;
    N6 = commands.refresh;
    // The refresh action is renamed N6 here. The dialog's own items follow it in the popup: 全部删除,
    // a separator, then 导出Excel.
    N6->setObjectName(QStringLiteral("N6"));
    N4 = PopupMenu1->addAction(QStringLiteral("全部删除"));
    N4->setObjectName(QStringLiteral("N4"));
    PopupMenu1->addSeparator();
    N8 = PopupMenu1->addAction(QStringLiteral("导出Excel"));
    N8->setObjectName(QStringLiteral("N8"));

    ListDialogLayout(this, {SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose}, ListView1, 2);

    connect(N4, &QAction::triggered, this, &TSimpleListDialog::N4Click);
    connect(N8, &QAction::triggered, this, &TSimpleListDialog::N8Click);
}

void TSimpleListDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Loads the list only when m_firstShow takes the event; after that the list reloads only
    // through refresh.
    if (m_firstShow.take(event)) {
        FormShow();
    }
}

void TSimpleListDialog::FormShow() {
    std::optional<std::vector<ListRow>> rows = ReadEntityRows(m_entity, QString());
    if (!rows)
        return; // the list keeps what it showed
    ListView1->listModel()->setRows(std::move(*rows));
    // The first row is selected after a load; an empty result leaves nothing selected.
    if (ListView1->listModel()->rowCount() > 0)
        ListView1->selectRow(0);
}

void TSimpleListDialog::openEditor(RecordMode editMode) {
    // The dialog lives only until exec returns, and the unique_ptr frees it then. Anything it
    // saved it has already put into ListView1.
    std::unique_ptr<TEditDialog> dialog = m_editor(ListView1, editMode, this);
    dialog->exec();
}

void TSimpleListDialog::SpBtAddClick() {
    openEditor(RecordMode::New);
}

void TSimpleListDialog::SpBtEditClick() {
    // With no row to act on, 修改 does nothing instead of opening an edit dialog.
    if (ListView1->commandRows().isEmpty())
        return;
    openEditor(RecordMode::Edit);
}

void TSimpleListDialog::SpBtDeleteClick() {
    const QList<int> rows = ListView1->commandRows();
    if (rows.isEmpty() || !AskYesNo(QStringLiteral("是否确定删除数据？")))
        return;
    // Only the first of the command rows is deleted, by the key in hidden column 0, since the key
    // comes first among hiddenColumns. With key 17 and key column unitid, the condition is
    // "unitid=17".
    const int row = rows.first();
    const QString key = ListView1->listModel()->hidden(row, 0);
    if (!DeleteRows(m_entity.table, m_entity.key + u'=' + key)) {
        ShowInfo(FailureMessage(QStringLiteral("删除失败！"), LastStatementFailure()));
        return;
    }
    ListView1->listModel()->removeRows(row, 1);
}

void TSimpleListDialog::N4Click() {
    if (ListView1->listModel()->rowCount() == 0 || !AskYesNo(QStringLiteral("是否确定删除所有数据？")))
        return;
    // DeleteRows gets no condition here, and the list is cleared only when it succeeded.
    if (!DeleteRows(m_entity.table, QString())) {
        ShowInfo(FailureMessage(QStringLiteral("删除失败！"), LastStatementFailure()));
        return;
    }
    ListView1->listModel()->clear();
}

void TSimpleListDialog::N8Click() {
    ExportList(ListView1);
}
