/*
 * Reads a table-backed paged list from the database. TableKeyReader has a query of its own that
 * returns the keys a condition selects, in the list's order and in chunks. TablePages then serves
 * the model: the full rows for a set of keys with one "in" query, the texts of one column for a
 * run of keys through a cursor that is kept between calls, and a whole indexed column in that
 * column's order. A failed statement is caught in each case, and rows or texts not read stay
 * empty.
 */
#include "ui/TablePages.h"

#include "data/DbQuery.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QHash>

TableKeyReader::TableKeyReader()
    : m_query(std::make_unique<DbQuery>(ShareDM1->ShareConn)) {}

TableKeyReader::~TableKeyReader() = default;

bool TableKeyReader::open(const TableListShape &shape, const QString &condition) {
    try {
        // The condition is joined with " and ", since the statement's where clause is "1=1"
        // followed by it.
        m_query->open(
            SelectStatement(shape.table, shape.key, shape.order, QStringLiteral(" and ") + condition));
        return true;
    } catch (const std::exception &) {
        // Closing after a failure makes atEnd report true.
        m_query->close();
        return false;
    }
}

bool TableKeyReader::atEnd() const {
    // A closed query counts as the end, so a failed open reads no keys.
    return !m_query->isOpen() || m_query->eof();
}

void TableKeyReader::close() {
    m_query->close();
}

std::vector<qint64> TableKeyReader::read(int maxRows, int budgetMs) {
    return ReadChunk<qint64>(*m_query, maxRows, budgetMs,
                             [](const DbQuery &query) { return query.integerAt(0); });
}

TablePages::TablePages(TableListShape shape, const QString &condition)
    : m_shape(std::move(shape))
    , m_condition(condition) {}

TablePages::~TablePages() = default;

std::vector<ListRow> TablePages::rowsOf(const std::vector<qint64> &keys) {
    // One empty row per key, so a key missing from the table, or a failed read, leaves its place
    // empty.
    std::vector<ListRow> rows(keys.size());
    if (keys.empty())
        return rows;
    QString list;
    // About 8 characters per key, comma included, saves growing the list as it is built.
    list.reserve(static_cast<qsizetype>(keys.size()) * 8);
    for (const qint64 key : keys) {
        if (!list.isEmpty())
            list += u',';
        list += QString::number(key);
    }
    QHash<qint64, size_t> place;
    place.reserve(static_cast<qsizetype>(keys.size()));
    // The map turns a key back into its place in the request; if a key is repeated, the last place
    // wins.
    for (size_t i = 0; i < keys.size(); ++i)
        place.insert(keys[i], i);
    DbQuery query(ShareDM1->ShareConn);
    try {
        query.open(
            SelectStatement(m_shape.table, QStringLiteral("*"), m_shape.order,
                            QStringLiteral(" and ") + m_shape.key + QStringLiteral(" in (") + list + u')'));
        const int key = query.fieldIndex(m_shape.key.section(u'.', -1)); // "a.saledetailid": saledetailid
        for (; !query.eof(); query.next()) {
            const auto at = place.constFind(query.integerAt(key));
            if (at != place.cend())
                rows[*at] = m_shape.rowOf(query);
        }
    } catch (const std::exception &) {
        // The rows not read show empty until they are read again.
    }
    query.close();
    return rows;
}

void TablePages::columnOf(int column, const std::vector<qint64> &keys,
                          const std::function<void(size_t place, const QString &text)> &text) {
    if (keys.empty() || column < 0 || column >= m_shape.fields.size())
        return;
    try {
        if (!m_cursor)
            m_cursor = std::make_unique<DbQuery>(ShareDM1->ShareConn);
        DbQuery &cursor = *m_cursor;
        // The cursor carries on only for the same column when its current row is the first key
        // asked for. A call for keys 1 to 50 leaves it on key 51, so a call starting at 51 reads
        // on without running the statement again.
        const bool goesOn = m_cursorColumn == column && cursor.isOpen() && !cursor.eof() &&
                            cursor.integerAt(0) == keys.front();
        if (!goesOn) {
            m_cursorColumn = column;
            cursor.open(SelectStatement(m_shape.table, m_shape.key + u',' + m_shape.fields[column],
                                        m_shape.order, QStringLiteral(" and ") + m_condition));
        }
        // The keys come in the statement's order: each row is the next key's, unless the
        // rows changed since the keys were read; then the rest are found by key.
        size_t next = 0;
        for (; next < keys.size() && !cursor.eof() && cursor.integerAt(0) == keys[next]; cursor.next())
            text(next++, cursor.textAt(1));
        // The rows no longer match the keys' order; the rest of the cursor is searched by key, and
        // keys not found get no text.
        if (next < keys.size() && !cursor.eof()) {
            QHash<qint64, size_t> place;
            for (size_t i = next; i < keys.size(); ++i)
                place.insert(keys[i], i);
            for (; !cursor.eof() && !place.isEmpty(); cursor.next()) {
                const auto at = place.constFind(cursor.integerAt(0));
                if (at == place.cend())
                    continue;
                text(*at, cursor.textAt(1));
                place.erase(at);
            }
            m_cursorColumn = -1; // no longer in step with the keys
        }
    } catch (const std::exception &) {
        if (m_cursor)
            m_cursor->close();
        // After a failure the next call opens the cursor again.
        m_cursorColumn = -1;
    }
}

bool TablePages::orderedColumnOf(int column,
                                 const std::function<void(qint64 key, const QString &text)> &row) {
    // indexed.value gives false for a column it has no entry for, so only columns known to be
    // indexed are read this way.
    if (column < 0 || column >= m_shape.fields.size() || !m_shape.indexed.value(column))
        return false;
    const QString &field = m_shape.fields[column];
    DbQuery query(ShareDM1->ShareConn);
    try {
        // The order is the field and then the key, so rows with equal values keep the key's order.
        query.open(SelectStatement(m_shape.table, m_shape.key + u',' + field, field + u',' + m_shape.key,
                                   QStringLiteral(" and ") + m_condition));
        for (; !query.eof(); query.next())
            row(query.integerAt(0), query.textAt(1));
    } catch (const std::exception &) {
        query.close();
        return false;
    }
    query.close();
    return true;
}
