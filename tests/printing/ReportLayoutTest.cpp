// Layout of a report on its data: band order, page breaks, the rows-per-page filling of the
// receipt template, bands that grow with their text, and the values the memos show.
#include "FixedTextMeasurer.h"
#include "ReceiptSamples.h"

#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"
#include "printing/report/ReportLayout.h"

#include <QBuffer>
#include <QImage>

#include <QTest>
#include <cmath>

namespace {

// Used as the locale for every layout in this file; the formatted amounts below, such as
// ¥1,234.50, are checked against it.
const QLocale zhCN(QLocale::Chinese, QLocale::China);

// Lays out with the fixed-width measurer and the Chinese locale, so the expected positions and
// sizes do not depend on the fonts installed.
PreparedReport prepare(const Report &report, const QList<ReportDataSet> &data) {
    return PrepareReport(report, data, FixedTextMeasurer(), zhCN);
}

// A sheet as letters, one per band: T title, D data row, C blank row, S summary, H/F page
// header and footer; sheets joined by "|".
QString shape(const PreparedReport &prepared) {
    // One string per sheet, with the letters in the order the bands were placed.
    QStringList sheets;
    for (const PreparedPage &page : prepared.pages) {
        QString letters;
        for (const PreparedBand &band : page.bands) {
            switch (band.kind) {
            case BandKind::ReportTitle:
                letters += u'T';
                break;
            case BandKind::DetailData:
                letters += u'D';
                break;
            case BandKind::Child:
                letters += u'C';
                break;
            case BandKind::ReportSummary:
                letters += u'S';
                break;
            case BandKind::PageHeader:
                letters += u'H';
                break;
            case BandKind::PageFooter:
                letters += u'F';
                break;
            // No expected shape in this file contains M; pageFilling and longTextsKeepRowsAndCells
            // skip master bands when checking positions.
            case BandKind::MasterData:
                letters += u'M';
                break;
            }
        }
        sheets << letters;
    }
    return sheets.join(u'|');
}

// Returns pointers into page.items, in page order. They are only valid while that page is alive,
// which is why callers keep the PreparedPage or PreparedReport in a local.
QList<const PreparedItem *> itemsOf(const PreparedPage &page, const QString &object) {
    QList<const PreparedItem *> out;
    for (const PreparedItem &item : page.items)
        if (item.object == object)
            out << &item;
    return out;
}

// Joins only Text items, one per line, so a wrapped memo comes back with newlines, and an object
// that printed nothing gives an empty string.
QString textOf(const PreparedPage &page, const QString &object) {
    QStringList lines;
    for (const PreparedItem *item : itemsOf(page, object))
        if (item->kind == PreparedItem::Kind::Text)
            lines << item->text;
    return lines.join(u'\n');
}

// Looks only at the first page, and needs an exact text match. Template memos are found by their
// data expression, and the empty name returned when none matches then finds no items.
QString objectWithText(const Report &report, const QString &text) {
    for (const ReportBand &band : report.pages.first().bands)
        for (const ReportObject &object : band.objects)
            if (const auto *memo = std::get_if<MemoObject>(&object); memo && memo->text == text)
                return memo->name;
    return {};
}

// Only the name, kind and height are set; the band has no objects and keeps every other default.
ReportBand plainBand(const QString &name, BandKind kind, int height) {
    ReportBand band;
    band.name = name;
    band.kind = kind;
    band.height = height;
    return band;
}

} // namespace

class ReportLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void pageFilling_data();
    void pageFilling();
    void rowsKeepTheirPlaceOnEveryPage();
    void titleStaysCentred_data();
    void titleStaysCentred();
    void longTextsKeepRowsAndCells_data();
    void longTextsKeepRowsAndCells();
    void shrinkingStepsDownToTheSmallestSize_data();
    void shrinkingStepsDownToTheSmallestSize();
    void growingStopsAtTheNextObject();
    void rowGrowsWithItsText();
    void bandTallerThanThePageEndsTheLayout();
    void pageHeadersAndFootersOnEverySheet();
    void memosShowTheirRowsValues();
    void missingDataSetPrintsNoRows();
    void invalidReportIsRefused();
    void rollPaperFollowsItsLines_data();
    void rollPaperFollowsItsLines();
    void rollPaperPrintsNoFillerRows();
    void rollPaperEndsWithItsFooter();
    void copiesRepeatEverySheetWithTheirLabels_data();
    void copiesRepeatEverySheetWithTheirLabels();
    void backgroundGoesToEverySheetAsNoItem();
};

