#pragma once

#include "printing/report/PreparedReport.h"
#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"
#include "printing/report/TextMeasurer.h"

#include <QList>
#include <QLocale>

#include <memory>

// The parts of a report that no data changes (texts and pictures bound to no data field, lines,
// boxes), kept from one layout to the next of the same report with the same measurer, so that
// a batch export lays out a style's fixed parts once and not on every receipt. Serves one Report
// object as long as it stays unchanged; a changed or another report needs a new one.
class FixedReportParts {
public:
    FixedReportParts();
    ~FixedReportParts();
    FixedReportParts(const FixedReportParts &) = delete;
    FixedReportParts &operator=(const FixedReportParts &) = delete;

    // How many objects are kept laid out.
    qsizetype keptObjects() const;

    struct Kept; // what is kept; only the layout knows it
    Kept &kept() const { return *m_kept; }

private:
    std::unique_ptr<Kept> m_kept;
};

// Lays a report out on its data: a function of the report, the data sets and the measurer
// alone. For each report page, in this order: the page headers at the top of every sheet, the
// report title on the first sheet, the data bands in the order of the file (each once per row
// of its data set, once when it names none, never when its data set is missing), the report
// summary after the last row, the page footers at the bottom of every sheet. A band that does
// not fit below the one before starts a new sheet; one taller than an empty sheet is placed
// anyway and cut at the paper's edge, so layout always ends.
//
// Page filling: a data band with rowsPerPage m > 0 starts a new sheet after every m rows when
// more rows follow, and completes the last sheet to m rows with its filler band. n rows give
// ceil(n / m) * m rows in all; none give none.
//
// Roll paper: the sheet holds everything, whatever its paper height: no page filling, the
// summary right after the last row, the page footers after it, and the sheet ends there plus
// the bottom margin. Copies: each page is laid out once per copy, its sheets one after the
// other, [份数标签] in a memo's text showing the copy's label. A page's background goes to each
// of its sheets, apart from what is drawn.
//
// Memos: a memo's text is drawn inside its box only. A memo that grows with its text
// (autoWidth across, canGrow down) grows up to the nearest object beside or below it in its
// band, else to the band's edge (canGrow in a growing band: to the paper's printable height);
// text that still does not fit is shrunk (shrinkToFit: the font made MemoShrinkStep points
// smaller at a time, down to minFontSize) and what does not fit then is cut off at the box.
// A band grows only when it and a memo in it can grow, so rows of fixed height stay so.
//
// Expressions read the current row of their data set: the row being printed, else the last
// row printed, else the first. Raises ReportError when the report breaks a rule of the model.
// With fixed, the report's fixed parts are taken from it where it has them and kept in it
// where not; the pages are the same as without.
PreparedReport PrepareReport(const Report &report, const QList<ReportDataSet> &dataSets,
                             const TextMeasurer &measurer, const QLocale &locale = QLocale(),
                             FixedReportParts *fixed = nullptr);

// What a memo (the index-th object of a page's band) puts on paper when its text reads `text`
// as it stands (no fields filled in): its fill, frames and text lines, wrapped, shrunk and cut
// to its box as printing does, in band coordinates. Its box is the one the file gives: it does
// not grow (how far depends on the values printed) and keeps its place in the band.
QList<PreparedItem> MemoItems(const ReportPage &page, int band, int index, const QString &text,
                              const TextMeasurer &measurer);
