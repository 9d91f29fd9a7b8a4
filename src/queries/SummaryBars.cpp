/*
 * Turns the rows of a loaded summary into chart bars, and builds the chart's title from the
 * summary type and the period. Rows are read by position: the last cell is the amount and the
 * final row is the totals row.
 */
#include "queries/SummaryBars.h"

#include "data/NumberText.h"

#include <algorithm>

QList<SummaryBar> SummaryBars(SummaryType type, const std::vector<ListRow> &rows) {
    // The amount is the last of the type's columns.
    const int amountColumn = static_cast<int>(SummaryColumns(type).size()) - 1;
    // Every row but the totals row, which has no key.
    std::vector<SummaryBar> groups;
    groups.reserve(rows.size());
    // Writing the test as i + 1 < size skips the totals row, and an empty vector yields no bars
    // without underflow.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const ListRow &row = rows[i];
        QString label = row.cells.value(0);
        // Cell 1 holds the goods name; when it is empty, the code in cell 0 stays as the label.
        if (type == SummaryType::Goods && !row.cells.value(1).isEmpty())
            label = row.cells.value(1);
        if (label.isEmpty())
            label = QStringLiteral("（空）");
        // A cell that is not a number counts as 0.
        groups.push_back({label, row.cells.value(amountColumn).toDouble()});
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const SummaryBar &a, const SummaryBar &b) { return a.amount > b.amount; });
    QList<SummaryBar> bars;
    const size_t top = std::min<size_t>(groups.size(), SummaryTopBars);
    for (size_t i = 0; i < top; ++i)
        bars.append(groups[i]);
    // For example, 13 groups give 10 bars plus one "其他" bar holding the sum of the 3 smallest.
    if (groups.size() > top) {
        // Summed as the totals row sums: through the general number text at every step.
        double rest = 0;
        for (size_t i = top; i < groups.size(); ++i)
            rest = GeneralNumberText(rest + groups[i].amount).toDouble();
        bars.append({OtherBarLabel, rest});
    }
    return bars;
}

QString SummaryChartTitle(SummaryType type, const QDate &from, const QDate &to) {
    // If either date is invalid, the period reads "全部日期".
    const QString period = from.isValid() && to.isValid()
                               ? from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
                                     to.toString(QStringLiteral("yyyy-MM-dd"))
                               : QStringLiteral("全部日期");
    return SummaryTypeTexts.at(static_cast<int>(type)) + QStringLiteral("（") + period +
           QStringLiteral("）金额前%1名").arg(SummaryTopBars);
}
