#pragma once

#include "queries/ReportStatements.h"
#include "ui/list/ListModel.h"

#include <vector>

// The rows of the receipt reports, read on the shared read query: one list row per result row
// (its cells as plain text, its key as the hidden value) and, when there is any, the totals row
// last. A statement that fails, at the start or halfway, ends the reading without a word: the
// rows read so far stay, with their totals.

// A summary: the cells of SummaryFields(), the group key hidden; 数量 and 金额 summed.
std::vector<ListRow> ReadSummaryRows(SummaryType type, const QString &condition);

// The detail list: the twenty columns, the receipt key (b.saleid) hidden; 数量 and 金额 summed,
// "-" under every other column, 单价 included.
std::vector<ListRow> ReadDetailRows(const QString &condition);
