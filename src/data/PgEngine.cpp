#include "data/PgEngine.h"

#include "data/DbConnection.h"
#include "data/JetDialect.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Type numbers of the server's built-in types (pg_type.oid), as results report them.
constexpr Oid BoolOid = 16;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid OidOid = 26;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid NumericOid = 1700;

// The first batch is small, so that a short result costs one round trip; a long list then
// comes in larger batches.
constexpr int FirstBatch = 100;
constexpr int LaterBatch = 2000;

const char *const StatementSavepoint = "quillo_statement";

// How many statements the server keeps prepared for a connection, and how many texts seen once
// are remembered: a text is kept when it comes a second time. A full cache starts afresh.
constexpr qsizetype KeptStatements = 64;
constexpr qsizetype SeenTexts = 512;

// The server's SQLSTATE for a kept statement whose tables changed their columns since.
const char *const StalePlanState = "0A000";

QString withoutTrailingSemicolons(const QString &text) {
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isSpace() || text[end - 1] == u';'))
        --end;
    return text.left(end);
}

// Whether the text is itself transaction control (a savepoint of the program's, its release or
// rollback): such a text must not run under the statement's own savepoint.
bool isTransactionControl(const QString &text) {
    const QString t = text.trimmed();
    for (const char *word : {"savepoint", "release", "rollback", "begin", "commit", "start", "end"})
        if (t.startsWith(QLatin1StringView(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// The text with everything inside quotes, comments and parentheses blanked out (the
// parentheses themselves kept), so that what is left is the statement's top level, at the same
// places as in the text. Null when the text holds dollar quoting, which is not followed here.
QString topLevel(const QString &text) {
    QString mask(text.size(), u' ');
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < text.size() && text[j] != c)
                ++j;
            i = j; // a doubled quote is two quoted stretches in a row
            continue;
        }
        if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            while (i < text.size() && text[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? text.size() : end + 1;
            continue;
        }
        if (c == u'$')
            return QString();
        if (c == u'(') {
            if (depth++ == 0)
                mask[i] = c;
        } else if (c == u')') {
            if (--depth == 0)
                mask[i] = c;
        } else if (depth == 0) {
            mask[i] = c.toLower();
        }
    }
    return mask;
}

// Whether the text is one statement (a libpq pipeline takes no more than one per command).
bool isSingleStatement(const QString &text) {
    const QString mask = topLevel(text);
    if (mask.isNull())
        return false;
    const qsizetype semicolon = mask.indexOf(u';');
    return semicolon < 0 || mask.mid(semicolon).trimmed().count(u';') == mask.mid(semicolon).trimmed().size();
}

// Whether the statement is one the server may keep prepared: a statement of rows, not of the
// schema or the session.
bool keepable(const QString &text) {
    const QString t = text.trimmed();
    for (const char *word : {"select", "insert", "update", "delete", "with"})
        if (t.startsWith(QLatin1StringView(word), Qt::CaseInsensitive) &&
            t.size() > qsizetype(qstrlen(word)) && !t[qstrlen(word)].isLetterOrNumber())
            return true;
    return false;
}

// Whether a select gives a few rows at most, so that it is read whole rather than through a
// cursor: a `top N` of up to a thousand rows, aggregates without grouping, or no table at all.
bool fewRows(const QString &statement) {
    static const QRegularExpression select(QStringLiteral(R"(^\s*select\s+(distinct\s+)?)"));
    static const QRegularExpression many(QStringLiteral(R"(\b(union|intersect|except|over|group\s+by)\b)"));
    static const QRegularExpression limit(QStringLiteral(R"(\blimit\s+(\d+)\s*;?\s*$)"));
    static const QRegularExpression from(QStringLiteral(R"(\bfrom\b)"));
    static const QRegularExpression aggregate(QStringLiteral(R"(^[\s(]*(count|sum|min|max|avg)\s*\()"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString mask = topLevel(statement);
    if (mask.isNull())
        return false;
    const QRegularExpressionMatch head = select.match(mask);
    if (!head.hasMatch() || many.match(mask).hasMatch())
        return false;
    const QRegularExpressionMatch limited = limit.match(mask);
    if (limited.hasMatch())
        return limited.captured(1).toLongLong() <= 1000;
    const QRegularExpressionMatch table = from.match(mask, head.capturedEnd());
    if (!table.hasMatch())
        return true;
    qsizetype end = mask.indexOf(u',', head.capturedEnd());
    if (end < 0 || end > table.capturedStart())
        end = table.capturedStart();
    return aggregate.match(statement.mid(head.capturedEnd(), end - head.capturedEnd())).hasMatch();
}

// Whether a select reads the server's catalogs or the session's own state (its process, its
// settings): it must run on the seat's own connection, not on the reading one.
bool readsTheSession(const QString &statement) {
    static const QRegularExpression session(
        QStringLiteral(R"(\b(pg_\w+|information_schema|current_setting|inet_client_\w+)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return session.match(statement).hasMatch();
}

// A text holding NUL: the server's text cannot hold the character.
DbError nulRefused(const QString &statement) {
    return DbError(QStringLiteral("文本中含有空字符（NUL），服务器上的数据库不能保存。"), statement, 0,
                   QStringLiteral("22021"), QString());
}

// The reason a connection failed, in the operator's words.
QString connectReason(const QString &libpqText, const QString &database) {
    const QString t = libpqText.trimmed();
    if (t.contains(u"password authentication failed") || t.contains(u"no password supplied") ||
        t.contains(u"authentication failed"))
        return QStringLiteral("用户名或密码不正确。");
    if (t.contains(u"database \"") && t.contains(u"does not exist"))
        return QStringLiteral("服务器上没有数据库 %1。").arg(database);
    if (t.contains(u"role \"") && t.contains(u"does not exist"))
        return QStringLiteral("用户名或密码不正确。");
    if (t.contains(u"Connection refused") || t.contains(u"could not connect") || t.contains(u"timeout") ||
        t.contains(u"could not translate host name") || t.contains(u"No such file or directory"))
        return QStringLiteral("服务器没有响应，请检查服务器地址、端口和网络连接，以及数据库服务是否在运行。");
    return t;
}

} // namespace

struct PgEngine::Result {
    PGresult *res = nullptr;
    Result() = default;
    explicit Result(PGresult *r)
        : res(r) {}
    Result(Result &&other) noexcept
        : res(other.res) {
        other.res = nullptr;
    }
    Result &operator=(Result &&other) noexcept {
        std::swap(res, other.res);
        return *this;
    }
    ~Result() { PQclear(res); }
};

class PgCursor final : public DbCursor {
public:
    // A cursor without a name has all its rows in first.
    PgCursor(PgEngine &engine, const QString &name, bool hold, PgEngine::Result first, const QString &jet)
        : m_engine(engine)
        , m_name(name)
        , m_hold(hold)
        , m_result(std::move(first))
        , m_jet(jet) {
        const int n = PQnfields(m_result.res);
        m_types.reserve(n);
        for (int i = 0; i < n; ++i) {
            switch (PQftype(m_result.res, i)) {
            case Int2Oid:
            case Int4Oid:
            case Int8Oid:
            case OidOid:
            case BoolOid:
                m_types.push_back(DbValueType::Integer);
                break;
            case Float4Oid:
            case Float8Oid:
            case NumericOid:
                m_types.push_back(DbValueType::Float);
                break;
            default:
                m_types.push_back(DbValueType::Text);
            }
            m_bool.push_back(PQftype(m_result.res, i) == BoolOid);
        }
        m_rows = PQntuples(m_result.res);
        ++m_engine.m_liveObjects;
        m_last = m_name.isEmpty() || m_rows < FirstBatch;
        if (m_last)
            release();
    }
    ~PgCursor() override {
        release();
        --m_engine.m_liveObjects;
    }

    int columnCount() const override { return static_cast<int>(m_types.size()); }
    QString columnName(int index) const override { return QString::fromUtf8(PQfname(m_result.res, index)); }
    bool step() override {
        if (++m_row < m_rows)
            return true;
        if (m_last)
            return false;
        m_result =
            m_engine.send({QStringLiteral("fetch %1 from %2").arg(LaterBatch).arg(m_name)}, m_jet, true, 0);
        m_rows = PQntuples(m_result.res);
        m_last = m_rows < LaterBatch;
        m_row = 0;
        // The server's cursor is done with as soon as its last rows are here.
        if (m_last)
            release();
        return m_rows > 0;
    }
    DbValueType type(int index) const override {
        return PQgetisnull(m_result.res, m_row, index) ? DbValueType::Null : m_types[index];
    }
    qint64 integer(int index) const override {
        const char *v = PQgetvalue(m_result.res, m_row, index);
        if (m_bool[index])
            return v[0] == 't' ? 1 : 0;
        return std::strtoll(v, nullptr, 10);
    }
    double real(int index) const override {
        const char *v = PQgetvalue(m_result.res, m_row, index);
        if (m_types[index] == DbValueType::Integer)
            return static_cast<double>(integer(index));
        return std::strtod(v, nullptr);
    }
    QString text(int index) const override {
        return QString::fromUtf8(PQgetvalue(m_result.res, m_row, index),
                                 PQgetlength(m_result.res, m_row, index));
    }

private:
    void release() {
        if (!m_name.isEmpty())
            m_engine.dropCursor(m_name, m_hold);
        m_name.clear();
    }

    PgEngine &m_engine;
    QString m_name; // empty once the server's cursor is let go
    bool m_hold;
    PgEngine::Result m_result;
    QString m_jet;
    std::vector<DbValueType> m_types;
    std::vector<bool> m_bool;
    int m_rows = 0;
    int m_row = -1;
    bool m_last = false;
};

PgEngine::PgEngine(const ConnectionParams &params)
    : m_host(params.host.isEmpty() ? QStringLiteral("localhost") : params.host)
    , m_params(std::make_unique<ConnectionParams>(params)) {
    connect(params, QStringLiteral("quillo"));
}

PgEngine::PgEngine(const ConnectionParams &params, ReadingConnection, PgEngine *owner)
    : m_host(owner->m_host)
    , m_owner(owner) {
    connect(params, readingApplicationName());
    m_idle.setSingleShot(true);
    m_idle.callOnTimeout([this] { endReading(); });
}

QString PgEngine::readingApplicationName() {
    return QStringLiteral("quillo reader");
}

void PgEngine::connect(const ConnectionParams &params, const QString &applicationName) {
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto add = [&](const char *key, const QString &value) {
        if (value.isEmpty())
            return;
        keys.emplace_back(key);
        values.push_back(value.toUtf8());
    };
    add("host", params.host);
    add("port", params.port);
    add("dbname", params.dataSource);
    add("user", params.user);
    // Without a password libpq reads its password file (~/.pgpass, PGPASSFILE).
    add("password", params.password);
    add("sslmode", params.sslMode);
    add("connect_timeout", QStringLiteral("10"));
    add("client_encoding", QStringLiteral("UTF8"));
    add("application_name", applicationName);
    std::vector<const char *> k;
    std::vector<const char *> v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    m_conn = PQconnectdbParams(k.data(), v.data(), 0);
    const QString shownHost = m_host;
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const QString text =
            m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)) : QStringLiteral("out of memory");
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DbError(QStringLiteral("无法连接数据库服务器 %1：%2")
                          .arg(shownHost, connectReason(text, params.dataSource)),
                      QString(), 0, QStringLiteral("08001"), text.trimmed());
    }
    if (PQserverVersion(m_conn) < 120000) {
        const int version = PQserverVersion(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DbError(QStringLiteral("无法连接数据库服务器 %1：服务器版本 %2 过低，至少需要 PostgreSQL 12。")
                          .arg(shownHost)
                          .arg(version / 10000));
    }
    // Notices (a savepoint released, a cursor closed) are no business of the operator's.
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
    try {
        send({QStringLiteral("set datestyle = 'ISO, YMD'; set extra_float_digits = 1")}, QString(), false,
             -1);
    } catch (...) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw;
    }
}

PgEngine::~PgEngine() {
    // The reading connection first: its transaction, if one is open, ends with it.
    m_reading.reset();
    PQfinish(m_conn);
}

int PgEngine::serverVersion() const {
    return m_conn ? PQserverVersion(m_conn) : 0;
}

bool PgEngine::connectionLost() const {
    return !m_conn || PQstatus(m_conn) != CONNECTION_OK;
}

QString PgEngine::connectionLostMessage() {
    return QStringLiteral("与数据库服务器的连接已断开，请重新连接。");
}

QString PgEngine::translate(const QString &jetStatement) const {
    return JetDialect::translate(jetStatement, &m_schema, JetDialect::Target::PostgreSql);
}

const QSet<QString> *PgSchema::columns(const QString &table) const {
    const QString key = table.toLower();
    if (const auto found = m_tables.constFind(key); found != m_tables.cend())
        return &*found;
    QString quoted = key;
    quoted.replace(u'\'', QStringLiteral("''"));
    QSet<QString> names;
    try {
        const PgEngine::Result result =
            m_engine.send({QStringLiteral("select attname from pg_attribute where attrelid = to_regclass('") +
                           quoted + QStringLiteral("') and attnum > 0 and not attisdropped")},
                          QString(), true, 0);
        for (int row = 0; row < PQntuples(result.res); ++row)
            names.insert(QString::fromUtf8(PQgetvalue(result.res, row, 0)));
    } catch (const DbError &) {
        return nullptr; // a name the server cannot read as a table's
    }
    if (names.isEmpty())
        return nullptr; // no such table (yet): asked again next time
    return &*m_tables.insert(key, names);
}

bool PgSchema::hasTable(const QString &table) const {
    return columns(table) != nullptr;
}

bool PgSchema::hasColumn(const QString &table, const QString &column) const {
    const QSet<QString> *names = columns(table);
    return names && names->contains(column.toLower());
}

DbError PgEngine::errorOf(const void *result, const QString &statement) const {
    const auto *res = static_cast<const PGresult *>(result);
    const bool lost = connectionLost();
    if (lost) {
        m_lastMessage = m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : QString();
        m_lastState = QStringLiteral("08006");
    } else {
        const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        m_lastMessage =
            primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        m_lastState = state ? QString::fromLatin1(state) : QString();
    }
    if (m_owner) {
        // What the program asks of its connection after a failure of a list it reads.
        m_owner->m_lastMessage = m_lastMessage;
        m_owner->m_lastState = m_lastState;
    }
    return DbError(lost ? connectionLostMessage() : m_lastMessage, statement, 0, m_lastState, m_lastMessage);
}

DbError PgEngine::lastError(const QString &statement) const {
    if (connectionLost())
        return errorOf(nullptr, statement);
    return DbError(m_lastMessage, statement, 0, m_lastState, m_lastMessage);
}

DbError PgEngine::transactionLostError(const QString &statement) const {
    if (connectionLost())
        return DbError(QStringLiteral("与数据库服务器的连接已断开，本次事务的全部修改已撤销。"), statement, 0,
                       QStringLiteral("08006"), m_lastMessage);
    return DbError(QStringLiteral("数据库已撤销本次事务的全部修改。"), statement, 0, QStringLiteral("25P02"),
                   m_lastMessage);
}

QString PgEngine::lastMessage() const {
    return m_lastMessage;
}

bool PgEngine::inTransaction() const {
    if (connectionLost())
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(m_conn);
    return status == PQTRANS_INTRANS || status == PQTRANS_ACTIVE;
}

PgEngine::Result PgEngine::send(const QStringList &commands, const QString &jetStatement, bool guard,
                                int wanted, int cached) {
    finishEnding();
    if (connectionLost())
        throw errorOf(nullptr, jetStatement);
    // The reading transaction's clock starts again with each read while a cursor reads in it
    // (timers need the application's event loop; without one a transaction ends with its
    // cursors).
    if (m_owner && QCoreApplication::instance() && !m_live.isEmpty())
        m_idle.start(ReadingIdleMs);
    // libpq takes a statement up to its first NUL: the rest would be cut off silently, and the
    // server's text cannot hold the character anyway.
    for (const QString &command : commands)
        if (command.contains(QChar(0)))
            throw nulRefused(jetStatement);
    const QString &first = commands.first();
    if (first.trimmed().startsWith(u"rollback", Qt::CaseInsensitive))
        forgetTransactionCursors();
    if (!std::all_of(commands.begin(), commands.end(), isSingleStatement))
        return sendSimple(commands.join(u';'), jetStatement, guard, wanted);
    if (cached >= 0 && !keepable(commands[cached]))
        cached = -1;
    bool stalePlan = false;
    try {
        return sendPipeline(commands, jetStatement, guard, wanted, cached, stalePlan);
    } catch (const DbError &) {
        if (!stalePlan)
            throw;
    }
    // The kept statement's tables have changed their columns since it was prepared; nothing of
    // it ran. It runs once more, prepared afresh.
    return sendPipeline(commands, jetStatement, guard, wanted, cached, stalePlan);
}

QByteArray PgEngine::keptStatement(const QString &text, bool &fresh) {
    fresh = false;
    if (const auto kept = m_kept.constFind(text); kept != m_kept.cend())
        return *kept;
    if (!m_seen.contains(text)) {
        if (m_seen.size() >= SeenTexts)
            m_seen.clear();
        m_seen.insert(text, 0);
        return QByteArray();
    }
    m_seen.remove(text);
    if (m_kept.size() >= KeptStatements) {
        m_pendingDeallocations.clear();
        m_pendingDeallocations.append(QStringLiteral("deallocate all"));
        m_kept.clear();
    }
    fresh = true;
    const QByteArray name = "quillo_s" + QByteArray::number(++m_keptNames);
    m_kept.insert(text, name);
    return name;
}

PgEngine::Result PgEngine::sendPipeline(const QStringList &commands, const QString &jetStatement, bool guard,
                                        int wanted, int cached, bool &stalePlan, std::vector<Result> *results,
                                        const QStringList &after, int *failedIndex) {
    stalePlan = false;
    // What goes before the commands: kept statements and cursors done with, then the
    // statement's savepoint.
    QStringList all = m_pendingDeallocations;
    m_pendingDeallocations.clear();
    for (const PendingClose &close : std::as_const(m_pendingCloses))
        all.append(QStringLiteral("close ") + close.name);
    m_pendingCloses.clear();
    const bool wrap = guard && inTransaction() && !isTransactionControl(commands.first());
    if (wrap)
        all.append(QStringLiteral("savepoint ") + QLatin1StringView(StatementSavepoint));
    const qsizetype start = all.size();
    for (const QString &command : commands)
        all.append(withoutTrailingSemicolons(command));
    if (wrap)
        all.append(QStringLiteral("release savepoint ") + QLatin1StringView(StatementSavepoint));
    all.append(after);
    if (results)
        results->resize(commands.size() + after.size());

    if (!PQenterPipelineMode(m_conn))
        throw errorOf(nullptr, jetStatement);
    // Per query sent: its index in all, or -1 for the preparing of the kept statement.
    std::vector<qsizetype> sent;
    QByteArray kept;
    bool fresh = false;
    bool sendFailed = false;
    for (qsizetype i = 0; i < all.size() && !sendFailed; ++i) {
        const QByteArray utf8 = all[i].toUtf8();
        if (cached >= 0 && i == start + cached)
            kept = keptStatement(all[i], fresh);
        if (!kept.isEmpty() && i == start + cached) {
            if (fresh) {
                sendFailed = !PQsendPrepare(m_conn, kept.constData(), utf8.constData(), 0, nullptr);
                sent.push_back(-1);
            }
            sendFailed =
                sendFailed || !PQsendQueryPrepared(m_conn, kept.constData(), 0, nullptr, nullptr, nullptr, 0);
        } else {
            sendFailed =
                !PQsendQueryParams(m_conn, utf8.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        }
        if (!sendFailed)
            sent.push_back(i);
    }
    sendFailed = !PQpipelineSync(m_conn) || sendFailed;

    Result wantedResult;
    Result failure;
    qsizetype failedAt = -2;
    bool prepared = false;
    for (const qsizetype query : sent) {
        while (PGresult *r = PQgetResult(m_conn)) {
            Result result(r);
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE ||
                status == PGRES_NONFATAL_ERROR) {
                if (!failure.res) {
                    failure = std::move(result);
                    failedAt = query;
                }
            } else if (status == PGRES_PIPELINE_ABORTED) {
                // Skipped after the failure before it.
            } else if (query < 0) {
                prepared = true;
            } else if (query == start + wanted) {
                wantedResult = std::move(result);
            } else if (results && query >= start && query < start + commands.size()) {
                (*results)[query - start] = std::move(result);
            } else if (results && query >= all.size() - after.size()) {
                (*results)[commands.size() + query - (all.size() - after.size())] = std::move(result);
            }
        }
        if (connectionLost())
            break;
    }
    if (!connectionLost()) {
        while (PGresult *r = PQgetResult(m_conn)) {
            const ExecStatusType status = PQresultStatus(r);
            PQclear(r);
            if (status == PGRES_PIPELINE_SYNC)
                break;
        }
        PQexitPipelineMode(m_conn);
    }
    if (fresh && !prepared)
        m_kept.remove(all[start + cached]);

    if (!failure.res && !sendFailed && !connectionLost())
        return wantedResult;
    const DbError error = errorOf(failure.res, jetStatement);
    if (failedIndex)
        *failedIndex =
            failedAt < start ? 0 : static_cast<int>(std::min<qsizetype>(failedAt - start, commands.size()));
    if (wrap && !connectionLost() && PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        PQclear(PQexec(m_conn, "rollback to savepoint quillo_statement; release savepoint quillo_statement"));
    if (!kept.isEmpty() && !fresh && failedAt == start + cached &&
        error.sqlState() == QLatin1StringView(StalePlanState)) {
        m_kept.remove(all[start + cached]);
        m_pendingDeallocations.append(QStringLiteral("deallocate ") + QString::fromLatin1(kept));
        stalePlan = !connectionLost();
    }
    throw error;
}

PgEngine::Result PgEngine::sendSimple(const QString &text, const QString &jetStatement, bool guard,
                                      int wanted) {
    QString full;
    int skip = 0;
    for (const QString &deallocation : std::as_const(m_pendingDeallocations)) {
        full += deallocation + u';';
        ++skip;
    }
    m_pendingDeallocations.clear();
    for (const PendingClose &close : std::as_const(m_pendingCloses)) {
        full += QStringLiteral("close ") + close.name + u';';
        ++skip;
    }
    m_pendingCloses.clear();
    const bool wrap = guard && inTransaction() && !isTransactionControl(text);
    if (wrap) {
        full += QStringLiteral("savepoint ") + QLatin1StringView(StatementSavepoint) + u';';
        ++skip;
    }
    full += withoutTrailingSemicolons(text);
    if (wrap)
        full += QStringLiteral(";release savepoint ") + QLatin1StringView(StatementSavepoint);
    if (!PQsendQuery(m_conn, full.toUtf8().constData()))
        throw errorOf(nullptr, jetStatement);
    Result kept;
    Result failure;
    int index = 0;
    while (PGresult *r = PQgetResult(m_conn)) {
        Result result(r);
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR) {
            if (!failure.res)
                failure = std::move(result);
        } else if (index == skip + wanted) {
            kept = std::move(result);
        }
        ++index;
    }
    if (failure.res || connectionLost()) {
        const DbError error = errorOf(failure.res, jetStatement);
        if (wrap && !connectionLost() && PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
            PQclear(
                PQexec(m_conn, "rollback to savepoint quillo_statement; release savepoint quillo_statement"));
        }
        throw error;
    }
    return kept;
}

void PgEngine::dropCursor(const QString &name, bool hold) {
    // The close goes with the next command. A cursor declared inside a transaction would end
    // with it, but until then it keeps its tables from being altered in the same transaction.
    if (connectionLost())
        return;
    m_pendingCloses.append({name, hold});
    // The reading transaction ends with the last cursor that reads in it, so that nothing of it
    // stays open behind a list read to its end or closed: once the program is back in its
    // event loop, so that the reads of one command share the transaction (no turn of the
    // server's process more for each), or at once where there is no event loop.
    if (m_owner && m_live.remove(name) && m_live.isEmpty()) {
        if (QCoreApplication::instance())
            m_idle.start(0);
        else
            endReading();
    }
}

void PgEngine::forgetTransactionCursors() {
    // They ended with the transaction (or with the savepoint rolled back to).
    m_pendingCloses.removeIf([](const PendingClose &close) { return !close.hold; });
}

PgEngine *PgEngine::reading() {
    if (m_owner || m_noReading)
        return nullptr;
    if (m_reading && m_reading->connectionLost()) {
        // Its cursors say so when they read on; a new one is made once they are gone.
        if (m_reading->m_liveObjects > 0)
            return nullptr;
        m_reading.reset();
    }
    if (!m_reading) {
        try {
            m_reading.reset(new PgEngine(*m_params, ReadingConnection{}, this));
        } catch (const DbError &) {
            // The server takes no further connection (max_connections): lists read here.
            m_noReading = true;
            return nullptr;
        }
    }
    return m_reading.get();
}

std::unique_ptr<DbCursor> PgEngine::openReading(const QString &statement, const QString &jetStatement) {
    finishEnding();
    const QString name = QStringLiteral("quillo_r%1").arg(++m_cursors);
    const bool begins = !inTransaction();
    QStringList commands;
    if (begins)
        commands.append(QStringLiteral("begin transaction isolation level read committed, read only"));
    // Joined, not formatted: the statement's own text may hold "%1". With hold, so that it
    // reads on once the transaction has ended before it is done.
    commands.append(QStringLiteral("declare ") + name + QStringLiteral(" no scroll cursor with hold for ") +
                    withoutTrailingSemicolons(statement));
    commands.append(QStringLiteral("fetch ") + QString::number(FirstBatch) + QStringLiteral(" from ") + name);
    Result first;
    try {
        // Inside the transaction each statement runs under a savepoint: a failing one leaves
        // the other cursors reading.
        first = send(commands, jetStatement, true, static_cast<int>(commands.size()) - 1);
    } catch (const DbError &error) {
        if (begins && !connectionLost() && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            endReading();
        // A select that writes (a function with side effects) runs where it did before.
        if (error.sqlState() == QLatin1StringView("25006"))
            return nullptr;
        throw;
    }
    m_live.insert(name);
    if (QCoreApplication::instance())
        m_idle.start(ReadingIdleMs);
    return std::make_unique<PgCursor>(*this, name, true, std::move(first), jetStatement);
}

void PgEngine::endReading() noexcept {
    m_live.clear();
    m_idle.stop();
    finishEnding();
    if (connectionLost() || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        return;
    // Sent without waiting for the answer: the server ends the transaction as soon as it reads
    // the commit (keeping the rows of the cursors still open, which may take a while), and the
    // answer is read before the next command. The closes of the cursors done with go first;
    // the commit follows a sync of its own, so that it runs even when a close fails (it is a
    // rollback then, and the cursors that read on say that they are gone).
    bool sent = PQenterPipelineMode(m_conn) == 1;
    for (const PendingClose &close : std::as_const(m_pendingCloses))
        sent = sent && PQsendQueryParams(m_conn, (QStringLiteral("close ") + close.name).toUtf8().constData(),
                                         0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    m_pendingCloses.clear();
    sent = sent && PQpipelineSync(m_conn) == 1;
    sent = sent && PQsendQueryParams(m_conn, "commit", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    sent = sent && PQpipelineSync(m_conn) == 1;
    m_endingSyncs = 2;
    if (!sent) {
        finishEnding();
        rollback();
    }
}

void PgEngine::finishEnding() noexcept {
    if (m_endingSyncs == 0)
        return;
    // Each command's results end with a null; two nulls in a row: nothing more is coming.
    int nulls = 0;
    while (m_endingSyncs > 0 && !connectionLost() && nulls < 2) {
        PGresult *result = PQgetResult(m_conn);
        if (!result) {
            ++nulls;
            continue;
        }
        nulls = 0;
        if (PQresultStatus(result) == PGRES_PIPELINE_SYNC)
            --m_endingSyncs;
        PQclear(result);
    }
    m_endingSyncs = 0;
    if (!connectionLost())
        PQexitPipelineMode(m_conn);
}

std::unique_ptr<DbCursor> PgEngine::prepare(const QString &statement, const QString &jetStatement) {
    if (fewRows(statement))
        return std::make_unique<PgCursor>(*this, QString(), false,
                                          send({statement}, jetStatement, true, 0, 0), jetStatement);
    for (int attempt = 0; attempt < 2 && !inTransaction() && !readsTheSession(statement); ++attempt) {
        PgEngine *reader = reading();
        if (!reader)
            break;
        try {
            if (std::unique_ptr<DbCursor> cursor = reader->openReading(statement, jetStatement))
                return cursor;
            break;
        } catch (const DbError &) {
            // A reading connection the server has ended (an administrator, a timeout) is made
            // again once, when none of its cursors is left.
            if (attempt > 0 || !reader->connectionLost() || reader->m_liveObjects > 0)
                throw;
        }
    }
    const QString name = QStringLiteral("quillo_c%1").arg(++m_cursors);
    const bool hold = !inTransaction();
    // Joined, not formatted: the statement's own text may hold "%1".
    const QStringList commands = {QStringLiteral("declare ") + name + QStringLiteral(" no scroll cursor") +
                                      (hold ? QStringLiteral(" with hold") : QString()) +
                                      QStringLiteral(" for ") + withoutTrailingSemicolons(statement),
                                  QStringLiteral("fetch ") + QString::number(FirstBatch) +
                                      QStringLiteral(" from ") + name};
    Result first = send(commands, jetStatement, true, 1);
    return std::make_unique<PgCursor>(*this, name, hold, std::move(first), jetStatement);
}

void PgEngine::run(const QString &statements, const QString &jetStatement) {
    if (withoutTrailingSemicolons(statements).trimmed().isEmpty())
        return;
    for (const char *word : {"create", "alter", "drop"})
        if (statements.trimmed().startsWith(QLatin1StringView(word), Qt::CaseInsensitive))
            m_schema.forget();
    // A change of a table's shape waits for every transaction that read the table, this
    // seat's reading one too: that one ends first, its open cursors kept by the server.
    if (m_reading && !keepable(statements) && !isTransactionControl(statements))
        m_reading->endReading();
    send({statements}, jetStatement, true, -1, 0);
}

void PgEngine::begin() {
    forgetTransactionCursors();
    send({QStringLiteral("begin")}, QStringLiteral("begin"), false, -1);
}

void PgEngine::commit() {
    Result result = send({QStringLiteral("commit")}, QStringLiteral("commit"), false, 0);
    forgetTransactionCursors();
    // A transaction the server had aborted "commits" as a rollback.
    if (result.res && qstrcmp(PQcmdStatus(result.res), "ROLLBACK") == 0)
        throw transactionLostError(QStringLiteral("commit"));
}

void PgEngine::rollback() noexcept {
    forgetTransactionCursors();
    if (connectionLost() || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        return;
    PQclear(PQexec(m_conn, "rollback"));
}

namespace {

// A value in COPY's text format: backslash, tab, line feed and carriage return escaped.
void appendCopyValue(QByteArray &out, const std::optional<QString> &value) {
    if (!value) {
        out += "\\N";
        return;
    }
    const QByteArray utf8 = value->toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

void PgEngine::copyRows(const QString &table, const QStringList &columns, const QList<DbBulkRow> &rows) {
    if (rows.isEmpty())
        return;
    const QString command =
        QStringLiteral("copy ") + table + u'(' + columns.join(u',') + QStringLiteral(") from stdin");
    QByteArray data;
    for (const DbBulkRow &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (row[i] && row[i]->contains(QChar(0)))
                throw nulRefused(command);
            if (i > 0)
                data += '\t';
            appendCopyValue(data, row[i]);
        }
        data += '\n';
    }
    // Under a savepoint inside a transaction, so that a refused copy undoes itself alone.
    const bool guard = inTransaction();
    if (guard)
        send({QStringLiteral("savepoint ") + QLatin1StringView(StatementSavepoint)}, command, false, -1);
    const auto fail = [&](PGresult *result) {
        const DbError error = errorOf(result, command);
        PQclear(result);
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
        if (guard && !connectionLost())
            PQclear(
                PQexec(m_conn, "rollback to savepoint quillo_statement; release savepoint quillo_statement"));
        throw error;
    };
    PGresult *started = PQexec(m_conn, command.toUtf8().constData());
    if (PQresultStatus(started) != PGRES_COPY_IN)
        fail(started);
    PQclear(started);
    // In pieces of a few hundred kilobytes; libpq queues them and sends them on.
    constexpr qsizetype Piece = 256 * 1024;
    for (qsizetype at = 0; at < data.size(); at += Piece) {
        const qsizetype n = std::min(Piece, data.size() - at);
        if (PQputCopyData(m_conn, data.constData() + at, static_cast<int>(n)) != 1)
            fail(nullptr);
    }
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        fail(nullptr);
    PGresult *finished = PQgetResult(m_conn);
    if (PQresultStatus(finished) != PGRES_COMMAND_OK)
        fail(finished);
    PQclear(finished);
    while (PGresult *rest = PQgetResult(m_conn))
        PQclear(rest);
    if (guard)
        send({QStringLiteral("release savepoint ") + QLatin1StringView(StatementSavepoint)}, command, false,
             -1);
}

QList<DbBatchRows> PgEngine::runBatch(const QStringList &statements, const QStringList &jetStatements,
                                      bool commit, int &failedAt) {
    failedAt = -1;
    if (statements.isEmpty() || !std::all_of(statements.begin(), statements.end(), isSingleStatement))
        return DbEngine::runBatch(statements, jetStatements, commit, failedAt);
    if (connectionLost())
        throw errorOf(nullptr, jetStatements.value(0));
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (statements[i].contains(QChar(0))) {
            failedAt = static_cast<int>(i);
            throw nulRefused(jetStatements.value(i));
        }
    }
    // One savepoint around the whole batch (so that a failure undoes all of it), then the
    // commit: everything in one round trip.
    std::vector<Result> results;
    bool stalePlan = false;
    try {
        sendPipeline(statements, jetStatements.join(u'\n'), true, -1, -1, stalePlan, &results,
                     commit ? QStringList{QStringLiteral("commit")} : QStringList(), &failedAt);
    } catch (const DbError &error) {
        if (commit)
            forgetTransactionCursors();
        throw DbError(error.message(),
                      failedAt < jetStatements.size() ? jetStatements.value(failedAt)
                                                      : QStringLiteral("commit"),
                      error.engineCode(), error.sqlState(), error.engineText());
    }
    if (commit) {
        forgetTransactionCursors();
        const Result &done = results.back();
        // A transaction the server had aborted "commits" as a rollback.
        if (done.res && qstrcmp(PQcmdStatus(done.res), "ROLLBACK") == 0) {
            failedAt = static_cast<int>(statements.size());
            throw transactionLostError(QStringLiteral("commit"));
        }
    }
    QList<DbBatchRows> rows;
    rows.reserve(statements.size());
    for (qsizetype i = 0; i < statements.size(); ++i) {
        DbBatchRows one;
        if (const PGresult *r = results[i].res) {
            const int columns = PQnfields(r);
            for (int row = 0; row < PQntuples(r); ++row) {
                QStringList values;
                for (int c = 0; c < columns; ++c)
                    values.append(QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c)));
                one.append(values);
            }
        }
        rows.append(one);
    }
    failedAt = -1;
    return rows;
}
