/*
 * Reads the receipt list in pages. ReceiptKeyReader walks the keys a condition selects, newest
 * first, in chunks limited by count and by time. ReceiptPages, as the list's row source, fills in
 * whole rows or single column texts for a given run of those keys. Each keeps its own DbQuery on
 * the shared connection, so its open cursor survives between calls while the shared queries do
 * other work.
 */
#include "queries/ReceiptPages.h"

#include "data/DbQuery.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "queries/HistoryColumns.h"
#include "queries/ReceiptRowReader.h"

#include <QElapsedTimer>
#include <QHash>

ReceiptKeyReader::ReceiptKeyReader()
    : m_query(std::make_unique<DbQuery>(ShareDM1->ShareConn)) {}

ReceiptKeyReader::~ReceiptKeyReader() = default;

bool ReceiptKeyReader::open(const QString &condition) {
    try {
        m_query->open(SelectStatement(QStringLiteral("ss_sale"), QStringLiteral("saleid"),
                                      QStringLiteral("saleid desc"), QStringLiteral(" and ") + condition));
        return true;
    } catch (const std::exception &) {
        m_query->close();
        return false;
    }
}

bool ReceiptKeyReader::atEnd() const {
    return !m_query->isOpen() || m_query->eof();
}

void ReceiptKeyReader::close() {
    m_query->close();
}

std::vector<qint64> ReceiptKeyReader::read(int maxRows, int budgetMs) {
    std::vector<qint64> keys;
    // A reader that is already at its end, or was never opened, closes and returns no keys on
    // every further call.
    if (atEnd()) {
        close();
        return keys;
    }
    QElapsedTimer clock;
    clock.start();
    // The clock test fires when the count reaches 256, 512 and so on. With maxRows 1000 and
    // budgetMs 50, a read that has taken 60 ms by key 256 returns those 256 keys.
    while (!m_query->eof() && static_cast<int>(keys.size()) < maxRows) {
        keys.push_back(m_query->integerAt(0));
        m_query->next();
        // Looking at the clock every 256 rows costs nothing measurable.
        if (budgetMs > 0 && (keys.size() & 255) == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    if (m_query->eof())
        close();
    return keys;
}

ReceiptPages::ReceiptPages(const QString &condition)
    : m_condition(condition) {}

ReceiptPages::~ReceiptPages() = default;

std::vector<ListRow> ReceiptPages::rowsOf(const std::vector<qint64> &keys) {
    std::vector<ListRow> rows(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        rows[i].hidden = {QString(), QString::number(keys[i])};
    if (keys.empty())
        return rows;
    // Keys {42, 17} give the list "42,17" and the condition " and saleid in (42,17)".
    QString list;
    list.reserve(static_cast<qsizetype>(keys.size()) * 8);
    for (const qint64 key : keys) {
        if (!list.isEmpty())
            list += u',';
        list += QString::number(key);
    }
    ReceiptRowReader reader(ReceiptRowReader::Kind::Receipts);
    if (!reader.open(SelectStatement(QStringLiteral("ss_sale"), QStringLiteral("*"),
                                     QStringLiteral("saleid desc"),
                                     QStringLiteral(" and saleid in (") + list + u')')))
        return rows;
    // Rows are placed by key, not by result order, so each lands at the position its key had in
    // the request.
    QHash<qint64, size_t> place;
    place.reserve(static_cast<qsizetype>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        place.insert(keys[i], i);
    try {
        for (ListRow &row : reader.readAll()) {
            const auto at = place.constFind(row.hidden.value(ReceiptRowReader::HiddenSaleId).toLongLong());
            if (at != place.cend())
                rows[*at] = std::move(row);
        }
    } catch (const std::exception &) {
        // The rows not read show empty until they are read again.
    }
    return rows;
}

std::vector<QString> ReceiptPages::columnOf(int column, const std::vector<qint64> &keys) {
    std::vector<QString> texts(keys.size());
    if (keys.empty() || column < 0 || column >= ReceiptColumns.size())
        return texts;
    try {
        if (!m_cursor)
            m_cursor = std::make_unique<DbQuery>(ShareDM1->ShareConn);
        DbQuery &cursor = *m_cursor;
        // The cursor goes on only when it still reads the same column and stands on the first key
        // asked for, that is, right after the rows the previous call consumed.
        const bool goesOn = m_cursorColumn == column && cursor.isOpen() && !cursor.eof() &&
                            cursor.integerAt(0) == keys.front();
        if (!goesOn) {
            m_cursorColumn = column;
            cursor.open(SelectStatement(
                QStringLiteral("ss_sale"), QStringLiteral("saleid,") + ReceiptColumns[column].field,
                QStringLiteral("saleid desc"), QStringLiteral(" and ") + m_condition));
        }
        // The keys come in the statement's order: each row is the next key's, unless the
        // receipts changed since the keys were read; then the rest are found by key.
        size_t next = 0;
        for (; next < keys.size() && !cursor.eof() && cursor.integerAt(0) == keys[next]; cursor.next())
            texts[next++] = cursor.textAt(1);
        if (next < keys.size() && !cursor.eof()) {
            QHash<qint64, size_t> place;
            for (size_t i = next; i < keys.size(); ++i)
                place.insert(keys[i], i);
            // Scans forward only, until every remaining key is found; keys never met keep an empty
            // text.
            for (; !cursor.eof() && !place.isEmpty(); cursor.next()) {
                const auto at = place.constFind(cursor.integerAt(0));
                if (at == place.cend())
                    continue;
                texts[*at] = cursor.textAt(1);
                place.erase(at);
            }
            m_cursorColumn = -1; // no longer in step with the keys
        }
    } catch (const std::exception &) {
        if (m_cursor)
            m_cursor->close();
        // Forces a fresh statement on the next call after any error.
        m_cursorColumn = -1;
    }
    return texts;
}
