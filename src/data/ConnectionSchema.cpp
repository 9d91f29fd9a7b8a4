/*
 * Answers the translator's questions about which tables and columns exist, asking the open SQLite
 * handle through sqlite3_table_column_metadata.
 */
#include "data/ConnectionSchema.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

// With no column name only the table is looked up; a null handle answers false for every name.
bool lookUp(sqlite3 *db, const QString &table, const QString *column) {
    if (!db)
        return false;
    const QByteArray t = table.toUtf8();
    const QByteArray c = column ? column->toUtf8() : QByteArray();
    return sqlite3_table_column_metadata(db, nullptr, t.constData(), column ? c.constData() : nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

bool ConnectionSchema::hasTable(const QString &table) const {
    return lookUp(m_db, table, nullptr);
}

bool ConnectionSchema::hasColumn(const QString &table, const QString &column) const {
    return lookUp(m_db, table, &column);
}
