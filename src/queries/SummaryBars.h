#pragma once

#include "queries/ReportStatements.h"
#include "ui/list/ListModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

// One bar of the summary chart: a group and its amount.
struct SummaryBar {
    QString label;
    double amount = 0;

    bool operator==(const SummaryBar &) const = default;
};

inline constexpr int SummaryTopBars = 10;
inline const QString OtherBarLabel = QStringLiteral("其他");

// The bars of a loaded summary (its rows as ReadSummaryRows gives them, the totals row last):
// the groups with the largest amounts, largest first (groups of equal amount in list order),
// at most SummaryTopBars of them, and one "其他" bar with the sum of all the other groups when
// there are more. A goods bar is labelled with the goods name, or its code when the catalogue
// has no name; a group without a name reads "（空）".
QList<SummaryBar> SummaryBars(SummaryType type, const std::vector<ListRow> &rows);

// The chart's title: the kind of summary, its period and what the bars show, as in
// "单位汇总（2026-12-01 至 2026-12-13）金额前10名". Without dates the period is "全部日期".
QString SummaryChartTitle(SummaryType type, const QDate &from, const QDate &to);
