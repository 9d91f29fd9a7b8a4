#pragma once

#include "data/DbEngine.h"

// The encrypted database file: SQLCipher keyed with the book's password, with the Jet
// functions registered on it. What only the file has (keying, the cipher pragmas, the online
// backup, the file swap, the progress handler) is reached through sqliteHandle().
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
    void runPlain(const char *sql);

    sqlite3 *m_db = nullptr;
    mutable int m_lastFailure = 0; // the last engine failure's code
};
