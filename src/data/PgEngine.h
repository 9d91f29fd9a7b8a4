#pragma once

#include "data/DbEngine.h"

#include "data/JetDialect.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <memory>

#include <vector>

struct pg_conn;
struct ConnectionParams;

class PgEngine;

// The tables and columns of the server database, as the translator asks for them. Each
// table's columns are read once and kept; a statement that creates, alters or drops a table
// forgets them. (Another seat's upgrade may add a column meanwhile: a column not yet known
// only keeps a left join a left join, the same rows either way.)
class PgSchema final : public JetSchema {
public:
    explicit PgSchema(PgEngine &engine)
        : m_engine(engine) {}
    bool hasTable(const QString &table) const override;
    bool hasColumn(const QString &table, const QString &column) const override;
    void forget() { m_tables.clear(); }

private:
    // The table's columns (lower case); null when there is no such table.
    const QSet<QString> *columns(const QString &table) const;
    PgEngine &m_engine;
    mutable QHash<QString, QSet<QString>> m_tables;
};

// A database on a PostgreSQL server, reached through libpq. Rows stream through a cursor in
// batches, as they step on the file; a select that gives a few rows at most (an aggregate, a
// `top N`) is read whole without one. A failing statement inside a transaction undoes only
// itself (each runs under a savepoint), as on the file; a lost connection ends the
// transaction, and every later command says so. Each statement costs one round trip: its
// savepoint, the statement and the release go together in a pipeline. A statement whose text
// comes again is kept prepared on the server under that text.
//
// A long list read outside the program's transaction streams through a second connection of
// its own, the reading connection: there a cursor is declared inside a read-only transaction,
// and its first rows come while the server is still finding the rest. (A cursor "with hold"
// outside a transaction would be filled whole before its first row.) Each cursor sees the rows
// committed when it was opened, as before. The reading transaction takes no lock that a save
// of any seat waits for, and it ends as soon as no list reads through it any more: when its
// last cursor has given its last row or is closed (once the program is back in its event
// loop), at the latest when nothing has read for ReadingIdleMs, and before this connection
// changes a table's shape. A cursor still open
// then is kept by the server, as a cursor "with hold" is, and reads on. A select of the
// server's catalogs or of the session's own state stays on the seat's own connection.
class PgEngine final : public DbEngine {
public:
    // Connects; raises DbError in the operator's words ("无法连接数据库服务器 HOST：…").
    explicit PgEngine(const ConnectionParams &params);
    ~PgEngine() override;

    // How long the reading transaction stays open with nothing read through it.
    static constexpr int ReadingIdleMs = 1000;
    // The application name of a reading connection (pg_stat_activity): it belongs to the seat
    // whose own connection has the name "quillo".
    static QString readingApplicationName();

    Kind kind() const override { return Kind::Server; }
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
    QList<DbBatchRows> runBatch(const QStringList &statements, const QStringList &jetStatements, bool commit,
                                int &failedAt) override;

    // The server's version as PQserverVersion gives it (150004 for 15.4).
    int serverVersion() const;
    // Whether the connection to the server is gone.
    bool connectionLost() const;
    // The message for a connection that is gone.
    static QString connectionLostMessage();

    // Writes rows into a table in one COPY command: each row holds one value per column, as
    // the text the server reads for the column's type (nullopt is null). Inside a transaction
    // a failure undoes the copy alone, as a failing statement undoes itself.
    void copyRows(const QString &table, const QStringList &columns, const QList<DbBulkRow> &rows);

private:
    friend class PgCursor;
    friend class PgSchema;
    struct Result;
    struct ReadingConnection {};
    PgEngine(const ConnectionParams &params, ReadingConnection, PgEngine *owner);
    void connect(const ConnectionParams &params, const QString &applicationName);
    // The reading connection, connected when first needed; null when there is none to be had
    // (the server takes no further connection), and while one that was lost still has cursors.
    PgEngine *reading();
    // On the reading connection: a cursor over a select in its transaction (begun when none is
    // open), or null when the server refuses the select there because it writes.
    std::unique_ptr<DbCursor> openReading(const QString &statement, const QString &jetStatement);
    // On the reading connection: ends its transaction; the cursors still open are kept by the
    // server and read on. Never raises.
    void endReading() noexcept;
    // Reads the answer to the end of the reading transaction, when one is still to come.
    void finishEnding() noexcept;
    // Sends commands in one round trip (with the closes of finished cursors before them) and
    // returns the result of the command at index wanted, or raises the failure. Inside a
    // transaction the commands run under a savepoint, so that a failure undoes them alone.
    // The command at index cached runs as a statement kept prepared under its text, once the
    // text has come before. A single text holding several statements goes as a simple query.
    Result send(const QStringList &commands, const QString &jetStatement, bool guard, int wanted,
                int cached = -1);
    Result sendSimple(const QString &text, const QString &jetStatement, bool guard, int wanted);
    // With results, every command's result goes there, and the commands of after (transaction
    // control) follow the release of the savepoint; failedAt is then the index of the failing
    // command (commands.size() for one of after).
    Result sendPipeline(const QStringList &commands, const QString &jetStatement, bool guard, int wanted,
                        int cached, bool &stalePlan, std::vector<Result> *results = nullptr,
                        const QStringList &after = {}, int *failedAt = nullptr);
    // The name of the kept statement for text, and whether it must be prepared first; empty
    // when the text is not kept (seen for the first time).
    QByteArray keptStatement(const QString &text, bool &fresh);
    // A cursor that has given its last row or is closed: it is closed with the next command
    // (on the reading connection at once, with the transaction, once no other cursor reads).
    void dropCursor(const QString &name, bool hold);
    void forgetTransactionCursors();
    DbError errorOf(const void *result, const QString &statement) const;

    pg_conn *m_conn = nullptr;
    QString m_host;
    int m_cursors = 0;
    struct PendingClose {
        QString name;
        bool hold; // declared with hold, outside a transaction
    };
    QList<PendingClose> m_pendingCloses; // cursors to close with the next command
    QHash<QString, QByteArray> m_kept;   // statements kept prepared, by their text
    QHash<QString, int> m_seen;          // texts run once, not yet kept
    int m_keptNames = 0;
    QStringList m_pendingDeallocations; // kept statements to drop with the next command
    mutable QString m_lastMessage;
    mutable QString m_lastState;
    PgSchema m_schema{*this};

    std::unique_ptr<ConnectionParams> m_params; // kept for the reading connection
    std::unique_ptr<PgEngine> m_reading;
    bool m_noReading = false; // the server refused a reading connection: lists read here
    // On a reading connection: the connection it reads for, the cursors of its transaction
    // that still read, how many of its cursors exist, and the clock of its idle transaction.
    PgEngine *m_owner = nullptr;
    QSet<QString> m_live;
    int m_endingSyncs = 0; // the end of the transaction is sent, its answer not yet read
    int m_liveObjects = 0;
    QTimer m_idle;
};
