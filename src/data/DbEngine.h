#pragma once

#include "data/DbError.h"

#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;
class JetSchema;

// One row of values for a bulk write: a value's text, or nullopt for null.
using DbBulkRow = QList<std::optional<QString>>;

// The rows one statement of a batch gave: per row, its columns' values as text (null as empty).
using DbBatchRows = QList<QStringList>;

// What a column value of the current row is, as the engine holds it.
enum class DbValueType { Null, Integer, Float, Text };

// One prepared statement of an engine, stepping through its rows. Errors raise DbError.
class DbCursor {
public:
    virtual ~DbCursor() = default;
    virtual int columnCount() const = 0;
    virtual QString columnName(int index) const = 0;
    // Moves to the next row: false when there is none (the cursor is then done).
    virtual bool step() = 0;
    // The current row's values; only called after step() gave true.
    virtual DbValueType type(int index) const = 0;
    virtual qint64 integer(int index) const = 0;
    virtual double real(int index) const = 0;
    virtual QString text(int index) const = 0;
};

// The engine behind a connection: the open database of one kind (the encrypted file, or a
// database on a server), running statements already translated for it. DbConnection keeps
// the protocol (transactions the program opened, queries that belong to them) and asks the
// engine for the rest.
class DbEngine {
public:
    enum class Kind { File, Server };

    virtual ~DbEngine() = default;
    virtual Kind kind() const = 0;
    // The translation of a Jet statement for this engine.
    virtual QString translate(const QString &jetStatement) const = 0;
    // Prepares one translated statement; jetStatement names it in errors.
    virtual std::unique_ptr<DbCursor> prepare(const QString &statement, const QString &jetStatement) = 0;
    // Runs translated statements that return no rows (a text may hold several).
    virtual void run(const QString &statements, const QString &jetStatement) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // Whether the engine holds a transaction open.
    virtual bool inTransaction() const = 0;
    // The engine's error for the failure that has just happened, naming statement.
    virtual DbError lastError(const QString &statement) const = 0;
    // The error of a transaction the engine rolled back by itself.
    virtual DbError transactionLostError(const QString &statement) const = 0;
    virtual QString lastMessage() const = 0;

    // Runs translated statements one after another (jetStatements name them in errors) and,
    // with commit, then commits the open transaction; returns each statement's rows. All or
    // nothing: inside a transaction a failure undoes every statement of the batch (the
    // transaction stays open) and raises, with failedAt set to the failing statement's index
    // (statements.size() for the commit). The file runs them one by one; a server sends them
    // in one round trip.
    virtual QList<DbBatchRows> runBatch(const QStringList &statements, const QStringList &jetStatements,
                                        bool commit, int &failedAt);

    // The file engine's handle, for what only the file can do (backup, swap, checks); null
    // on a server.
    virtual sqlite3 *sqliteHandle() const { return nullptr; }
};
