#pragma once

#include <QString>

class DbConnection;

// Triggers that tests install to make a statement fail, or to watch writes, on either engine:
// a SQLite trigger on the file, a plpgsql trigger function on the server.
namespace ForcedFailure {

// From now on every EVENT ("insert", "update", "delete", "update of COLUMN") on TABLE for
// which CONDITION holds (over old. and new.; empty: always) fails with MESSAGE, as a violated
// constraint fails.
void refuse(DbConnection &connection, const QString &name, const QString &table, const QString &event,
            const QString &condition = QString(), const QString &message = QStringLiteral("refused"));

// After every EVENT on TABLE, runs STATEMENT (plain SQL both engines understand).
void after(DbConnection &connection, const QString &name, const QString &table, const QString &event,
           const QString &statement);

// Removes a trigger installed by refuse() or after().
void remove(DbConnection &connection, const QString &name, const QString &table);

} // namespace ForcedFailure