void ReportLayoutTest::pageFilling_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<int>("paperHeight"); // millimetres
    QTest::addColumn<QString>("sheets");

    // The template's 100 mm paper holds the title, four rows and the summary exactly.
    QTest::newRow("0 lines, 4 per page") << 0 << 4 << 100 << "TS";
    // One line with four rows to a page: one data row, then three blank filler rows, so the sheet
    // always shows four rows.
    QTest::newRow("1 line, 4 per page") << 1 << 4 << 100 << "TDCCCS";
    QTest::newRow("4 lines, 4 per page") << 4 << 4 << 100 << "TDDDDS";
    // The first sheet is full after four rows and has no room for the summary. The second sheet
    // takes the fifth row, three fillers and the summary.
    QTest::newRow("5 lines, 4 per page") << 5 << 4 << 100 << "TDDDD|DCCCS";
    QTest::newRow("8 lines, 4 per page") << 8 << 4 << 100 << "TDDDD|DDDDS";
    QTest::newRow("9 lines, 4 per page") << 9 << 4 << 100 << "TDDDD|DDDD|DCCCS";
    QTest::newRow("0 lines, 3 per page") << 0 << 3 << 100 << "TS";
    QTest::newRow("1 line, 3 per page") << 1 << 3 << 100 << "TDCCS";
    QTest::newRow("3 lines, 3 per page") << 3 << 3 << 100 << "TDDDS";
    QTest::newRow("4 lines, 3 per page") << 4 << 3 << 100 << "TDDD|DCCS";
    QTest::newRow("7 lines, 3 per page") << 7 << 3 << 100 << "TDDD|DDD|DCCS";
    // Twelve rows need a taller paper...
    QTest::newRow("0 lines, 12 per page, A4") << 0 << 12 << 297 << "TS";
    QTest::newRow("5 lines, 12 per page, A4") << 5 << 12 << 297 << "TDDDDDCCCCCCCS";
    QTest::newRow("12 lines, 12 per page, A4") << 12 << 12 << 297 << "TDDDDDDDDDDDDS";
    QTest::newRow("13 lines, 12 per page, A4") << 13 << 12 << 297 << "TDDDDDDDDDDDD|DCCCCCCCCCCCS";
    QTest::newRow("25 lines, 12 per page, A4")
        << 25 << 12 << 297 << "TDDDDDDDDDDDD|DDDDDDDDDDDD|DCCCCCCCCCCCS";
    // ... on the template's paper rows that do not fit go on to the next sheet, and the count
    // of twelve goes on with them.
    QTest::newRow("5 lines, 12 per page, 100 mm") << 5 << 12 << 100 << "TDDDDDC|CCCCCCS";
    // The first two sheets hold six rows each, which ends the first twelve. The third sheet starts
    // a new count with one row and nine blanks. The last two blanks and the summary go on the
    // fourth.
    QTest::newRow("13 lines, 12 per page, 100 mm") << 13 << 12 << 100 << "TDDDDDD|DDDDDD|DCCCCCCCCC|CCS";
    // Without a count, rows run until the sheet is full: six fit below the title, and the
    // remaining three share the second sheet with the summary.
    QTest::newRow("no page filling") << 9 << 0 << 100 << "TDDDDDD|DDDS";
}

void ReportLayoutTest::pageFilling() {
    QFETCH(int, lines);
    QFETCH(int, rowsPerPage);
    QFETCH(int, paperHeight);
    QFETCH(QString, sheets);

    Report report = ReceiptSamples::loadTemplate();
    ReportPage &page = report.pages.first();
    page.paperHeight = MmToUnits(paperHeight);
    // The template's third band holds the detail rows; this sets its rows-per-page count.
    page.bands[2].rowsPerPage = rowsPerPage;
    const PreparedReport prepared = prepare(report, ReceiptSamples::dataSets(lines));
    QCOMPARE(shape(prepared), sheets);

    int row = 0;
    for (const PreparedPage &sheet : prepared.pages) {
        // 210 mm wide at 100 units to the millimetre, whatever paper height the row asks for.
        QCOMPARE(sheet.width, 21000);
        QCOMPARE(sheet.height, MmToUnits(paperHeight));
        int y = 1000; // bands follow one another from the top margin down
        for (const PreparedBand &band : sheet.bands) {
            // Master bands are not placed in the vertical flow checked here.
            if (band.kind == BandKind::MasterData)
                continue;
            QCOMPARE(band.rect.top, y);
            QCOMPARE(band.rect.left, 1000);
            // Each band starts where the previous one ended, so there are no gaps and no overlaps.
            y = band.rect.bottom();
            if (band.kind == BandKind::DetailData)
                QCOMPARE(band.row, row++);
        }
        // 1000 units, 10 mm, is the bottom margin.
        QVERIFY2(y <= sheet.height - 1000, "a band reaches into the bottom margin");
    }
    // Each data line is printed exactly once over all the sheets.
    QCOMPARE(row, lines);
}

