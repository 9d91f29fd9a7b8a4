#pragma once

#include "data/DatabaseLock.h"
#include "data/DbEngine.h"

#include <functional>
#include <memory>

#include <QList>
#include <QString>

struct sqlite3;
class DbQuery;
class DbError;
class DbEngine;

// What the connection takes from an ADO-shaped connection string.
// "Provider=PostgreSQL" names a database on a server: Data Source is then the server's host,
// Initial Catalog the database; any other string names the file.
struct ConnectionParams {
    QString dataSource; // the database file, with "/" separators; on a server its database
    QString password;
    bool readOnly = false; // "Mode=Read"
    bool server = false;   // "Provider=PostgreSQL"
    QString host;          // the server ("Data Source")
    QString port;          // "Port"
    QString user;          // "User ID"
    QString sslMode;       // "SSL Mode", as libpq's sslmode
};

// The database connection: one encrypted file, keyed with its password. Statements are given
// in the Jet dialect and translated before they are prepared. Errors raise DbError.
class DbConnection {
public:
    DbConnection() = default;
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Reads "key=value;…" as ADO does: a value may be quoted with double or single quotes (a
    // doubled quote inside stands for one), so that it can hold ";", "=" and quotes.
    static ConnectionParams parseConnectionString(const QString &connString);
    // A value for a connection string: as it is when ADO reads it back unchanged, otherwise in
    // double quotes with every double quote doubled.
    static QString quoteConnectionValue(const QString &value);
    // What an open says of a file that is not a database of this program, or is keyed with
    // another password.
    static QString notOurDatabaseMessage(const QString &path);

    void setConnectionString(const QString &connString) { m_connString = connString; }
    QString connectionString() const { return m_connString; }

    // Opens the file or the server database named by the connection string.
    void open();
    // Connects to the database on a server.
    void openServer(const ConnectionParams &params);
    // Opens (or, with create, creates) a database file keyed with the password.
    void openFile(const QString &path, const QString &password, bool create = false, bool readOnly = false);
    // Proves that the open file takes changes: a change in a transaction that is rolled back.
    // Raises DbError, naming the file and the reason, when it does not (a read-only file or
    // folder, a file another program locks, a damaged file).
    void checkWritable();
    // Closes every query on the connection, then the connection.
    void close();
    bool isOpen() const { return m_engine != nullptr; }
    // Whether the open database is on a server rather than in a file.
    bool isServer() const;
    QString fileName() const { return m_fileName; }

    void beginTrans();
    void commitTrans();
    void rollbackTrans(); // never raises; does nothing outside a transaction
    // Whether the engine holds a transaction open. After some failures (a full disk, an I/O
    // error) it rolls the whole transaction back by itself; every later statement of that
    // transaction then raises instead of running on its own, until rollbackTrans().
    bool inTransaction() const;
    // A number that stays the same while the open transaction's work can only grow: a begin,
    // commit or rollback, and a rollback to a savepoint, give a new one. No two connections
    // ever share a number, so that what a caller noted about one transaction is never taken
    // for another's.
    quint64 workSerial() const { return m_workSerial; }
    // Work that a routine holds in memory for the open transaction and writes only once (the
    // key counters of NextKey on a server): run before the commit, and before a savepoint so
    // that a rollback to it finds that work written. For the open transaction only (one piece
    // of work: setting another replaces it); a failure of it fails the commit, which then rolls
    // the whole transaction back.
    void writeBeforeCommit(std::function<void()> write) { m_beforeCommit = std::move(write); }

    // Runs one Jet statement that returns no rows.
    void execute(const QString &jetStatement);
    // Runs the engine's own statements as they are, without translation (schema creation,
    // pragmas).
    void executeNative(const QString &sqliteStatements);
    // One statement of a batch: Jet (translated first) or, with native, the engine's own.
    struct BatchStatement {
        QString text;
        bool native = false;
    };
    // Runs statements one after another and returns each one's rows as texts (runBatch of
    // DbEngine): on a server in one round trip. With commit the open transaction commits after
    // them, in the same round trip. A failing statement undoes every statement of the batch,
    // nothing is committed and the transaction stays open; a failing commit rolls the
    // transaction back (as commitTrans). Raises DbError; failedAt, when given, is set to the
    // failing statement's index (statements.size() for the commit).
    QList<DbBatchRows> runBatch(const QList<BatchStatement> &statements, bool commit = false,
                                int *failedAt = nullptr);
    // A number that changes whenever the connection is opened or closed: what a caller read
    // from one database is never taken for another's.
    quint64 openSerial() const { return m_openSerial; }

    // Writes many rows into a server table at once (COPY), inside the open transaction: the
    // columns' names and, per row, one value per column as the server's text for its type.
    // Raises DbError on the file, where a statement per row costs no round trip.
    void copyRows(const QString &table, const QStringList &columns, const QList<DbBulkRow> &rows);
    // The translation of a Jet statement for the open engine.
    QString translate(const QString &jetStatement) const;

    // The page cache of a connection to a file of this size: the whole file and a quarter more
    // for the indexes' working pages, at least 64 MB and at most 512 MB.
    static qint64 PageCacheKiB(qint64 fileBytes);

    // The file's engine handle; null on a server and when closed.
    sqlite3 *handle() const;
    QString engineMessage() const;
    // The engine's failure as an error: its message and result code or SQLSTATE.
    DbError engineError(const QString &statement);
    // Raises when the program's transaction is open but the engine has rolled it back.
    void checkTransaction(const QString &statement) const;

private:
    friend class DbQuery;
    void attach(DbQuery *query) { m_queries.append(query); }
    void detach(DbQuery *query) { m_queries.removeOne(query); }
    DbEngine &engine(const QString &statement) const; // raises when closed
    // Closes the queries opened inside the transaction that ends now. A statement left on a
    // row keeps a read lock on the file after the commit or rollback, and no other connection
    // could then write to it until that query happened to be used again.
    void closeTransactionQueries();
    // What every commit does before the engine commits: the checks, the work held for the
    // transaction written, its queries closed and a new work serial.
    void prepareCommit();

    std::unique_ptr<DbEngine> m_engine;
    bool m_transactionOpen = false; // beginTrans ran, commitTrans or rollbackTrans not yet
    quint64 m_workSerial = 0;
    quint64 m_openSerial = 0;
    std::function<void()> m_beforeCommit;
    void renewWorkSerial();
    QString m_connString;
    QString m_fileName;
    QList<DbQuery *> m_queries;
    // The shared lock beside the database a connection string names, held while open: a
    // compaction or restore cannot replace the file under it.
    std::unique_ptr<DatabaseLock> m_lock;
};
