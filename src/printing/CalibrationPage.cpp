/*
 * Produces a calibration sheet by laying out two reports and merging their first pages. The first
 * layout is the style itself, fed data sets whose values are their own field names. The second is
 * a generated grid report on the style's paper size. The style's items are copied onto the grid
 * page, and each text item's clip rectangle gets a red outline, drawn at most once per distinct
 * clip.
 */
#include "printing/CalibrationPage.h"

#include "printing/report/ReportLayout.h"
#include "printing/report/ReportUnits.h"

#include <QColor>

namespace {

const QColor FineRule(205, 225, 240);
const QColor FiveRule(140, 180, 215);
const QColor TenRule(40, 90, 160);
const QColor BoxOutline(220, 30, 30);

// Every field of every data set shows its own name; data bands get a page of rows.
QList<ReportDataSet> namedFields(const Report &style, const QList<ReportDataSet> &dataSets) {
    QList<ReportDataSet> named;
    for (const ReportDataSet &data : dataSets) {
        ReportDataSet copy;
        copy.name = data.name;
        copy.fields = data.fields;
        QVariantList row;
        for (const QString &field : data.fields)
            row.append(field);
        int rows = 1;
        for (const ReportPage &page : style.pages)
            for (const ReportBand &band : page.bands)
                if (band.dataSet.compare(data.name, Qt::CaseInsensitive) == 0 && band.rowsPerPage > 0)
                    rows = qMax(rows, band.rowsPerPage);
        for (int i = 0; i < rows; ++i)
            copy.rows.append(row);
        named.append(copy);
    }
    return named;
}

LineObject rule(const QString &name, const ReportRect &rect, int mm) {
    LineObject line;
    line.name = name;
    line.rect = rect;
    // Multiples of 10 (0 included) get width 15 and TenRule, other multiples of 5 get width 8 and
    // FiveRule, and all other lines get width 4 and FineRule. For example, mm 25 gives 8 and
    // FiveRule.
    line.pen.width = mm % 10 == 0 ? 15 : mm % 5 == 0 ? 8 : 4;
    line.pen.color = mm % 10 == 0 ? TenRule : mm % 5 == 0 ? FiveRule : FineRule;
    return line;
}

MemoObject label(const QString &name, const QString &text, int left, int top, int width) {
    MemoObject memo;
    memo.name = name;
    memo.text = text;
    memo.allowExpressions = false;
    // The label is 300 units high and uses the fixed small Arial font, so that it fits beside the
    // rules.
    memo.rect = ReportRect{left, top, width, 300};
    memo.font.family = QStringLiteral("Arial");
    memo.font.pointSize = 6;
    memo.font.color = TenRule;
    memo.gapX = 20;
    return memo;
}

// The grid as a report of one band over the whole sheet, laid out like any other report.
Report gridReport(int width, int height, const QString &styleName) {
    ReportBand band;
    band.name = QStringLiteral("Grid");
    band.kind = BandKind::ReportTitle;
    band.height = height;
    // Rules are added while their position stays within the width, so a line falling exactly on
    // the paper edge is still drawn. Labels start at 10, because the mm > 0 check skips 0.
    for (int mm = 0; MmToUnits(mm) <= width; ++mm) {
        band.objects.append(rule(QStringLiteral("X%1").arg(mm), ReportRect{MmToUnits(mm), 0, 0, height}, mm));
        if (mm % 10 == 0 && mm > 0)
            band.objects.append(
                label(QStringLiteral("LabelX%1").arg(mm), QString::number(mm), MmToUnits(mm), 0, 800));
    }
    for (int mm = 0; MmToUnits(mm) <= height; ++mm) {
        band.objects.append(rule(QStringLiteral("Y%1").arg(mm), ReportRect{0, MmToUnits(mm), width, 0}, mm));
        if (mm % 10 == 0 && mm > 0)
            band.objects.append(
                label(QStringLiteral("LabelY%1").arg(mm), QString::number(mm), 0, MmToUnits(mm), 800));
    }
    // The caption sits 5 mm above the bottom edge and 12 mm in from each side. qMax keeps its
    // position and width from going negative on very small paper.
    MemoObject caption = label(QStringLiteral("Caption"), QStringLiteral("打印校准页：") + styleName,
                               MmToUnits(12), qMax(0, height - MmToUnits(5)), qMax(0, width - MmToUnits(24)));
    caption.font.pointSize = 8;
    caption.font.color = Qt::black;
    caption.rect.height = 400;
    band.objects.append(caption);

    ReportPage page;
    page.name = QStringLiteral("Calibration");
    page.paperWidth = width;
    page.paperHeight = height;
    // The margins are zero, so the grid starts at the paper's edge rather than inside a margin.
    page.leftMargin = page.topMargin = page.rightMargin = page.bottomMargin = 0;
    page.bands = {band};
    Report report;
    report.pages = {page};
    return report;
}

} // namespace

PreparedReport CalibrationPage(const Report &style, const QList<ReportDataSet> &dataSets,
                               const QString &styleName, const TextMeasurer &measurer) {
    const PreparedReport laidOut = PrepareReport(style, namedFields(style, dataSets), measurer);
    const ReportPage paper = style.pages.isEmpty() ? ReportPage() : style.pages.first();
    PreparedReport sheet =
        PrepareReport(gridReport(paper.paperWidth, paper.paperHeight, styleName), {}, measurer);
    // Only the first page of the grid is kept; any further pages are dropped.
    sheet.pages = sheet.pages.mid(0, 1);
    // When either layout produced no page, whatever grid page exists is returned without the
    // style's items.
    if (laidOut.pages.isEmpty() || sheet.pages.isEmpty())
        return sheet;
    PreparedPage &page = sheet.pages.first();
    const PreparedPage &first = laidOut.pages.first();
    QList<ReportRect> outlined;
    for (const PreparedItem &item : first.items) {
        page.items.append(item);
        // Only text items are outlined, and only once for each distinct clip. Two texts with the
        // same clip therefore get a single box.
        if (item.kind != PreparedItem::Kind::Text || outlined.contains(item.clip))
            continue;
        outlined.append(item.clip);
        PreparedItem box;
        box.kind = PreparedItem::Kind::Rectangle;
        box.band = item.band;
        box.object = item.object;
        box.rect = item.clip;
        box.pen.width = 10;
        box.pen.color = BoxOutline;
        page.items.append(box);
    }
    // The style's bands are appended after the grid band, so the page lists the bands of both
    // reports.
    page.bands.append(first.bands);
    return sheet;
}