void ReportLayoutTest::rowsKeepTheirPlaceOnEveryPage() {
    const Report report = ReceiptSamples::loadTemplate();
    const PreparedReport prepared = prepare(report, ReceiptSamples::dataSets(9));
    QCOMPARE(prepared.pages.size(), 3);

    // Every column's text sits at the same x and the same height within its row, on every row
    // of every page; rows are exactly 8.0 mm apart.
    QMap<QString, QPair<int, int>> place; // object -> (x, baseline within the row)
    int rows = 0;
    for (const PreparedPage &page : prepared.pages) {
        int lastTop = -1;
        for (const PreparedBand &band : page.bands) {
            // Only the row bands count here; blank filler rows are included so the 800-unit
            // spacing is checked through them.
            if (band.kind != BandKind::DetailData && band.kind != BandKind::Child)
                continue;
            QCOMPARE(band.rect.height, 800);
            if (lastTop >= 0)
                QCOMPARE(band.rect.top - lastTop, 800);
            lastTop = band.rect.top;
            if (band.kind == BandKind::Child)
                continue;
            ++rows;
            // An item belongs to this row if its band name matches and its top lies inside the
            // row's rect, since every row is placed under the same band name.
            for (const PreparedItem &item : page.items) {
                if (item.kind != PreparedItem::Kind::Text || item.band != band.name ||
                    item.rect.top < band.rect.top || item.rect.top >= band.rect.bottom())
                    continue;
                // The x is absolute, but the baseline is taken relative to the row's top, so every
                // row must give the same pair.
                const QPair<int, int> at{item.rect.left, item.baseline - band.rect.top};
                if (!place.contains(item.object))
                    place.insert(item.object, at);
                QCOMPARE(at, place.value(item.object));
            }
        }
    }
    QCOMPARE(rows, 9);
    QCOMPARE(place.size(), 8); // name, unit, quantity, price and the four digits 31.25 fills
}

void ReportLayoutTest::titleStaysCentred_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<double>("size");
    QTest::newRow("short") << "星河" << 16.0;
    // An empty company leaves just 收据, which must still be centred at the same size.
    QTest::newRow("empty") << "" << 16.0;
    // 42 characters: one line of 10 pt fills the 150 mm between the logo box and its mirror.
    QTest::newRow("long") << ReceiptSamples::longCompanyName() << 10.0;
}

void ReportLayoutTest::titleStaysCentred() {
    QFETCH(QString, company);
    QFETCH(double, size);
    Report report = ReceiptSamples::loadTemplate();
    MemoObject *title = report.findMemo("Title");
    title->text = company + QStringLiteral("收据");
    const PreparedPage page = prepare(report, ReceiptSamples::dataSets(1)).pages.first();
    const QList<const PreparedItem *> items = itemsOf(page, "Title");
    QCOMPARE(items.size(), 1); // a long title shrinks; it never wraps into the rows below
    // The left margin of 1000 plus half the 19000-unit band width gives a centre of 10500.
    const int centre = 1000 + 19000 / 2;
    for (const PreparedItem *item : items) {
        // The item's midpoint may be off the centre by at most 1 unit of rounding.
        QVERIFY2(qAbs(item->rect.left + item->rect.width / 2.0 - centre) <= 1, qPrintable(item->text));
        QVERIFY(item->rect.left >= 1000 + 2000 && item->rect.right() <= 20000 - 2000); // clear of the logo
        QVERIFY(item->rect.bottom() <= 1000 + 900); // above the receipt number's row
        QCOMPARE(item->font.pointSize, size);
    }
    // The title sits 170 units below the top margin, whatever its size.
    QCOMPARE(items.first()->rect.top, 1000 + 170);
    QStringList text;
    for (const PreparedItem *item : items)
        text << item->text;
    // Joining the item texts must give the whole title back, so nothing is cut off.
    QCOMPARE(text.join(QString()), company + QStringLiteral("收据"));
}

void ReportLayoutTest::longTextsKeepRowsAndCells_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("sheets");
    // Long texts give the same sheets as ordinary data, so no row or band grows.
    QTest::newRow("1 line") << 1 << "TDCCCS";
    QTest::newRow("4 lines") << 4 << "TDDDDS";
    QTest::newRow("5 lines") << 5 << "TDDDD|DCCCS";
    QTest::newRow("9 lines") << 9 << "TDDDD|DDDD|DCCCS";
}

