#pragma once

#include "data/DbQuery.h"
#include "ui/list/ListRowSource.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

// Up to maxRows further rows of an open query, each made by make(query), stopping early once
// budgetMs have passed (0: no limit). Closes the query after its last row.
template <class Row, class Make>
std::vector<Row> ReadChunk(DbQuery &query, int maxRows, int budgetMs, Make make) {
    std::vector<Row> rows;
    QElapsedTimer clock;
    clock.start();
    while (query.isOpen() && !query.eof() && static_cast<int>(rows.size()) < maxRows) {
        rows.push_back(make(query));
        query.next();
        // Looking at the clock every 64 rows costs nothing measurable.
        if (budgetMs > 0 && (rows.size() & 63) == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    if (!query.isOpen() || query.eof())
        query.close();
    return rows;
}

// A paged list whose rows are the rows of one table: what the list shows of the table, the
// keys its condition selects (read in chunks, in the list's order) and the source its model
// reads the rows in view and the texts of a sorted column through.
struct TableListShape {
    QString table;      // "ss_sale", or a join
    QString key;        // its integer key column: "saleid", "a.saledetailid"
    QString order;      // the list's order, ending in the key: "saleid desc"
    QStringList fields; // per list column, the field it shows
    // Per list column: its field is a column of the table with an index on it, so the engine
    // gives the rows in its order ("order by field, key") without sorting them.
    QList<bool> indexed;
    // The list row of the current row of a "select *" on the table.
    std::function<ListRow(const DbQuery &)> rowOf;
};

// The keys of the rows a condition selects, on a query object of its own on the shared
// connection, so that they can come in chunks while the shared queries serve everything else.
class TableKeyReader {
public:
    TableKeyReader();
    ~TableKeyReader();
    TableKeyReader(const TableKeyReader &) = delete;
    TableKeyReader &operator=(const TableKeyReader &) = delete;

    // Selects the keys (condition after "where 1=1 and"); false (nothing open) when the
    // statement failed.
    bool open(const TableListShape &shape, const QString &condition);
    bool atEnd() const;
    // Up to maxRows further keys, stopping early once budgetMs have passed (0: no limit).
    // Closes the query after its last row.
    std::vector<qint64> read(int maxRows, int budgetMs = 0);
    std::vector<qint64> readAll() { return read(std::numeric_limits<int>::max()); }
    void close();

private:
    std::unique_ptr<DbQuery> m_query;
};

class TablePages : public ListRowSource {
public:
    TablePages(TableListShape shape, const QString &condition);
    ~TablePages() override;

    // A row no longer in the table has no cells.
    std::vector<ListRow> rowsOf(const std::vector<qint64> &keys) override;
    // One pass over the condition's rows in list order; the next call for the keys that
    // follow goes on where this one stopped.
    void columnOf(int column, const std::vector<qint64> &keys,
                  const std::function<void(size_t place, const QString &text)> &text) override;
    // The condition's rows in the order of an indexed column.
    bool orderedColumnOf(int column,
                         const std::function<void(qint64 key, const QString &text)> &row) override;

private:
    TableListShape m_shape;
    QString m_condition;
    std::unique_ptr<DbQuery> m_cursor;
    int m_cursorColumn = -1;
};
