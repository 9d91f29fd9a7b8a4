#pragma once

#include "queries/SummaryBars.h"

#include <QFontMetricsF>
#include <QList>
#include <QRectF>
#include <QString>

// Where the summary chart puts its parts in a rectangle: the title on top, then one row per
// bar, largest first and "其他" last, each with its label on the left, its bar and its amount
// just past the bar. The scale is set by the named bars alone, so that a "其他" far larger
// than them cannot squeeze them to nothing: a bar longer than the scale is cut at the end of
// the bar area and drawn broken, its amount still written out in full.
struct SummaryChartRow {
    QString label;      // elided to the label column
    QString amountText; // the amount as a general number
    QRectF labelRect;
    QRectF bar;
    QRectF amountRect;
    bool other = false;  // the "其他" row
    bool broken = false; // cut at the end of the bar area
    bool negative = false;
};

struct SummaryChartLayout {
    QRectF titleRect;
    QRectF barArea; // where bars may reach, left and right
    double zeroX = 0;
    QList<SummaryChartRow> rows;
};

SummaryChartLayout LayoutSummaryChart(const QList<SummaryBar> &bars, const QRectF &area,
                                      const QFontMetricsF &metrics);