void ReportLayoutTest::longTextsKeepRowsAndCells() {
    QFETCH(int, lines);
    QFETCH(QString, sheets);
    Report report = ReceiptSamples::loadTemplate();
    report.findMemo("Title")->text = ReceiptSamples::longCompanyName() + QStringLiteral("收据");
    const QList<ReportDataSet> data = ReceiptSamples::longTexts(lines);
    const PreparedReport prepared = prepare(report, data);
    QCOMPARE(shape(prepared), sheets);
    for (const PreparedPage &page : prepared.pages) {
        int y = 1000;
        for (const PreparedBand &band : page.bands) {
            if (band.kind == BandKind::MasterData)
                continue;
            QCOMPARE(band.rect.top, y);
            y = band.rect.bottom();
            if (band.kind == BandKind::DetailData || band.kind == BandKind::Child)
                QCOMPARE(band.rect.height, 800);
        }
    }
    // Lists every text that is drawn outside its cell; the list is shown as the failure message.
    const QStringList outside = ReceiptSamples::textsOutsideTheirCells(report, prepared);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));

    // A 20-character name shrinks until it fits whole; the unit is cut at its column.
    const QString nameMemo = objectWithText(report, "[frxDBDataset2.\"名称\"]");
    const QString unitMemo = objectWithText(report, "[frxDBDataset2.\"单位\"]");
    QStringList names;
    for (const PreparedPage &page : prepared.pages)
        for (const PreparedItem *item : itemsOf(page, nameMemo)) {
            names << item->text;
            QCOMPARE(item->font.pointSize, 7.0); // 20 em in 51 mm
        }
    QStringList expected;
    // Column 1 of the detail rows is the goods name; every name must appear whole and in row
    // order.
    for (const QVariantList &row : data[1].rows)
        expected << row.at(1).toString();
    QCOMPARE(names, expected);
    const QList<const PreparedItem *> units = itemsOf(prepared.pages.first(), unitMemo);
    // The unit shrinks only down to 5 pt and is then cut at its column.
    QCOMPARE(units.first()->font.pointSize, 5.0);
    QCOMPARE(units.first()->text, QString("千克每立方米")); // six 5 pt characters in 11 mm
}

void ReportLayoutTest::shrinkingStepsDownToTheSmallestSize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("shown");
    // A 10 pt memo 40 mm wide inside its 0.5 mm gaps: 39 mm, eleven 10 pt characters.
    QTest::newRow("fits") << "一二三四五六七八九十" << true << 10.0 << "一二三四五六七八九十";
    // Twelve characters are one too many at 10 pt; one step down to 9 pt fits them all.
    QTest::newRow("one step") << "一二三四五六七八九十甲乙" << true << 9.0 << "一二三四五六七八九十甲乙";
    // Forty characters do not fit even at the 6 pt floor, so the text keeps 6 pt and is cut after
    // 18 characters.
    QTest::newRow("down to the smallest size, then cut")
        << QString("一二三四五六七八九十").repeated(4) << true << 6.0
        << QString("一二三四五六七八九十").repeated(2).left(18);
    // Without shrinking, the text keeps 10 pt and is cut after the eleventh character, the last
    // one that fits.
    QTest::newRow("no shrinking: cut at the box")
        << "一二三四五六七八九十甲乙" << false << 10.0 << "一二三四五六七八九十甲";
}

void ReportLayoutTest::shrinkingStepsDownToTheSmallestSize() {
    QFETCH(QString, text);
    QFETCH(bool, shrink);
    QFETCH(double, size);
    QFETCH(QString, shown);
    Report report;
    report.pages << ReportPage();
    ReportBand band = plainBand("ReportTitle1", BandKind::ReportTitle, 1000);
    MemoObject memo;
    memo.name = QStringLiteral("Memo1");
    // 40 mm wide and 6 mm high, placed 10 mm from the band's left.
    memo.rect = {1000, 0, 4000, 600};
    memo.text = text;
    memo.shrinkToFit = shrink;
    // The floor for shrinking: the memo never goes below 6 pt.
    memo.minFontSize = 6;
    band.objects << memo;
    report.pages[0].bands << band;
    // The memo has no data expressions, so no data sets are needed.
    const PreparedPage page = prepare(report, {}).pages.first();
    const QList<const PreparedItem *> items = itemsOf(page, "Memo1");
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->font.pointSize, size);
    QCOMPARE(items.first()->text, shown);
    // Whatever the size, the drawn text ends inside its clip.
    QVERIFY(items.first()->rect.right() <= items.first()->clip.right());
}

