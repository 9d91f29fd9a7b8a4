#pragma once

#include "data/JetDialect.h"

struct sqlite3;

// The tables and columns of an open database, as the translator asks for them.
class ConnectionSchema : public JetSchema {
public:
    explicit ConnectionSchema(sqlite3 *db)
        : m_db(db) {}

    bool hasTable(const QString &table) const override;
    bool hasColumn(const QString &table, const QString &column) const override;

private:
    sqlite3 *m_db;
};
