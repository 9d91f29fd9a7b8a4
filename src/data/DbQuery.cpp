/*
 * DbQuery runs a Jet statement through the connection's engine and streams its rows. open()
 * translates the text, prepares a cursor, takes the first step and only then records the column
 * names. next() steps until eof. The typed readers convert whatever type the engine stored into
 * the type asked for, and give empty text, 0 or false when there is no current row. Every error is
 * raised with the statement text attached.
 */
#include "data/DbQuery.h"

#include "data/DateText.h"
#include "data/DbConnection.h"
#include "data/DbEngine.h"
#include "data/DbError.h"
#include "data/NumberText.h"

#include <cmath>

DbQuery::DbQuery(DbConnection &connection)
    : m_conn(&connection) {
    // Registering with the connection lets it reach this query later, for instance to clear m_conn
    // when the connection is destroyed.
    m_conn->attach(this);
}

DbQuery::~DbQuery() {
    // The cursor is released before the query leaves the connection's list.
    close();
    if (m_conn)
        m_conn->detach(this);
}

DbConnection &DbQuery::connection() const {
    if (!m_conn)
        fail(QStringLiteral("数据库未连接。"));
    return *m_conn;
}

void DbQuery::close() {
    m_stmt.reset();
    m_names.clear();
    m_eof = true;
    m_lastIndex = -1;
    m_inTransaction = false;
}

void DbQuery::fail(const QString &message) const {
    throw DbError(message, text());
}

namespace {

// The engine names a column taken from a subquery as written ("a.companyname"); Jet names it
// after the column alone, and the program reads it by that name.
QString jetColumnName(const QString &name) {
    // Only one dot with a name on each side counts: "a.companyname" becomes "companyname", while
    // "a.b.c", ".x", "x." and "sum(a.x)" stay as they are.
    const qsizetype dot = name.indexOf(u'.');
    if (dot <= 0 || dot + 1 >= name.size() || name.indexOf(u'.', dot + 1) >= 0)
        return name;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (i != dot && !(c.isLetterOrNumber() || c == u'_'))
            return name;
    }
    return name.mid(dot + 1);
}

} // namespace

void DbQuery::open() {
    // Closing first means a translation or prepare that fails leaves the query closed at eof, with
    // no cursor and no names from the previous result.
    close();
    const QString jet = text();
    DbConnection &conn = connection();
    DbEngine &engine = conn.engine(jet);
    conn.checkTransaction(jet);
    const QString sql = engine.translate(jet);
    if (sql.isEmpty())
        fail(QStringLiteral("查询语句为空。"));
    m_stmt = engine.prepare(sql, jet);
    // The flag records whether a transaction was open when the rows were opened.
    m_inTransaction = conn.m_transactionOpen;
    m_eof = false;
    step();
    // The columns are read after the first step: a statement whose tables another connection
    // has changed is prepared again by that step, and only then names the columns it reads.
    const int columns = m_stmt->columnCount();
    m_names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        m_names.append(jetColumnName(m_stmt->columnName(i)));
}

void DbQuery::execSql() {
    close();
    const QString jet = text();
    DbConnection &conn = connection();
    DbEngine &engine = conn.engine(jet);
    conn.checkTransaction(jet);
    engine.run(engine.translate(jet), jet);
}

void DbQuery::step() {
    bool row = false;
    try {
        row = m_stmt->step();
    } catch (...) {
        // The query is closed before the error is rethrown, so no half-run cursor is left. Later
        // reads then give the empty defaults, and isOpen() is false.
        m_eof = true;
        close();
        throw;
    }
    if (!row)
        m_eof = true;
}

void DbQuery::next() {
    if (m_stmt && !m_eof)
        step();
}

int DbQuery::fieldIndex(QAnyStringView name) const {
    const int count = static_cast<int>(m_names.size());
    if (count == 0)
        return -1;
    // Lists read their columns in order, so the column after the last one found comes first,
    // and an exact match is tried before the case-blind search.
    const int expected = (m_lastIndex + 1) % count;
    if (QAnyStringView::equal(m_names[expected], name)) {
        m_lastIndex = expected;
        return expected;
    }
    for (int k = 0; k < count; ++k) {
        const int i = (expected + k) % count;
        if (QAnyStringView::compare(m_names[i], name, Qt::CaseInsensitive) == 0) {
            m_lastIndex = i;
            return i;
        }
    }
    return -1;
}

