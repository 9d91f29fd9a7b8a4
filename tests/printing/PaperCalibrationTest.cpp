// Paper calibration of pre-printed forms, on prepared pages: what the printer gets is the
// layout moved by exactly the calibration, and the calibration page shows the style's boxes on
// a millimetre grid.
#include "FixedTextMeasurer.h"
#include "ReceiptSamples.h"

#include "printing/CalibrationPage.h"
#include "printing/report/PaperCalibration.h"
#include "printing/report/ReportLayout.h"

#include <QSet>
#include <QTest>
#include <cmath>
#include <limits>

class PaperCalibrationTest : public QObject {
    Q_OBJECT

private slots:
    void offsetsShiftEveryPrimitiveExactly_data();
    void offsetsShiftEveryPrimitiveExactly();
    void scaleStretchesFromThePaperCornerAndKeepsBoxesMeeting();
    void storedValuesAreKeptInBounds_data();
    void storedValuesAreKeptInBounds();
    void calibrationPageOutlinesEveryBoxOnAMillimetreGrid();

private:
    // Lays out the delivered template with the sample data holding the given number of detail
    // lines, measuring text with FixedTextMeasurer.
    PreparedReport templatePages(int lines) {
        return PrepareReport(ReceiptSamples::loadTemplate(), ReceiptSamples::dataSets(lines),
                             FixedTextMeasurer());
    }
};

// The scales stay at 100, so only the offsets vary; -5000 and 5000 are the offset bounds also used
// in storedValuesAreKeptInBounds.
void PaperCalibrationTest::offsetsShiftEveryPrimitiveExactly_data() {
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("right and up") << 150 << -200;
    QTest::newRow("down only") << 0 << 325;
    QTest::newRow("largest offsets") << -5000 << 5000;
    QTest::newRow("none") << 0 << 0;
}

void PaperCalibrationTest::offsetsShiftEveryPrimitiveExactly() {
    QFETCH(int, dx);
    QFETCH(int, dy);
    const PreparedReport before = templatePages(5); // two pages, filled and blank rows
    QCOMPARE(before.pages.size(), 2);
    // The fields are offsetX, offsetY, scaleX and scaleY; a scale of 100 leaves sizes unchanged.
    const PreparedReport after = CalibratedForPaper(before, PaperCalibration{dx, dy, 100, 100});
    QCOMPARE(after.pages.size(), before.pages.size());
    int checked = 0;
    for (qsizetype p = 0; p < before.pages.size(); ++p) {
        const PreparedPage &a = before.pages.at(p);
        const PreparedPage &b = after.pages.at(p);
        QCOMPARE(b.width, a.width);
        QCOMPARE(b.height, a.height);
        // Calibration neither adds nor drops items or bands, so both lists can be compared index
        // by index.
        QCOMPARE(b.items.size(), a.items.size());
        QCOMPARE(b.bands.size(), a.bands.size());
        for (qsizetype i = 0; i < a.items.size(); ++i) {
            const PreparedItem &x = a.items.at(i);
            const PreparedItem &y = b.items.at(i);
            const QString what = x.band + "/" + x.object;
            // Both rect and clip move by the offsets, and their sizes stay the same.
            QVERIFY2(y.rect == (ReportRect{x.rect.left + dx, x.rect.top + dy, x.rect.width, x.rect.height}),
                     qPrintable(what));
            QVERIFY2(y.clip == (ReportRect{x.clip.left + dx, x.clip.top + dy, x.clip.width, x.clip.height}),
                     qPrintable(what));
            // The baseline only moves down or up, so only dy applies.
            QCOMPARE(y.baseline, x.baseline + dy);
            QCOMPARE(y.text, x.text);
            QCOMPARE(y.kind, x.kind);
            ++checked;
        }
        for (qsizetype i = 0; i < a.bands.size(); ++i)
            QCOMPARE(b.bands.at(i).rect,
                     (ReportRect{a.bands.at(i).rect.left + dx, a.bands.at(i).rect.top + dy,
                                 a.bands.at(i).rect.width, a.bands.at(i).rect.height}));
    }
    QVERIFY(checked > 100); // texts, rules and digit cells of both pages
}

void PaperCalibrationTest::scaleStretchesFromThePaperCornerAndKeepsBoxesMeeting() {
    const PreparedReport before = templatePages(4);
    // 100 across, no vertical offset, 98% across and 102% down.
    const PaperCalibration calibration{100, 0, 98, 102};
    const PreparedReport after = CalibratedForPaper(before, calibration);
    const PreparedPage &a = before.pages.first();
    const PreparedPage &b = after.pages.first();
    for (qsizetype i = 0; i < a.items.size(); ++i) {
        const ReportRect &x = a.items.at(i).rect;
        const ReportRect &y = b.items.at(i).rect;
        // Each edge is scaled from the paper corner and rounded on its own before the offset is
        // added; a left of 1000, for example, becomes 980 + 100 = 1080. Rounding edges rather than
        // widths is what keeps touching boxes touching.
        QCOMPARE(y.left, int(std::lround(x.left * 0.98)) + 100);
        QCOMPARE(y.top, int(std::lround(x.top * 1.02)));
        QCOMPARE(y.right(), int(std::lround(x.right() * 0.98)) + 100);
        QCOMPARE(y.bottom(), int(std::lround(x.bottom() * 1.02)));
    }
    // Rows that touched still touch: each detail band starts where the one above ended.
    QList<ReportRect> rows;
    for (const PreparedBand &band : b.bands)
        if (band.name == "DetailData1")
            rows << band.rect;
    // One detail band per data line, from templatePages(4).
    QCOMPARE(rows.size(), 4);
    for (qsizetype i = 1; i < rows.size(); ++i)
        QCOMPARE(rows.at(i).top, rows.at(i - 1).bottom());
}