void ReportLayoutTest::growingStopsAtTheNextObject() {
    // A field that grows with its text stops at the rule to its right, and one with no
    // object beside it at the band's edge; from there it shrinks.
    Report report = ReceiptSamples::loadTemplate();
    QList<ReportDataSet> data = ReceiptSamples::longTexts(1);
    const PreparedPage page = prepare(report, data).pages.first();
    const auto box = [&](const char *field) {
        const QList<const PreparedItem *> items =
            itemsOf(page, objectWithText(report, QStringLiteral("[frxDBDataset1.\"%1\"]").arg(field)));
        // An empty rect if the field printed nothing, so the checks below fail instead of
        // crashing.
        return items.isEmpty() ? ReportRect{} : items.first()->clip;
    };
    QCOMPARE(box("大写人民币").right() - 1000, 10000); // the rule at 100.0 mm
    QCOMPARE(box("交款单位").right() - 1000, 19000);   // the band's edge
    QCOMPARE(box("单据编号").right() - 1000, 19000);
    QCOMPARE(box("主管").right() - 1000, 6850); // the label 会计:
    // Short texts keep to their own width.
    data = ReceiptSamples::dataSets(1);
    const PreparedPage plain = prepare(report, data).pages.first();
    const QList<const PreparedItem *> party =
        itemsOf(plain, objectWithText(report, "[frxDBDataset1.\"交款单位\"]"));
    QCOMPARE(party.first()->font.pointSize, 10.0);
    // A short value keeps 10 pt, and its clip is the width of its eight ems plus 100 units, the
    // 0.5 mm gap on each side.
    QCOMPARE(party.first()->clip.width, int(std::ceil(8 * FixedTextMeasurer::em(ReportFont{}))) + 100);
}

void ReportLayoutTest::rowGrowsWithItsText() {
    // A style whose rows may grow (the delivered one keeps them at 8.0 mm).
    Report report = ReceiptSamples::loadTemplate();
    // Both the band and its name memo must be allowed to grow for the row to get taller.
    report.pages[0].bands[2].canGrow = true;
    MemoObject *nameMemo = report.findMemo(objectWithText(report, "[frxDBDataset2.\"名称\"]"));
    nameMemo->canGrow = true;
    // Without shrinking, the long name wraps onto more lines instead of getting smaller.
    nameMemo->shrinkToFit = false;
    QList<ReportDataSet> data = ReceiptSamples::dataSets(2);
    // 40 characters in a 52 mm column of 10 pt text (14 to a line): three lines.
    data[1].rows[0][1] = QStringLiteral("超长商品名称").repeated(6).left(40);
    const PreparedReport prepared = prepare(report, data);
    QCOMPARE(shape(prepared), QString("TDDCC|S")); // the taller row pushes the summary over
    const PreparedPage &page = prepared.pages.first();

    // bands[0] is the title, so bands[1] is the first data row, the one with the long name.
    const PreparedBand &grown = page.bands[1];
    const PreparedBand &next = page.bands[2];
    const QString name = objectWithText(report, "[frxDBDataset2.\"名称\"]");
    QList<const PreparedItem *> lines;
    for (const PreparedItem *item : itemsOf(page, name))
        if (item->rect.top < grown.rect.bottom())
            lines << item;
    QCOMPARE(lines.size(), 3);
    for (const PreparedItem *item : lines)
        QVERIFY(item->rect.left >= 1100 && item->rect.right() <= 6300); // inside the name column
    QVERIFY(grown.rect.height >= lines.last()->rect.bottom() - grown.rect.top);
    QVERIFY(grown.rect.height > 800);
    // The next row starts right at the new bottom and keeps the standard 800 height.
    QCOMPARE(next.rect.top, grown.rect.bottom());
    QCOMPARE(next.rect.height, 800);
    // The row's rules follow: vertical ones to its new bottom, the bottom rule moved down.
    int verticals = 0;
    for (const PreparedItem &item : page.items) {
        if (item.kind != PreparedItem::Kind::Line || item.band != "DetailData1" ||
            item.rect.top < grown.rect.top || item.rect.top >= grown.rect.bottom())
            continue;
        // A rule of width 0 is vertical; it must run the full height of the grown row.
        if (item.rect.width == 0) {
            QCOMPARE(item.rect.top, grown.rect.top);
            QCOMPARE(item.rect.bottom(), grown.rect.bottom());
            ++verticals;
        } else {
            // A horizontal rule in this row must sit 20 units above the row's new bottom.
            QCOMPARE(item.rect.top, grown.rect.bottom() - 20);
        }
    }
    // All fourteen of the row's vertical rules are stretched.
    QCOMPARE(verticals, 14);
}

void ReportLayoutTest::bandTallerThanThePageEndsTheLayout() {
    Report report;
    ReportPage page;
    page.paperHeight = MmToUnits(100);
    // The 60 mm header and 60 mm footer together fill all 80 mm between the 10 mm margins on 100
    // mm paper.
    page.bands << plainBand("PageHeader1", BandKind::PageHeader, MmToUnits(60))
               << plainBand("PageFooter1", BandKind::PageFooter, MmToUnits(60));
    ReportBand rows = plainBand("DetailData1", BandKind::DetailData, MmToUnits(500));
    rows.dataSet = QStringLiteral("frxDBDataset2");
    page.bands << rows << plainBand("ReportSummary1", BandKind::ReportSummary, MmToUnits(300));
    report.pages << page;
    const PreparedReport prepared = prepare(report, ReceiptSamples::dataSets(3));
    // Each 500 mm row, and then the summary, is still placed once on a sheet of its own, between
    // the header and footer.
    QCOMPARE(shape(prepared), QString("HDF|HDF|HDF|HSF"));
    // The 10 mm top margin plus the 60 mm header gives 70 mm.
    QCOMPARE(prepared.pages[1].bands[1].rect.top, MmToUnits(70)); // right below the header
}

