#pragma once

#include "data/ConnectionSchema.h"
#include "data/DbEngine.h"

#include <QByteArray>
#include <QHash>

struct sqlite3_stmt;

// The encrypted database file: SQLCipher keyed with the book's password, with the Jet
// functions registered on it. What only the file has (keying, the cipher pragmas, the online
// backup, the file swap, the progress handler) is reached through sqliteHandle().
// Statements are kept prepared by their text once their cursor is done, and taken again when
// the same text comes; a change of the schema empties that cache.
class SqliteEngine final : public DbEngine {
public:
    // Opens (or, with create, creates) the file; raises DbError naming it when that fails.
    SqliteEngine(const QString &path, const QString &password, bool create, bool readOnly);
    ~SqliteEngine() override;

    Kind kind() const override { return Kind::File; }
    QString translate(const QString &jetStatement) const override;
    std::unique_ptr<DbCursor> prepare(const QString &statement, const QString &jetStatement) override;
    void run(const QString &statements, const QString &jetStatement) override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    bool inTransaction() const override;
    DbError lastError(const QString &statement) const override;
    DbError transactionLostError(const QString &statement) const override;
    QString lastMessage() const override;
    sqlite3 *sqliteHandle() const override { return m_db; }

private:
    friend class SqliteCursor;
    // A prepared statement of the text from the cache, or null; the cache is emptied first
    // when the schema has changed since its statements were prepared.
    sqlite3_stmt *takeCached(const QByteArray &statement);
    sqlite3_stmt *prepareNew(const char *text, qsizetype size, const char **tail,
                             const QString &jetStatement);
    // Gives a statement back to the cache once its cursor is done with it.
    void giveBack(const QByteArray &statement, sqlite3_stmt *stmt, quint64 generation);
    void emptyCache();
    int schemaVersion();
    void runPlain(const char *sql);

    sqlite3 *m_db = nullptr;
    ConnectionSchema m_schema{nullptr};
    // Prepared statements not in use, by their text; reset, holding no lock.
    QHash<QByteArray, sqlite3_stmt *> m_idle;
    sqlite3_stmt *m_schemaVersionStmt = nullptr;
    int m_cachedSchemaVersion = -1; // the schema version last seen
    quint64 m_cacheGeneration = 0;  // counts the times the cache was emptied
    mutable int m_lastFailure = 0;  // the last engine failure's code
};
