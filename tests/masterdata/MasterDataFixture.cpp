/*
 * Shared helpers for the master-data tests. They add triggers that count or refuse writes to a
 * table, read the count back, and match a refusal's error text. They also read a list column and
 * send a focus-out to a widget. countWrites creates the writes table, so it must run before writes
 * is read; failedWithReason looks for the reason that failChanges sets.
 */
#include "MasterDataFixture.h"

#include "ForcedFailure.h"
#include "data/Sharedm2.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace MasterDataTest {

void countWrites(const QString &table) {
    ShareDM1->ShareConn.executeNative(QStringLiteral("create table if not exists writes(what text)"));
    // Adds one hook for each kind, named count_<table>_<kind>, which stores that kind's name, so
    // three updates read as "update,update,update".
    for (const char *kind : {"insert", "update", "delete"})
        ForcedFailure::after(ShareDM1->ShareConn, QStringLiteral("count_%1_%2").arg(table, kind), table,
                             QString::fromLatin1(kind),
                             QStringLiteral("insert into writes values('%1')").arg(kind));
}

QString writes() {
    // TestAppDir::rows separates rows with ';'; the semicolons are turned into commas.
    return TestAppDir::rows(QStringLiteral("select what from writes")).replace(u';', u',');
}

void failChanges(const QString &table, const QString &kind, const QString &condition) {
    ForcedFailure::refuse(ShareDM1->ShareConn, QStringLiteral("fail_%1_%2").arg(table, kind), table, kind,
                          condition, QStringLiteral("row is locked"));
}

bool failedWithReason(const QString &text, const QString &message) {
    const QString lead = message + QStringLiteral("\r\n原因：");
    // The reason is only looked for after the lead, so a message that merely contains it does not
    // count.
    return text.startsWith(lead) && text.indexOf(QStringLiteral("row is locked"), lead.size()) > 0;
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
    // The event goes straight to the widget; real keyboard focus is not moved.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

} // namespace MasterDataTest