void ReportLayoutTest::pageHeadersAndFootersOnEverySheet() {
    Report report = ReceiptSamples::loadTemplate();
    ReportPage &page = report.pages.first();
    page.paperHeight = MmToUnits(297);
    ReportBand header = plainBand("PageHeader1", BandKind::PageHeader, 1000);
    MemoObject heading;
    heading.name = QStringLiteral("HeaderText");
    heading.rect = {0, 0, 5000, 500};
    heading.text = QStringLiteral("[frxDBDataset1.\"单据编号\"]");
    header.objects << heading;
    // The header goes first, so on sheets after the first, the sheet starts with it.
    page.bands.prepend(header);
    page.bands << plainBand("PageFooter1", BandKind::PageFooter, 500);
    const PreparedReport prepared = prepare(report, ReceiptSamples::dataSets(5));
    // Five rows at four to a page, with a header and footer on each of the two sheets.
    QCOMPARE(shape(prepared), QString("HTDDDDF|HDCCCSF"));
    for (const PreparedPage &sheet : prepared.pages) {
        QCOMPARE(sheet.bands.first().rect.top, 1000);
        // The footer is pinned to the bottom: 29700 minus the 1000 margin minus its 500 height.
        QCOMPARE(sheet.bands.last().rect.top, 29700 - 1000 - 500);
        // The header's master-data field is filled on every sheet, not only the first.
        QCOMPARE(textOf(sheet, "HeaderText"), QString("SK20240305001"));
    }
}

void ReportLayoutTest::memosShowTheirRowsValues() {
    const Report report = ReceiptSamples::loadTemplate();
    QList<ReportDataSet> data = ReceiptSamples::dataSets(3);
    // Column 17 is the quantity; 3.00 is shown as 3 below.
    data[1].rows[1][17] = QStringLiteral("3.00"); // quantity of the second line
    // An empty price prints no item at all, so the price column below has only two entries.
    data[1].rows[2][4] = QVariant();              // no unit price on the third line
    const PreparedPage page = prepare(report, data).pages.first();

    auto column = [&](const char *field) {
        QStringList values;
        const QString name = objectWithText(report, QStringLiteral("[frxDBDataset2.\"%1\"]").arg(field));
        for (const PreparedItem *item : itemsOf(page, name))
            values << item->text;
        return values;
    };
    QCOMPARE(column("名称"), QStringList({"商品1", "商品2", "商品3"}));
    QCOMPARE(column("数量"), QStringList({"2.5", "3", "2.5"}));
    QCOMPARE(column("单价"), QStringList({"12.50", "12.50"}));
    // The hundred-thousands digit prints nothing for an amount this small.
    QCOMPARE(column("十万"), QStringList());
    // The tens digit of 31.25 is 3 on every line.
    QCOMPARE(column("十"), QStringList({"3", "3", "3"}));
    // Formatted with the Chinese locale: a currency sign, thousands grouping and two decimals.
    QCOMPARE(textOf(page, objectWithText(report, "[frxDBDataset1.\"总金额\"]")), QString("¥1,234.50"));
    QCOMPARE(textOf(page, objectWithText(report, "[frxDBDataset1.\"大写人民币\"]")),
             QString("壹仟贰佰叁拾肆元伍角整"));
    QCOMPARE(textOf(page, objectWithText(report, "[frxDBDataset1.\"收款日期\"]")), QString("2024-03-05"));
    QCOMPARE(textOf(page, "Title"), QString("收据"));
}

void ReportLayoutTest::missingDataSetPrintsNoRows() {
    Report report = ReceiptSamples::loadTemplate();
    MemoObject unknown;
    unknown.name = QStringLiteral("Unknown");
    unknown.rect = {0, 0, 5000, 500};
    // The unknown data set and the unknown field both give empty text, so only the literal a, b
    // and c remain.
    unknown.text = QStringLiteral("a[frxDBDataset9.\"名称\"]b[frxDBDataset1.\"没有\"]c");
    report.pages[0].bands[0].objects << unknown;
    // Only the first data set is given, so the detail band has no rows and the layout is just
    // title and summary.
    const PreparedReport prepared = prepare(report, {ReceiptSamples::dataSets(3).first()});
    QCOMPARE(shape(prepared), QString("TS"));
    QCOMPARE(textOf(prepared.pages.first(), "Unknown"), QString("abc"));
}