int DbQuery::indexOf(QAnyStringView field) const {
    if (!m_stmt)
        throw DbError(QStringLiteral("数据集未打开，不能读取字段“%1”。").arg(field.toString()), text());
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(QStringLiteral("找不到字段“%1”。").arg(field.toString()), text());
    return i;
}

bool DbQuery::isNull(QAnyStringView field) const {
    const int i = indexOf(field);
    // indexOf runs first, so an unknown column raises even at eof. A query with no current row
    // reads every column as null.
    return m_eof || m_stmt->type(i) == DbValueType::Null;
}

QString DbQuery::textAt(int i) const {
    if (m_eof)
        return QString();
    switch (m_stmt->type(i)) {
    case DbValueType::Null:
        return QString();
    case DbValueType::Integer:
        return QString::number(m_stmt->integer(i));
    case DbValueType::Float:
        return GeneralNumberText(m_stmt->real(i));
    case DbValueType::Text:
        break;
    }
    return m_stmt->text(i);
}

qint64 DbQuery::integerAt(int i) const {
    if (m_eof)
        return 0;
    switch (m_stmt->type(i)) {
    case DbValueType::Null:
        return 0;
    case DbValueType::Integer:
        return m_stmt->integer(i);
    case DbValueType::Float:
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(m_stmt->real(i));
    default: {
        const QString t = textAt(i).trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        // Text is tried as an integer first, then as a finite double that is rounded. "12" gives
        // 12, "12.6" gives 13, and "abc" or "inf" raises.
        const qint64 v = t.toLongLong(&ok);
        if (ok)
            return v;
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d))
            return std::llround(d);
        throw DbError(QStringLiteral("“%1”不是有效的整数值。").arg(t), text());
    }
    }
}

double DbQuery::doubleAt(int i) const {
    if (m_eof)
        return 0;
    switch (m_stmt->type(i)) {
    case DbValueType::Null:
        return 0;
    case DbValueType::Integer:
    case DbValueType::Float:
        return m_stmt->real(i);
    default: {
        const QString t = textAt(i).trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("“%1”不是有效的数值。").arg(t), text());
        return d;
    }
    }
}

bool DbQuery::boolAt(int i) const {
    if (m_eof)
        return false;
    switch (m_stmt->type(i)) {
    case DbValueType::Null:
        return false;
    case DbValueType::Integer:
    case DbValueType::Float:
        return m_stmt->real(i) != 0;
    default: {
        const QString t = textAt(i).trimmed();
        if (t.isEmpty())
            return false;
        // Only the first letter is looked at: "Yes" and "true" give true, "No" and "N/A" give
        // false. Anything else must parse as a number, so "0" gives false and "1.5" gives true, or
        // the read raises.
        const QChar first = t[0].toUpper();
        if (first == u'T' || first == u'Y')
            return true;
        if (first == u'F' || first == u'N')
            return false;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("“%1”不是有效的是/否值。").arg(t), text());
        return d != 0;
    }
    }
}

QDateTime DbQuery::dateTimeAt(int i) const {
    if (m_eof)
        return {};
    switch (m_stmt->type(i)) {
    case DbValueType::Null:
        return {};
    case DbValueType::Integer:
    case DbValueType::Float: {
        // A day number, as Jet stores dates.
        const QDateTime moment = DateFromDayNumber(m_stmt->real(i));
        if (!moment.isValid())
            throw DbError(QStringLiteral("“%1”不是有效的日期。").arg(textAt(i)), text());
        return moment;
    }
    default: {
        const QString t = textAt(i).trimmed();
        if (t.isEmpty())
            return {};
        const QDateTime moment = ParseDateText(t);
        if (!moment.isValid())
            throw DbError(QStringLiteral("“%1”不是有效的日期。").arg(t), text());
        return moment;
    }
    }
}
