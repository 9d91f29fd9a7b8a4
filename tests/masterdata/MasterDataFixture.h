#pragma once

#include "GuiFixture.h"

#include <QString>

class ListView;
class QLineEdit;
class QWidget;

// What the master-data tests share: counting the statements that change a table, making one
// row's change fail, and the focus moves of a user.
namespace MasterDataTest {

// From now on every insert, update and delete on table is counted in the table "writes".
void countWrites(const QString &table);
// The changes counted since countWrites, as "insert,update".
QString writes();
// Any change of the rows of table whose condition holds fails with an engine error, as a
// locked or damaged row would.
void failChanges(const QString &table, const QString &kind, const QString &condition);
// Whether text is message followed by the reason of a change failChanges made fail
// ("删除失败！\r\n原因：…row is locked…").
bool failedWithReason(const QString &text, const QString &message);
// The texts of one column of a list, top to bottom.
QStringList column(const ListView *list, int c);
// A line edit by objectName below root.
QLineEdit *edit(QWidget *root, const char *name);
// The focus leaves the widget (as when the user moves to the next field).
void leave(QWidget *widget);

} // namespace MasterDataTest
