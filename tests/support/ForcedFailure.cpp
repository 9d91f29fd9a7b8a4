/*
 * Installs and drops row triggers through DbConnection::executeNative, picking the dialect from
 * isServer(). On the server this is a plpgsql function NAME_fn plus a trigger that executes it. On
 * SQLite it is one trigger with an inline body. refuse() and after() only supply the timing and
 * the two bodies to install(). remove() takes the same name and table to drop what was made.
 */
#include "ForcedFailure.h"

#include "data/DbConnection.h"

namespace ForcedFailure {
namespace {

QString escaped(QString text) {
    // Doubles each single quote so MESSAGE fits in a quoted SQL literal: "it's" becomes "it''s".
    return text.replace(u'\'', QStringLiteral("''"));
}

void install(DbConnection &connection, const QString &name, const QString &table, const QString &timing,
             const QString &event, const QString &condition, const QString &sqliteBody,
             const QString &plpgsqlBody) {
    if (connection.isServer()) {
        connection.executeNative(
            QStringLiteral("create or replace function %1_fn() returns trigger language plpgsql as "
                           "$body$ begin %2 end $body$")
                .arg(name, plpgsqlBody));
        // The function is created first because the trigger names it. An empty condition drops the
        // when clause entirely.
        connection.executeNative(
            QStringLiteral("create trigger %1 %2 %3 on %4 for each row %5 execute function %1_fn()")
                .arg(name, timing, event, table,
                     condition.isEmpty() ? QString() : QStringLiteral("when (%1)").arg(condition)));
    } else {
        connection.executeNative(
            QStringLiteral("create trigger %1 %2 %3 on %4 %5 begin %6 end")
                .arg(name, timing, event, table,
                     condition.isEmpty() ? QString() : QStringLiteral("when ") + condition, sqliteBody));
    }
}

} // namespace

void refuse(DbConnection &connection, const QString &name, const QString &table, const QString &event,
            const QString &condition, const QString &message) {
    // On the server the refusal carries the SQLSTATE of a violated check, as SQLite's
    // raise(abort) carries its constraint code.
    install(connection, name, table, QStringLiteral("before"), event, condition,
            QStringLiteral("select raise(abort, '%1');").arg(escaped(message)),
            QStringLiteral("raise exception using errcode = 'check_violation', message = '%1';")
                .arg(escaped(message)));
}

void after(DbConnection &connection, const QString &name, const QString &table, const QString &event,
           const QString &statement) {
    // A plpgsql row trigger must return a value. For an after trigger that value is ignored, so
    // null serves.
    install(connection, name, table, QStringLiteral("after"), event, QString(), statement + u';',
            statement + QStringLiteral("; return null;"));
}

void remove(DbConnection &connection, const QString &name, const QString &table) {
    if (connection.isServer()) {
        connection.executeNative(QStringLiteral("drop trigger %1 on %2").arg(name, table));
        // The trigger goes first, since it depends on the function.
        connection.executeNative(QStringLiteral("drop function %1_fn()").arg(name));
    } else {
        connection.executeNative(QStringLiteral("drop trigger %1").arg(name));
    }
}

} // namespace ForcedFailure