void ReportLayoutTest::invalidReportIsRefused() {
    Report report = ReceiptSamples::loadTemplate();
    // A negative band height must make the layout throw ReportError.
    report.pages[0].bands[2].height = -1;
    QVERIFY_THROWS_EXCEPTION(ReportError, prepare(report, ReceiptSamples::dataSets(1)));
}

void ReportLayoutTest::rollPaperFollowsItsLines_data() {
    QTest::addColumn<int>("paperWidth"); // millimetres
    QTest::addColumn<int>("lines");

    for (int width : {80, 58})
        for (int lines : {0, 1, 30})
            QTest::addRow("%d mm, %d lines", width, lines) << width << lines;
}

void ReportLayoutTest::rollPaperFollowsItsLines() {
    QFETCH(int, paperWidth);
    QFETCH(int, lines);
    const Report report = LoadReportFile(ReceiptSamples::rollTemplatePath(paperWidth));
    const ReportPage &page = report.pages.first();
    QVERIFY(page.rollPaper);
    QCOMPARE(page.paperWidth, MmToUnits(paperWidth));
    // The band width is 72 mm on 80 mm paper and 48 mm on 58 mm paper.
    QCOMPARE(page.bandWidth(), MmToUnits(paperWidth == 80 ? 72 : 48));

    const PreparedReport prepared = prepare(report, ReceiptSamples::dataSets(lines));
    // A roll has no page breaks and no fillers: one sheet with one row per line, even for 0 or 30
    // lines.
    QCOMPARE(shape(prepared), u'T' + QString(lines, u'D') + u'S');
    const PreparedPage &sheet = prepared.pages.first();
    QCOMPARE(sheet.width, page.paperWidth);
    // Band after band without a gap, from the top margin; the sheet ends below the summary.
    int y = page.topMargin;
    for (const PreparedBand &band : sheet.bands) {
        QCOMPARE(band.rect.top, y);
        y = band.rect.bottom();
    }
    // The sheet is exactly as long as its bands plus the bottom margin.
    QCOMPARE(sheet.height, y + page.bottomMargin);
    const int title = report.findBand("ReportTitle1")->height;
    const int row = report.findBand("DetailData1")->height;
    const int summary = report.findBand("ReportSummary1")->height;
    QCOMPARE(sheet.height, page.topMargin + title + lines * row + summary + page.bottomMargin);
    // Every line shows its name over quantity x price = amount.
    QStringList names;
    for (int i = 1; i <= lines; ++i)
        names << QStringLiteral("商品%1").arg(i);
    auto column = [&sheet](const char *object) {
        QStringList texts;
        for (const PreparedItem *item : itemsOf(sheet, object))
            texts << item->text;
        return texts;
    };
    QCOMPARE(column("Memo6"), names);
    QCOMPARE(column("Memo7"), QStringList(lines, QStringLiteral("2.5 ×")));
    QCOMPARE(column("Memo8"), QStringList(lines, QStringLiteral("12.50 =")));
    QCOMPARE(column("Memo9"), QStringList(lines, QStringLiteral("31.25")));
    for (int i = 0; i < lines; ++i)
        QVERIFY(itemsOf(sheet, "Memo7").at(i)->rect.top > itemsOf(sheet, "Memo6").at(i)->rect.bottom() - 50);
    QCOMPARE(textOf(sheet, "Memo11"), QString("¥1,234.50"));
    // Names, numbers and signers too long for their boxes keep every band at its height.
    const PreparedReport crowded = prepare(report, ReceiptSamples::longTexts(lines));
    QCOMPARE(crowded.pages.size(), 1);
    QCOMPARE(crowded.pages[0].height, sheet.height);
    // Long names still take one line each, so the roll's length does not change.
    QCOMPARE(itemsOf(crowded.pages[0], "Memo6").size(), lines); // each name on its one line
}

void ReportLayoutTest::rollPaperPrintsNoFillerRows() {
    // The cut-sheet template on a roll: its four rows per page and blank rows no longer apply.
    Report report = ReceiptSamples::loadTemplate();
    report.pages[0].rollPaper = true;
    const PreparedReport prepared = prepare(report, ReceiptSamples::dataSets(9));
    // On a roll, all nine rows go on one sheet, with no fillers and no page breaks.
    QCOMPARE(shape(prepared), QString("TDDDDDDDDDS"));
    QVERIFY(prepared.pages[0].height > report.pages[0].paperHeight); // longer than the cut sheet
}

void ReportLayoutTest::rollPaperEndsWithItsFooter() {
    Report report = LoadReportFile(ReceiptSamples::rollTemplatePath(80));
    report.pages[0].bands << plainBand("PageFooter1", BandKind::PageFooter, 700);
    const PreparedPage sheet = prepare(report, ReceiptSamples::dataSets(2)).pages.first();
    // Wraps the single page into a report so shape can read it.
    QCOMPARE(shape({{sheet}}), QString("TDDSF"));
    const PreparedBand &summary = sheet.bands.at(sheet.bands.size() - 2);
    // On a roll, the footer follows the summary directly instead of being pinned to a page bottom.
    QCOMPARE(sheet.bands.last().rect.top, summary.rect.bottom());
    // The sheet ends after the 700-unit footer and the bottom margin.
    QCOMPARE(sheet.height, summary.rect.bottom() + 700 + report.pages[0].bottomMargin);
}

