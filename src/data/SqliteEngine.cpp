#include "data/SqliteEngine.h"

#include "data/ConnectionSchema.h"
#include "data/DbConnection.h"
#include "data/JetDialect.h"
#include "data/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

// A statement stepped for its rows; when done with, it goes back to the engine's cache.
class SqliteCursor final : public DbCursor {
public:
    SqliteCursor(sqlite3_stmt *stmt, SqliteEngine &engine, const QByteArray &statement, const QString &jet)
        : m_stmt(stmt)
        , m_engine(engine)
        , m_statement(statement)
        , m_jet(jet)
        , m_generation(engine.m_cacheGeneration) {}
    ~SqliteCursor() override { m_engine.giveBack(m_statement, m_stmt, m_generation); }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int index) const override {
        return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
    }
    bool step() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw m_engine.lastError(m_jet);
        return false;
    }
    DbValueType type(int index) const override {
        switch (sqlite3_column_type(m_stmt, index)) {
        case SQLITE_NULL:
            return DbValueType::Null;
        case SQLITE_INTEGER:
            return DbValueType::Integer;
        case SQLITE_FLOAT:
            return DbValueType::Float;
        default:
            return DbValueType::Text;
        }
    }
    qint64 integer(int index) const override { return sqlite3_column_int64(m_stmt, index); }
    double real(int index) const override { return sqlite3_column_double(m_stmt, index); }
    QString text(int index) const override {
        const char *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, index));
    }

private:
    sqlite3_stmt *m_stmt;
    SqliteEngine &m_engine;
    QByteArray m_statement;
    QString m_jet;
    quint64 m_generation;
};

namespace {

// The cache keeps at most this many idle statements; a full cache starts afresh. Loops repeat
// a few texts; many kept statements would only hold the engine's memory (texts with their
// values written in, as the import's, never come again).
constexpr qsizetype CachedStatements = 32;

// Whether a statement text begins by changing the schema.
bool changesSchema(const QString &statement) {
    const QString start = statement.trimmed().left(6);
    return start.startsWith(QLatin1StringView("create"), Qt::CaseInsensitive) ||
           start.startsWith(QLatin1StringView("alter"), Qt::CaseInsensitive) ||
           start.startsWith(QLatin1StringView("drop"), Qt::CaseInsensitive);
}

bool onlyBlank(const char *from, const char *end) {
    for (; from < end; ++from)
        if (!(*from == ' ' || *from == '\n' || *from == '\r' || *from == '\t' || *from == ';'))
            return false;
    return true;
}

} // namespace

SqliteEngine::SqliteEngine(const QString &path, const QString &password, bool create, bool readOnly) {
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!create && !info.exists())
        throw DbError(QStringLiteral("找不到数据库文件：%1").arg(shown));
    if (create && info.exists())
        throw DbError(QStringLiteral("数据库文件已经存在：%1").arg(shown));
    if (!create && !info.isFile())
        throw DbError(QStringLiteral("不是数据库文件：%1").arg(shown));

    // One thread uses the connection: no per-call locking inside the engine.
    const int access = readOnly && !create ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const int flags = access | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        sqlite3_close(db);
        throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(shown, message), QString(), code);
    }
    m_db = db;
    try {
        const QByteArray key = password.toUtf8();
        sqlite3_key(m_db, key.constData(), static_cast<int>(key.size()));
        // 4 KB pages scan faster than the default 1 KB; the page size belongs to the file,
        // so it is given at creation and at every open.
        runPlain("PRAGMA cipher_page_size = 4096");
        sqlite3_busy_timeout(m_db, 5000);
        // The first read proves the password: a wrong one, or a file that is not a database,
        // fails here.
        try {
            runPlain("select count(*) from sqlite_master");
        } catch (const DbError &error) {
            throw DbError(DbConnection::notOurDatabaseMessage(path), QString(), error.engineCode());
        }
        runPlain(QStringLiteral("PRAGMA cache_size = -%1")
                     .arg(DbConnection::PageCacheKiB(info.exists() ? info.size() : 0))
                     .toUtf8()
                     .constData());
        runPlain("PRAGMA foreign_keys = OFF");
        JetDialect::registerFunctions(m_db);
        m_schema = ConnectionSchema(m_db);
        m_cachedSchemaVersion = schemaVersion();
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteEngine::~SqliteEngine() {
    emptyCache();
    sqlite3_finalize(m_schemaVersionStmt);
    sqlite3_close_v2(m_db);
}

QString SqliteEngine::translate(const QString &jetStatement) const {
    return JetDialect::translate(jetStatement, &m_schema);
}

int SqliteEngine::schemaVersion() {
    if (!m_schemaVersionStmt &&
        sqlite3_prepare_v2(m_db, "PRAGMA schema_version", -1, &m_schemaVersionStmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_schemaVersionStmt);
        m_schemaVersionStmt = nullptr;
        return -1;
    }
    const int version =
        sqlite3_step(m_schemaVersionStmt) == SQLITE_ROW ? sqlite3_column_int(m_schemaVersionStmt, 0) : -1;
    sqlite3_reset(m_schemaVersionStmt);
    return version;
}

void SqliteEngine::emptyCache() {
    for (sqlite3_stmt *stmt : std::as_const(m_idle))
        sqlite3_finalize(stmt);
    m_idle.clear();
    ++m_cacheGeneration;
}

sqlite3_stmt *SqliteEngine::takeCached(const QByteArray &statement) {
    const auto found = m_idle.constFind(statement);
    if (found == m_idle.cend())
        return nullptr;
    // A statement prepared before the schema changed may name columns that are gone or miss
    // new ones (its column list is only renewed at its next step). Every kept statement was
    // prepared at the version last seen here or later, so an unchanged version proves them all.
    const int version = schemaVersion();
    if (version < 0 || version != m_cachedSchemaVersion) {
        emptyCache();
        m_cachedSchemaVersion = version;
        return nullptr;
    }
    sqlite3_stmt *stmt = *found;
    m_idle.erase(found);
    return stmt;
}

sqlite3_stmt *SqliteEngine::prepareNew(const char *text, qsizetype size, const char **tail,
                                       const QString &jetStatement) {
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, text, static_cast<int>(size), &stmt, tail) != SQLITE_OK) {
        const DbError error = lastError(jetStatement);
        sqlite3_finalize(stmt);
        throw error;
    }
    return stmt;
}

