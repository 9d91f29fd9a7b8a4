#include "MasterDataFixture.h"

#include "data/Sharedm2.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace MasterDataTest {

void countWrites(const QString &table) {
    QString sql = QStringLiteral("create table if not exists writes(what text);");
    for (const char *kind : {"insert", "update", "delete"})
        sql += QStringLiteral(
                   "create trigger count_%1_%2 after %2 on %1 begin insert into writes values('%2'); end;")
                   .arg(table, QString::fromLatin1(kind));
    ShareDM1->ShareConn.executeNative(sql);
}

QString writes() {
    return TestAppDir::rows(QStringLiteral("select what from writes")).replace(u';', u',');
}

void failChanges(const QString &table, const QString &kind, const QString &condition) {
    ShareDM1->ShareConn.executeNative(QStringLiteral("create trigger fail_%1_%2 before %2 on %1 when %3 "
                                                     "begin select raise(abort, 'row is locked'); end;")
                                          .arg(table, kind, condition));
}

QStringList column(const ListView *list, int c) {
    QStringList texts;
    for (int r = 0; r < list->listModel()->rowCount(); ++r)
        texts.append(list->listModel()->cell(r, c));
    return texts;
}

QLineEdit *edit(QWidget *root, const char *name) {
    return GuiFixture::find<QLineEdit>(root, QString::fromLatin1(name));
}

void leave(QWidget *widget) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

} // namespace MasterDataTest