void ReportLayoutTest::copiesRepeatEverySheetWithTheirLabels_data() {
    QTest::addColumn<bool>("roll");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("sheets");

    QTest::newRow("3 copies of 1 line") << false << 1 << 3 << "TDCCCS|TDCCCS|TDCCCS";
    // Each copy repeats both of its sheets in full.
    QTest::newRow("3 copies of 5 lines") << false << 5 << 3 << "TDDDD|DCCCS|TDDDD|DCCCS|TDDDD|DCCCS";
    QTest::newRow("2 copies on a roll") << true << 2 << 2 << "TDDS|TDDS";
    QTest::newRow("1 copy") << false << 2 << 1 << "TDDCCS";
    QTest::newRow("5 copies") << true << 1 << 5 << "TDS|TDS|TDS|TDS|TDS";
}

void ReportLayoutTest::copiesRepeatEverySheetWithTheirLabels() {
    QFETCH(bool, roll);
    QFETCH(int, lines);
    QFETCH(int, copies);
    QFETCH(QString, sheets);
    Report report =
        roll ? LoadReportFile(ReceiptSamples::rollTemplatePath(80)) : ReceiptSamples::loadTemplate();
    ReportPage &page = report.pages.first();
    page.copies = copies;
    const QStringList labels = {"第一联：存根联", "第二联：客户联", "第三联：记账联", "第四联", "第五联"};
    // Only the first labels are used, one for each copy.
    page.copyLabels = labels.mid(0, copies);
    if (!roll) {
        MemoObject label;
        label.name = QStringLiteral("CopyLabel");
        label.rect = {15000, 0, 4000, 500};
        // [份数标签] is replaced by the copy's label, inside the literal brackets.
        label.text = QStringLiteral("（[份数标签]）");
        page.bands[0].objects << label;
    }
    const PreparedReport prepared = prepare(report, ReceiptSamples::dataSets(lines));
    QCOMPARE(shape(prepared), sheets);
    // Every copy has the same number of sheets, so integer division gives the sheets in one copy.
    const int perCopy = int(prepared.pages.size()) / copies;
    const QString labelObject = roll ? QStringLiteral("Memo18") : QStringLiteral("CopyLabel");
    for (int i = 0; i < prepared.pages.size(); ++i) {
        const PreparedPage &sheet = prepared.pages.at(i);
        const int copy = i / perCopy;
        if (i % perCopy != 0)
            continue;
        // The first sheet of every copy shows its label and starts again at the first line.
        QCOMPARE(textOf(sheet, labelObject), roll ? labels.at(copy) : "（" + labels.at(copy) + "）");
        // bands[0] is the title, so bands[1] is the first data row, which must be row 0 again in
        // each copy.
        QCOMPARE(sheet.bands.at(1).row, 0);
    }
}

void ReportLayoutTest::backgroundGoesToEverySheetAsNoItem() {
    Report report = ReceiptSamples::loadTemplate();
    ReportPage &page = report.pages.first();
    // A 40 by 20 image, saved as PNG bytes, that becomes the page background.
    QImage scan(40, 20, QImage::Format_RGB32);
    scan.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "PNG");
    page.backgroundImage = png;
    // A width of 0 is replaced by the paper width in the prepared sheets.
    page.backgroundRect = {-200, 300, 0, 9000};
    page.copies = 2;
    const PreparedReport prepared = prepare(report, ReceiptSamples::dataSets(5));
    // Five rows need two sheets, and two copies make four.
    QCOMPARE(prepared.pages.size(), 4);
    for (const PreparedPage &sheet : prepared.pages) {
        QCOMPARE(sheet.background.size(), QSize(40, 20));
        // A width of 0 is the paper's.
        QCOMPARE(sheet.backgroundRect, (ReportRect{-200, 300, page.paperWidth, 9000}));
        // The background is kept in the page's own fields and never becomes a Picture item.
        for (const PreparedItem &item : sheet.items)
            QVERIFY(item.kind != PreparedItem::Kind::Picture);
    }
    // A page without a background, or with data that is no picture, has none.
    page.backgroundImage = "not a picture";
    // Bytes that do not load as an image leave the background null.
    QVERIFY(prepare(report, ReceiptSamples::dataSets(1)).pages.first().background.isNull());
}

QTEST_GUILESS_MAIN(ReportLayoutTest)
#include "ReportLayoutTest.moc"