// Stored offsets are in millimetres and stored scales in percent. Offsets are kept within ±5000
// hundredths (80 mm would be 8000) and scales within 50 to 150. A scale of zero or below, or NaN,
// falls back to 100, and a NaN offset falls back to 0.
void PaperCalibrationTest::storedValuesAreKeptInBounds_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("sx");
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("scale");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("ordinary") << 1.25 << 99.5 << 125 << 99.5;
    QTest::newRow("never stored") << 0.0 << 0.0 << 0 << 100.0;
    QTest::newRow("negative scale") << -3.0 << -10.0 << -300 << 100.0;
    QTest::newRow("beyond the bounds") << 80.0 << 400.0 << 5000 << 150.0;
    QTest::newRow("too small a scale") << -80.0 << 10.0 << -5000 << 50.0;
    QTest::newRow("not numbers") << nan << nan << 0 << 100.0;
}

void PaperCalibrationTest::storedValuesAreKeptInBounds() {
    QFETCH(double, x);
    QFETCH(double, sx);
    QFETCH(int, offset);
    QFETCH(double, scale);
    // The same values go in for both axes, so both axes must come out alike.
    const PaperCalibration c = PaperCalibration::fromStored(x, x, sx, sx);
    QCOMPARE(c.offsetX, offset);
    QCOMPARE(c.offsetY, offset);
    QCOMPARE(c.scaleX, scale);
    QCOMPARE(c.scaleY, scale);
}

void PaperCalibrationTest::calibrationPageOutlinesEveryBoxOnAMillimetreGrid() {
    const Report style = ReceiptSamples::loadTemplate();
    // Zero data lines: the sheet shows boxes and field names, not data.
    const PreparedReport sheet =
        CalibrationPage(style, ReceiptSamples::dataSets(0), QStringLiteral("收据"), FixedTextMeasurer());
    QCOMPARE(sheet.pages.size(), 1);
    const PreparedPage &page = sheet.pages.first();
    QCOMPARE(page.width, style.pages.first().paperWidth);
    QCOMPARE(page.height, style.pages.first().paperHeight);

    QSet<int> vertical, horizontal;
    QStringList labels;
    QList<ReportRect> outlines, boxes;
    QStringList fieldNames;
    // Grid lines and labels are picked out by the band name "Grid"; any other rectangle is an
    // outline, and any other text is a field name with its box in clip.
    for (const PreparedItem &item : page.items) {
        if (item.band == "Grid" && item.kind == PreparedItem::Kind::Line) {
            // Only lines spanning the whole page count as grid lines.
            if (item.rect.width == 0 && item.rect.height == page.height)
                vertical << item.rect.left;
            if (item.rect.height == 0 && item.rect.width == page.width)
                horizontal << item.rect.top;
        } else if (item.band == "Grid" && item.kind == PreparedItem::Kind::Text) {
            labels << item.text;
        } else if (item.kind == PreparedItem::Kind::Rectangle) {
            outlines << item.rect;
        } else if (item.kind == PreparedItem::Kind::Text) {
            boxes << item.clip;
            fieldNames << item.text;
        }
    }
    // One line per millimetre, each at mm * 100, from 0 to 210 mm across; 101 distinct tops down
    // the page.
    QCOMPARE(vertical.size(), 211); // 0 to 210 mm
    QCOMPARE(horizontal.size(), 101);
    for (int mm = 0; mm <= 210; ++mm)
        QVERIFY(vertical.contains(mm * 100));
    // Grid labels include these millimetre numbers.
    QVERIFY(labels.contains("200"));
    QVERIFY(labels.contains("90"));
    // Every text box of the style is outlined, and shows its field's name.
    QVERIFY(!boxes.isEmpty());
    // Each text box's clip rectangle must match some outline exactly.
    for (const ReportRect &box : boxes)
        QVERIFY(outlines.contains(box));
    QVERIFY(fieldNames.contains("单据编号"));
    QVERIFY(fieldNames.contains("交款单位"));
    // The detail band prints a page of rows (4 in the template).
    QCOMPARE(fieldNames.count("十万"), 4);
}

// The count of "十万" just above equals the four rows of one page of the detail band.
QTEST_MAIN(PaperCalibrationTest)
#include "PaperCalibrationTest.moc"
