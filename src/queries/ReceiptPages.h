#pragma once

#include "ui/list/ListRowSource.h"

#include <QString>
#include <limits>
#include <memory>
#include <vector>

class DbQuery;

// The receipt query's list, paged: the keys of the receipts a condition selects, newest
// first, are read on a query object of their own, so that a long list can come in chunks
// behind its first screen; the list model reads the rows it shows and the texts of a column
// it sorts by through ReceiptPages.

class ReceiptKeyReader {
public:
    ReceiptKeyReader();
    ~ReceiptKeyReader();
    ReceiptKeyReader(const ReceiptKeyReader &) = delete;
    ReceiptKeyReader &operator=(const ReceiptKeyReader &) = delete;

    // Selects the keys of the receipts of the condition (after "where 1=1 and"); false
    // (nothing open) when the statement failed.
    bool open(const QString &condition);
    bool atEnd() const;
    // Up to maxRows further keys, stopping early once budgetMs have passed (0: no limit).
    // Closes the query after its last row.
    std::vector<qint64> read(int maxRows, int budgetMs = 0);
    std::vector<qint64> readAll() { return read(std::numeric_limits<int>::max()); }
    void close();

private:
    std::unique_ptr<DbQuery> m_query;
};

class ReceiptPages : public ListRowSource {
public:
    explicit ReceiptPages(const QString &condition);
    ~ReceiptPages() override;

    // Rows as ReceiptRowReader makes them; a receipt no longer there keeps only its key.
    std::vector<ListRow> rowsOf(const std::vector<qint64> &keys) override;
    // One pass over the condition's receipts in list order; the next call for the keys that
    // follow goes on where this one stopped.
    std::vector<QString> columnOf(int column, const std::vector<qint64> &keys) override;

private:
    QString m_condition;
    std::unique_ptr<DbQuery> m_cursor;
    int m_cursorColumn = -1;
};
