/*
 * Computes where each part of the summary chart goes inside a rectangle, measuring texts with the
 * given font metrics and returning plain rectangles and texts for a painter; nothing is drawn here
 * and no state survives a call. LayoutSummaryChart first sets the title band, then sizes the label
 * and amount columns, then fixes one horizontal scale from the named bars, and finally stacks one
 * equal-height row per bar below the title.
 */
#include "queries/SummaryChartLayout.h"

#include "data/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Margin = 8;
constexpr double Gap = 6;
constexpr double MaxBarThickness = 26;

} // namespace

SummaryChartLayout LayoutSummaryChart(const QList<SummaryBar> &bars, const QRectF &area,
                                      const QFontMetricsF &metrics) {
    SummaryChartLayout layout;
    // The same margin is taken off all four sides; every column and row below is measured inside
    // this rectangle.
    const QRectF inner = area.adjusted(Margin, Margin, -Margin, -Margin);
    layout.titleRect = QRectF(inner.left(), inner.top(), inner.width(), metrics.height() * 1.8);
    if (bars.isEmpty())
        return layout;

    // The columns: labels as wide as the widest (at most two fifths of the width), amounts as
    // wide as the widest amount, the bars in between.
    double labelWidth = 0;
    double amountWidth = 0;
    for (const SummaryBar &bar : bars) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(bar.label));
        amountWidth = std::max(amountWidth, metrics.horizontalAdvance(GeneralNumberText(bar.amount)));
    }
    // The label column is at most 40% of the inner width: with 500 wide, labels get at most 200
    // and longer ones are elided when the rows are built.
    labelWidth = std::min(labelWidth, inner.width() * 0.4);
    const double barLeft = inner.left() + labelWidth + Gap;
    // The bars keep at least one unit of width even when long amounts leave no room between the
    // two columns.
    const double barRight = std::max(barLeft + 1, inner.right() - amountWidth - Gap);
    layout.barArea = QRectF(barLeft, layout.titleRect.bottom(), barRight - barLeft,
                            inner.bottom() - layout.titleRect.bottom());

    // The scale: the named bars only ("其他" follows them when there are more groups).
    const qsizetype named = std::min<qsizetype>(bars.size(), SummaryTopBars);
    // Both ends start at zero, so the zero line always lies inside the bar area: with all amounts
    // positive, low stays 0 and zeroX equals barLeft.
    double high = 0;
    double low = 0;
    for (qsizetype i = 0; i < named; ++i) {
        high = std::max(high, bars.at(i).amount);
        low = std::min(low, bars.at(i).amount);
    }
    double span = high - low;
    // All named amounts zero gives a span of 0; 1 keeps the division below finite.
    if (span <= 0)
        span = 1;
    const double perUnit = layout.barArea.width() / span;
    // Example: low -50, high 150 and a bar area 400 wide give perUnit 2 and zeroX 100 to the right
    // of barLeft, so a bar of -50 spans the left 100 units.
    layout.zeroX = barLeft - low * perUnit;

    const double rowHeight = layout.barArea.height() / static_cast<double>(bars.size());
    // Bars take 65% of their row, but never more than 26 however tall the rows are.
    const double thickness = std::min(MaxBarThickness, rowHeight * 0.65);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const SummaryBar &bar = bars.at(i);
        SummaryChartRow row;
        row.other = i >= named;
        row.negative = bar.amount < 0;
        row.amountText = GeneralNumberText(bar.amount);
        row.label = metrics.elidedText(bar.label, Qt::ElideRight, labelWidth);
        const double top = layout.barArea.top() + static_cast<double>(i) * rowHeight;
        const double middle = top + rowHeight / 2;
        row.labelRect = QRectF(inner.left(), top, labelWidth, rowHeight);
        double from = layout.zeroX;
        double to = layout.zeroX + bar.amount * perUnit;
        // Beyond the scale by more than rounding: cut at the end of the bars' room.
        row.broken = to > barRight + 0.5 || to < barLeft - 0.5;
        to = std::clamp(to, barLeft, barRight);
        // A negative bar runs left from the zero line; swapping keeps the rectangle's width
        // non-negative.
        if (to < from)
            std::swap(from, to);
        row.bar = QRectF(from, middle - thickness / 2, to - from, thickness);
        // The amount text starts just past the bar's right end, or past the zero line for a
        // negative bar, whose right end is the zero line itself.
        const double textLeft = std::max(row.bar.right(), layout.zeroX) + Gap / 2;
        row.amountRect = QRectF(textLeft, top, std::max(0.0, inner.right() - textLeft), rowHeight);
        layout.rows.append(row);
    }
    return layout;
}
