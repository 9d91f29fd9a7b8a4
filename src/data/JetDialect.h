#pragma once

#include <QString>
#include <QStringList>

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
    // The engine a translation is for. Both take the same Jet texts and give the same rows.
    enum class Target { Sqlite, PostgreSql };

    // The SQLite text of a Jet statement. An empty result means "nothing to run"
    // (for example "alter table … alter column …": SQLite columns are untyped). Without a
    // schema, a condition on a bare column name never turns a left join into an inner one.
    //
    // For PostgreSQL the translation differs where the server spells a form differently:
    // text columns are citext (case-blind as on the file) and dates ISO text, "like" is
    // "ilike" without an escape character, IIF is a case expression, Now() and Date() are the
    // program clock's moment as text, sum() adds exactly (through numeric), "&" is "||", and
    // "autoincrement" is serial. The Jet functions are jet_* functions that the schema step
    // creates in the server database (ServerFunctionsSql()).
    //
    // A translation that did not ask the schema is kept and given again for the same text and
    // target (loops run the same statements many times); one that asked is made afresh each
    // time, so that a changed schema is always seen.
    static QString translate(const QString &jetStatement, const JetSchema *schema = nullptr,
                             Target target = Target::Sqlite);
    // How many translations this thread has made (not counting those given from the cache).
    static qint64 translationsMade();

    // The statements that create the Jet functions (and the citext type) in a server database.
    static QStringList serverFunctionsSql();
    // A select whose column "present" is 1 when the server database holds the latest of them.
    static QString serverFunctionsProbe();

    // Registers the Jet functions (format, Month, Year, Day, Now, Date, IIF, Right, Left,
    // Len, Mid, Trim) on a connection, under the names the translator gives them, and a sum()
    // whose total of doubles does not drift with the number and order of the rows.
    static void registerFunctions(sqlite3 *db);

private:
    static QString translateNow(const QString &jetStatement, const JetSchema *schema, Target target);
};
