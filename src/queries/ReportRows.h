#pragma once

#include "queries/ReportStatements.h"
#include "ui/TablePages.h"
#include "ui/list/ListModel.h"

#include <vector>

// The rows of the receipt reports, read on the shared read query: one list row per result row
// (its cells as plain text, its key as the hidden value) and, when there is any, the totals row
// last. A statement that fails, at the start or halfway, ends the reading with the message
// ReportReadFailedText and its reason; the rows read so far stay, but no totals row: a total
// of part of the rows would pass for the report's.
inline const QString ReportReadFailedText = QStringLiteral("查询失败！");

// A summary: the cells of SummaryFields(), the group key hidden; 数量 and 金额 summed.
std::vector<ListRow> ReadSummaryRows(SummaryType type, const QString &condition);

// The detail list: the twenty columns, the receipt key (b.saleid) hidden; 数量 and 金额 summed,
// "-" under every other column, 单价 included.
std::vector<ListRow> ReadDetailRows(const QString &condition);

// The detail list, paged: the keys of its lines (a.saledetailid) in list order, and the totals
// row, which follows them under TotalsKey when anything was read.
struct DetailKeys {
    std::vector<qint64> keys;
    ListRow totals;
};
DetailKeys ReadDetailKeys(const QString &condition);
TableListShape DetailListShape();

// The rows of the paged detail list: the lines as ReadDetailRows() makes them, and the totals.
class DetailPages : public TablePages {
public:
    static constexpr qint64 TotalsKey = -1;
    DetailPages(const QString &condition, ListRow totals);

    std::vector<ListRow> rowsOf(const std::vector<qint64> &keys) override;
    void columnOf(int column, const std::vector<qint64> &keys,
                  const std::function<void(size_t place, const QString &text)> &text) override;

private:
    ListRow m_totals;
};
