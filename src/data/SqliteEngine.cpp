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

namespace {

class SqliteCursor final : public DbCursor {
public:
    SqliteCursor(sqlite3_stmt *stmt, const SqliteEngine &engine, const QString &jet)
        : m_stmt(stmt)
        , m_engine(engine)
        , m_jet(jet) {}
    ~SqliteCursor() override { sqlite3_finalize(m_stmt); }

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
    const SqliteEngine &m_engine;
    QString m_jet;
};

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
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteEngine::~SqliteEngine() {
    sqlite3_close_v2(m_db);
}

QString SqliteEngine::translate(const QString &jetStatement) const {
    const ConnectionSchema schema(m_db);
    return JetDialect::translate(jetStatement, &schema);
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
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        const DbError error = lastError(jetStatement);
        sqlite3_finalize(stmt);
        throw error;
    }
    return std::make_unique<SqliteCursor>(stmt, *this, jetStatement);
}

void SqliteEngine::run(const QString &statements, const QString &jetStatement) {
    const QByteArray rest = statements.toUtf8();
    // A text may hold several statements; each runs in turn.
    const char *tail = rest.constData();
    const char *end = tail + rest.size();
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, tail, static_cast<int>(end - tail), &stmt, &tail) != SQLITE_OK) {
            const DbError error = lastError(jetStatement);
            sqlite3_finalize(stmt);
            throw error;
        }
        if (!stmt)
            break; // only white space or a comment was left
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const DbError error = lastError(jetStatement);
            sqlite3_finalize(stmt);
            throw error;
        }
        sqlite3_finalize(stmt);
    }
}
