#pragma once

#include <QString>

struct sqlite3;

// What the translator may ask about the tables of a statement.
class JetSchema {
public:
    virtual ~JetSchema() = default;
    virtual bool hasTable(const QString &table) const = 0;
    virtual bool hasColumn(const QString &table, const QString &column) const = 0;
};

// The one place where the program's Access (Jet) statements become SQLite statements.
// Statements are written as the program means them; the translator rewrites the few forms
// SQLite spells differently and registers the functions it lacks. Text inside string
// literals is never touched. A left join whose where clause drops every row without a
// right-hand partner is run as the inner join it amounts to, so that the engine may start
// from the right-hand table and its indexes; likewise a correlated "exists" among the
// and-joined conditions of a where clause is run as the "in" it amounts to, so that the
// engine reads the other table once instead of once per row.
class JetDialect {
public:
    // The SQLite text of a Jet statement. An empty result means "nothing to run"
    // (for example "alter table … alter column …": SQLite columns are untyped). Without a
    // schema, a condition on a bare column name never turns a left join into an inner one.
    static QString translate(const QString &jetStatement, const JetSchema *schema = nullptr);

    // Registers the Jet functions (format, Month, Year, Day, Now, Date, IIF, Right, Left,
    // Len, Mid, Trim) on a connection, under the names the translator gives them, and a sum()
    // whose total of doubles does not drift with the number and order of the rows.
    static void registerFunctions(sqlite3 *db);
};
