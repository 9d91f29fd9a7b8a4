/*
 * Turns an ADO-shaped connection string into ConnectionParams and opens either a SqliteEngine on a
 * file or a PgEngine on a server. For a file it also holds a DatabaseLock while open, unless this
 * process's maintenance lock already covers the file. Over the engine it keeps the program's
 * transaction protocol: m_transactionOpen records that beginTrans ran, and checkTransaction
 * compares that flag with the engine's own state. Every commit path first runs the held
 * writeBeforeCommit work, closes the queries opened in the transaction and renews the work serial.
 * Open and work serials come from two process-wide counters, so no two connections or opens share
 * a number.
 */
#include "data/DbConnection.h"

#include "data/DbError.h"
#include "data/DbFailureReason.h"
#include "data/DbQuery.h"
#include "data/PgEngine.h"
#include "data/SqliteEngine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <utility>

DbConnection::~DbConnection() {
    // Every attached query is closed while the engine it ran on still exists; only then are their
    // pointers cut.
    close();
    // Queries that outlive the connection learn that it is gone.
    for (DbQuery *query : std::as_const(m_queries))
        query->m_conn = nullptr;
}

namespace {

// The pairs of a connection string, with quoted values unquoted.
QList<std::pair<QString, QString>> connectionPairs(const QString &connString) {
    // Example: `Data Source="a;b" ; Password = x` gives ("Data Source", "a;b") and ("Password",
    // "x"); a key written "a==b" becomes "a=b".
    QList<std::pair<QString, QString>> pairs;
    const qsizetype n = connString.size();
    qsizetype i = 0;
    while (i < n) {
        // The key runs to the first "=" ("==" stands for an "=" inside a key).
        QString key;
        while (i < n && connString[i] != u';') {
            if (connString[i] == u'=') {
                if (i + 1 < n && connString[i + 1] == u'=') {
                    key += u'=';
                    i += 2;
                    continue;
                }
                break;
            }
            key += connString[i++];
        }
        // The key ran to the end or to a ";" without meeting a lone "=".
        if (i >= n || connString[i] == u';') {
            // At the end this steps past n, which the outer loop's test absorbs.
            ++i; // a piece without "=" carries nothing
            continue;
        }
        ++i; // the "="
        // Blanks after "=" are skipped so that a value written `= "x"` is still seen as quoted.
        while (i < n && connString[i].isSpace() && connString[i] != u';')
            ++i;
        QString value;
        // A quoted value keeps its blanks exactly; an unterminated quote takes everything to the
        // end of the string.
        if (i < n && (connString[i] == u'"' || connString[i] == u'\'')) {
            const QChar quote = connString[i++];
            while (i < n) {
                if (connString[i] == quote) {
                    if (i + 1 < n && connString[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += connString[i++];
            }
            while (i < n && connString[i] != u';') // blanks up to the next pair
                ++i;
        } else {
            while (i < n && connString[i] != u';')
                value += connString[i++];
            // Only unquoted values are trimmed, so surrounding blanks survive only when quoted.
            value = value.trimmed();
        }
        ++i; // the ";"
        // Duplicate keys are all kept in order; the loops in parseConnectionString assign each in
        // turn, so the last one wins.
        pairs.append({key.trimmed(), value});
    }
    return pairs;
}

} // namespace

ConnectionParams DbConnection::parseConnectionString(const QString &connString) {
    ConnectionParams params;
    const auto pairs = connectionPairs(connString);
    // Provider is looked up over all pairs first, so its place in the string does not matter; any
    // other provider, or none, means a file.
    for (const auto &[key, value] : pairs)
        if (key.compare(u"Provider", Qt::CaseInsensitive) == 0)
            params.server = value.compare(u"PostgreSQL", Qt::CaseInsensitive) == 0;
    if (params.server) {
        for (const auto &[key, value] : pairs) {
            if (key.compare(u"Data Source", Qt::CaseInsensitive) == 0 ||
                key.compare(u"Server", Qt::CaseInsensitive) == 0 ||
                key.compare(u"Host", Qt::CaseInsensitive) == 0)
                params.host = value;
            else if (key.compare(u"Port", Qt::CaseInsensitive) == 0)
                params.port = value;
            else if (key.compare(u"Initial Catalog", Qt::CaseInsensitive) == 0 ||
                     key.compare(u"Database", Qt::CaseInsensitive) == 0)
                params.dataSource = value;
            else if (key.compare(u"User ID", Qt::CaseInsensitive) == 0 ||
                     key.compare(u"User", Qt::CaseInsensitive) == 0)
                params.user = value;
            else if (key.compare(u"Password", Qt::CaseInsensitive) == 0)
                params.password = value;
            else if (key.compare(u"SSL Mode", Qt::CaseInsensitive) == 0 ||
                     key.compare(u"SslMode", Qt::CaseInsensitive) == 0)
                params.sslMode = value.toLower();
        }
        return params;
    }
    for (const auto &[key, value] : pairs) {
        if (key.compare(u"Data Source", Qt::CaseInsensitive) == 0) {
            // Example: `C:\data\..\x.mdb` becomes `C:/x.mdb`.
            QString path = value;
            path.replace(u'\\', u'/');
            params.dataSource = QDir::cleanPath(path);
        } else if (key.compare(u"Jet OLEDB:Database Password", Qt::CaseInsensitive) == 0 ||
                   key.compare(u"Password", Qt::CaseInsensitive) == 0) {
            params.password = value;
        } else if (key.compare(u"Mode", Qt::CaseInsensitive) == 0) {
            // Only "Read" itself (any case) sets readOnly; "ReadWrite" leaves it false.
            params.readOnly = value.compare(u"Read", Qt::CaseInsensitive) == 0;
        }
    }
    return params;
}

QString DbConnection::quoteConnectionValue(const QString &value) {
    // An "=" needs no quoting, since a value runs to the next ";"; outer blanks do, because the
    // parser trims unquoted values.
    const bool plain =
        !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'') && value.trimmed() == value;
    if (plain)
        return value;
    // Only double quotes are doubled: the parser doubles only the opening quote character, so
    // `it's` becomes `"it's"`, and `a"b` becomes `"a""b"`.
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString DbConnection::notOurDatabaseMessage(const QString &path) {
    return QStringLiteral("无法打开数据库文件 %1：密码不正确，或该文件不是本系统的数据库。")
        .arg(QDir::toNativeSeparators(path));
}

void DbConnection::open() {
    const ConnectionParams params = parseConnectionString(m_connString);
    if (params.server) {
        openServer(params);
        return;
    }
    // Raises before close(), so a connection already open stays as it was.
    if (params.dataSource.isEmpty())
        throw DbError(QStringLiteral("连接字符串中没有数据库文件（Data Source）。"));
    close();
    // Inside this process's own compaction the maintenance lock covers the file already.
    std::unique_ptr<DatabaseLock> lock;
    // The lock is taken before the file is opened; if openFile raises, the unique_ptr releases it
    // on the way out.
    if (!MaintenanceLockHeldHere(params.dataSource))
        lock = std::make_unique<DatabaseLock>(params.dataSource, DatabaseLock::Kind::Connection);
    openFile(params.dataSource, params.password, /*create=*/false, params.readOnly);
    // Assigned only after openFile, because openFile calls close(), which resets m_lock.
    m_lock = std::move(lock);
}

DbEngine &DbConnection::engine(const QString &statement) const {
    if (!m_engine)
        throw DbError(QStringLiteral("数据库未连接。"), statement);
    return *m_engine;
}

DbError DbConnection::engineError(const QString &statement) {
    // Returns the error for the caller to raise, where engine() raises itself.
    if (!m_engine)
        return DbError(QStringLiteral("数据库未连接。"), statement);
    return m_engine->lastError(statement);
}

void DbConnection::checkTransaction(const QString &statement) const {
    // The program opened a transaction that the engine no longer holds: the engine rolled it back
    // on its own.
    if (m_transactionOpen && !inTransaction())
        throw engine(statement).transactionLostError(statement);
}

namespace {
quint64 nextOpenSerial() {
    // Shared by every connection of the process, so each open and each close gets a number none
    // has had.
    static std::atomic<quint64> last{0};
    return ++last;
}
const QString BatchSavepoint = QStringLiteral("quillo_batch");
} // namespace

QList<DbBatchRows> DbEngine::runBatch(const QStringList &statements, const QStringList &jetStatements,
                                      bool commit, int &failedAt) {
    const bool guard = inTransaction();
    // Outside a transaction no savepoint is taken, and statements that already ran before a
    // failure stay done.
    if (guard)
        run(QStringLiteral("savepoint ") + BatchSavepoint, QStringLiteral("savepoint"));
    QList<DbBatchRows> results;
    try {
        for (qsizetype i = 0; i < statements.size(); ++i) {
            // Set before each statement, so at a throw it names the one that failed.
            failedAt = static_cast<int>(i);
            // value(i) gives an empty name when jetStatements is shorter than statements.
            const std::unique_ptr<DbCursor> cursor = prepare(statements[i], jetStatements.value(i));
            DbBatchRows rows;
            while (cursor->step()) {
                QStringList row;
                for (int c = 0; c < cursor->columnCount(); ++c)
                    row.append(cursor->type(c) == DbValueType::Null ? QString() : cursor->text(c));
                rows.append(row);
            }
            results.append(rows);
        }
    } catch (...) {
        // The rollback to the savepoint is tried only while the engine still holds the
        // transaction; it may have rolled it back by itself.
        if (guard && inTransaction()) {
            try {
                run(QStringLiteral("rollback to ") + BatchSavepoint + QStringLiteral(";release ") +
                        BatchSavepoint,
                    QStringLiteral("rollback"));
            } catch (const DbError &) {
                // The transaction is rolled back as a whole by the caller.
            }
        }
        throw;
    }
    if (guard)
        run(QStringLiteral("release ") + BatchSavepoint, QStringLiteral("release"));
    if (commit) {
        // From here a failure is the commit's, reported as statements.size().
        failedAt = static_cast<int>(statements.size());
        this->commit();
    }
    failedAt = -1;
    return results;
}

QList<DbBatchRows> DbConnection::runBatch(const QList<BatchStatement> &statements, bool commit,
                                          int *failedAt) {
    // Stays -1 when the failure comes before the engine's batch (closed connection, lost
    // transaction, translation, the before-commit work).
    int failed = -1;
    if (failedAt)
        *failedAt = -1;
    try {
        // The first statement names the error when the connection is closed.
        DbEngine &e = engine(statements.isEmpty() ? QString() : statements.first().text);
        QStringList translated;
        QStringList jet;
        for (const BatchStatement &statement : statements) {
            checkTransaction(statement.text);
            translated.append(statement.native ? statement.text : e.translate(statement.text));
            jet.append(statement.text);
        }
        // Work held for the transaction is written first: the commit must find it written, and
        // a failing batch is rolled back to a savepoint of its own.
        if (commit)
            prepareCommit();
        else if (m_beforeCommit && inTransaction())
            m_beforeCommit();
        QList<DbBatchRows> rows = e.runBatch(translated, jet, commit, failed);
        if (commit)
            m_transactionOpen = false;
        return rows;
    } catch (...) {
        if (failedAt)
            *failedAt = failed;
        // A failed statement undoes the batch alone; a failed commit ends the transaction.
        if (commit && (failed < 0 || failed >= statements.size() || !inTransaction()))
            rollbackTrans();
        else
            renewWorkSerial(); // what was noted inside the batch's savepoint is gone with it
        throw;
    }
}

void DbConnection::openFile(const QString &path, const QString &password, bool create, bool readOnly) {
    close();
    // If the engine's constructor raises, the connection stays closed with the serial close() gave
    // it.
    m_engine = std::make_unique<SqliteEngine>(path, password, create, readOnly);
    m_openSerial = nextOpenSerial();
    m_fileName = path;
}

void DbConnection::openServer(const ConnectionParams &params) {
    close();
    // Checked after close(), so a server string without a database leaves the connection closed.
    if (params.dataSource.isEmpty())
        throw DbError(QStringLiteral("连接字符串中没有数据库名称（Initial Catalog）。"));
    m_engine = std::make_unique<PgEngine>(params);
    m_openSerial = nextOpenSerial();
    m_fileName.clear();
}

bool DbConnection::isServer() const {
    return m_engine && m_engine->kind() == DbEngine::Kind::Server;
}

sqlite3 *DbConnection::handle() const {
    return m_engine ? m_engine->sqliteHandle() : nullptr;
}

QString DbConnection::translate(const QString &jetStatement) const {
    return engine(jetStatement).translate(jetStatement);
}

qint64 DbConnection::PageCacheKiB(qint64 fileBytes) {
    // Every page read again after it left the cache is decrypted again, so a scan of a large
    // table stays fast only while the file fits. The cache grows only as pages are read, so a
    // small file costs no more than it is.
    constexpr qint64 floorKiB = 64 * 1024;
    constexpr qint64 capKiB = 512 * 1024;
    // Example: a 200 MiB file gives 204800 + 51200 = 256000 KiB; a 10 MiB file gives 12800, raised
    // to 65536; a 1 GiB file gives 1310720, cut to 524288.
    return std::clamp(fileBytes / 1024 + fileBytes / 4096, floorKiB, capKiB);
}

void DbConnection::checkWritable() {
    if (!m_engine)
        throw DbError(QStringLiteral("数据库未连接。"));
    // Creating a table writes the file's first page, which takes the write lock and creates the
    // journal beside the file: what every save needs.
    try {
        // The probe table is created and rolled back, so the file keeps no trace of it; it runs on
        // the engine directly, without translation.
        beginTrans();
        const QString probe = QStringLiteral("create table quillo_write_probe(x integer)");
        m_engine->run(probe, probe);
        rollbackTrans();
    } catch (const DbError &error) {
        // rollbackTrans never raises, so the original error is the one reported.
        rollbackTrans();
        // The server's message keeps the SQLSTATE and the engine's text; the file's keeps the
        // engine code.
        if (isServer())
            throw DbError(QStringLiteral("服务器上的数据库无法写入：%1\r\n原因：%2")
                              .arg(parseConnectionString(m_connString).dataSource, FailureReason(error)),
                          error.statement(), error.engineCode(), error.sqlState(), error.engineText());
        throw DbError(QStringLiteral("数据库文件无法写入：%1\r\n原因：%2")
                          .arg(QDir::toNativeSeparators(m_fileName), FailureReason(error)),
                      error.statement(), error.engineCode());
    }
}

void DbConnection::close() {
    // Queries close first, while the engine they ran on still exists.
    for (DbQuery *query : std::as_const(m_queries))
        query->close();
    m_engine.reset();
    // A new serial on close too, so nothing read before it is taken for what a later open reads.
    m_openSerial = nextOpenSerial();
    // The lock goes only after the engine is closed, so the file cannot be replaced while still
    // open here.
    m_lock.reset();
    m_transactionOpen = false;
    m_beforeCommit = {};
    m_fileName.clear();
}

bool DbConnection::inTransaction() const {
    return m_engine && m_engine->inTransaction();
}

void DbConnection::renewWorkSerial() {
    // One counter for all connections, which keeps work serials unique across them.
    static std::atomic<quint64> last{0};
    m_workSerial = ++last;
}

void DbConnection::beginTrans() {
    // Renewed before the checks, so even a refused begin ends what callers noted.
    renewWorkSerial();
    if (!m_engine)
        throw DbError(QStringLiteral("数据库未连接。"));
    // Either flag refuses: the program's own open transaction, or one the engine holds from a
    // native "begin".
    if (m_transactionOpen || inTransaction())
        throw DbError(QStringLiteral("事务已经开始，不能再开始新的事务。"));
    m_beforeCommit = {};
    m_engine->begin();
    m_transactionOpen = true;
}

void DbConnection::closeTransactionQueries() {
    for (DbQuery *query : std::as_const(m_queries))
        if (query->m_inTransaction)
            query->close();
}

void DbConnection::prepareCommit() {
    checkTransaction(QStringLiteral("commit"));
    if (!inTransaction())
        throw DbError(QStringLiteral("没有可提交的事务。"));
    if (m_beforeCommit)
        std::exchange(m_beforeCommit, {})();
    closeTransactionQueries();
    renewWorkSerial();
}

void DbConnection::commitTrans() {
    try {
        prepareCommit();
        // m_transactionOpen stays true until the engine has committed; any failure, the checks
        // included, rolls the whole transaction back.
        m_engine->commit();
        m_transactionOpen = false;
    } catch (...) {
        rollbackTrans();
        throw;
    }
}

void DbConnection::rollbackTrans() {
    renewWorkSerial();
    m_beforeCommit = {};
    // Queries are closed only for the program's own transaction; the engine's rollback is asked
    // for whenever an engine exists.
    if (m_transactionOpen)
        closeTransactionQueries();
    m_transactionOpen = false;
    if (m_engine)
        m_engine->rollback();
}

void DbConnection::execute(const QString &jetStatement) {
    // Runs through a temporary DbQuery attached to this connection, which goes away when this
    // returns.
    DbQuery query(*this);
    query.setText(jetStatement);
    query.execSql();
}

void DbConnection::executeNative(const QString &sqliteStatements) {
    DbEngine &e = engine(sqliteStatements);
    checkTransaction(sqliteStatements);
    const QString text = sqliteStatements.trimmed();
    // Any "rollback", including "rollback to" a savepoint, removes noted work, so the serial
    // changes.
    if (text.startsWith(QLatin1StringView("rollback"), Qt::CaseInsensitive))
        renewWorkSerial();
    else if (m_beforeCommit && text.startsWith(QLatin1StringView("savepoint"), Qt::CaseInsensitive))
        m_beforeCommit();
    e.run(sqliteStatements, sqliteStatements);
}

void DbConnection::copyRows(const QString &table, const QStringList &columns, const QList<DbBulkRow> &rows) {
    const QString what = QStringLiteral("copy ") + table;
    DbEngine &e = engine(what);
    // Only server engines get past this check; in this file they are created only as PgEngine.
    if (e.kind() != DbEngine::Kind::Server)
        throw DbError(QStringLiteral("只有服务器上的数据库可以成批写入。"), what);
    checkTransaction(what);
    static_cast<PgEngine &>(e).copyRows(table, columns, rows);
}

QString DbConnection::engineMessage() const {
    return m_engine ? m_engine->lastMessage() : QString();
}