void SqliteEngine::giveBack(const QByteArray &statement, sqlite3_stmt *stmt, quint64 generation) {
    sqlite3_reset(stmt);
    // A statement prepared before the cache was last emptied may be older than the version
    // seen then: it is not kept.
    if (statement.isEmpty() || generation != m_cacheGeneration || m_idle.contains(statement)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (m_idle.size() >= CachedStatements)
        emptyCache();
    m_idle.insert(statement, stmt);
}

void SqliteEngine::runPlain(const char *sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw lastError(QString::fromUtf8(sql));
}

DbError SqliteEngine::lastError(const QString &statement) const {
    m_lastFailure = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    const QString message = lastMessage();
    return DbError(message, statement, m_lastFailure, QString(), message);
}

DbError SqliteEngine::transactionLostError(const QString &statement) const {
    return DbError(QStringLiteral("数据库已撤销本次事务的全部修改。"), statement,
                   m_lastFailure != 0 ? m_lastFailure : SQLITE_ABORT_ROLLBACK);
}

QString SqliteEngine::lastMessage() const {
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

bool SqliteEngine::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void SqliteEngine::begin() {
    runPlain("begin immediate");
}

void SqliteEngine::commit() {
    runPlain("commit");
}

void SqliteEngine::rollback() noexcept {
    if (inTransaction())
        sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
}

std::unique_ptr<DbCursor> SqliteEngine::prepare(const QString &statement, const QString &jetStatement) {
    const QByteArray utf8 = statement.toUtf8();
    sqlite3_stmt *stmt = takeCached(utf8);
    if (!stmt)
        stmt = prepareNew(utf8.constData(), utf8.size(), nullptr, jetStatement);
    return std::make_unique<SqliteCursor>(stmt, *this, utf8, jetStatement);
}

void SqliteEngine::run(const QString &statements, const QString &jetStatement) {
    const QByteArray text = statements.toUtf8();
    // A text may hold several statements; each runs in turn. A text of one statement is kept
    // prepared for the next time it comes.
    const char *tail = text.constData();
    const char *end = tail + text.size();
    sqlite3_stmt *stmt = takeCached(text);
    const quint64 generation = m_cacheGeneration;
    bool single = stmt != nullptr;
    if (single)
        tail = end;
    while (stmt || tail < end) {
        if (!stmt) {
            const bool first = tail == text.constData();
            stmt = prepareNew(tail, end - tail, &tail, jetStatement);
            if (!stmt)
                break; // only white space or a comment was left
            single = first && onlyBlank(tail, end);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const DbError error = lastError(jetStatement);
            sqlite3_finalize(stmt);
            throw error;
        }
        if (single)
            giveBack(text, stmt, generation);
        else
            sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    // The program's own schema changes renew the cache at once; those of other connections
    // are found when a kept statement is taken.
    if (changesSchema(statements)) {
        emptyCache();
        m_cachedSchemaVersion = schemaVersion();
    }
}
