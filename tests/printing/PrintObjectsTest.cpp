// The bar code, check box and rich-text objects: laid out on a receipt, printed to PDF and
// read back, kept in the report file.
#include "FixedTextMeasurer.h"
#include "ReceiptSamples.h"

#include "printing/report/BarcodeSymbol.h"
#include "printing/report/FontTextMeasurer.h"
#include "printing/report/PrintObjectLayout.h"
#include "printing/report/ReportDataCheck.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportOutput.h"
#include "printing/report/RichText.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Filled from the sample receipt's first data set; barcodesDecodeFromThePrintedPdf expects both
// codes built on it to decode as SK20240305001.
const QString ReceiptNumberField = QStringLiteral("[frxDBDataset1.\"单据编号\"]");
// Points at the goods lines' code field, whose printed value the tests set through
// receiptWithGoodsCodes.
const QString GoodsCodeField = QStringLiteral("[frxDBDataset2.\"编号\"]");
// A valid 13-digit EAN. Its first twelve digits give check digit 2: odd places 6+0+2+4+6+8=26,
// even places (9+1+3+5+7+9)×3=102, total 128, and (10−8)%10=2.
const QString GoodsCode = QStringLiteral("6901234567892");

// Sets only name, kind, text and rect. Every other barcode setting keeps the BarcodeObject
// default.
BarcodeObject barcode(const QString &name, BarcodeKind kind, const QString &text, const ReportRect &rect) {
    BarcodeObject b;
    b.name = name;
    b.kind = kind;
    b.text = text;
    b.rect = rect;
    return b;
}

// The template with one more summary band below the signatures, holding the given objects,
// and paper tall enough for it.
Report templateWith(const QList<ReportObject> &objects, int height = MmToUnits(32)) {
    // Each call loads a fresh copy of the template, so tests never share or alter one another's
    // report.
    Report report = ReceiptSamples::loadTemplate();
    ReportPage &page = report.pages[0];
    ReportBand band;
    band.name = QStringLiteral("CodesBand");
    band.kind = BandKind::ReportSummary;
    band.height = height;
    band.objects = objects;
    // Appended last, the band comes below every existing band of the first page.
    page.bands.append(band);
    // The paper grows by exactly the band's height so the receipt still fits on one page.
    // barcodesDecodeFromThePrintedPdf relies on that single page.
    page.paperHeight += height;
    return report;
}

// Takes the sample data sets for the given number of goods lines and puts the same code in the
// first column of every row of the second set.
QList<ReportDataSet> receiptWithGoodsCodes(int lines, const QString &code) {
    QList<ReportDataSet> data = ReceiptSamples::dataSets(lines);
    // The loop binds by reference so the overwritten cells stay in the returned list.
    for (QVariantList &row : data[1].rows)
        row[0] = code;
    return data;
}

// An invalid colour and point size 0 are the defaults for a run with no colour or size of its own.
// richTextRoundTrip checks that such a plain run prints in the page font.
RichTextRun runOf(const QString &text, bool bold = false, bool italic = false, bool underline = false,
                  const QColor &color = QColor(), double pointSize = 0) {
    return {text, bold, italic, underline, color, pointSize};
}

// Collects every item drawn for the named object, across all pages in page order. The list is
// empty when nothing matches.
QList<PreparedItem> itemsOf(const PreparedReport &prepared, const QString &object) {
    QList<PreparedItem> items;
    for (const PreparedPage &page : prepared.pages)
        for (const PreparedItem &item : page.items)
            if (item.object == object)
                items.append(item);
    return items;
}

// Keeps only Text items, in their order. Rectangles such as bars, frames and strokes are dropped.
QStringList textsOf(const QList<PreparedItem> &items) {
    QStringList texts;
    for (const PreparedItem &item : items)
        if (item.kind == PreparedItem::Kind::Text)
            texts.append(item.text);
    return texts;
}

// Returns only standard output; standard error is discarded.
QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    // After 60 seconds it gives up and returns a marker text, leaving *exitCode untouched. A
    // caller that seeds its status with -1 therefore sees a failure.
    if (!process.waitForFinished(60000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Every private slot is one test case. A slot ending in _data supplies the rows QTest runs through
// the slot of the same name without that suffix.
class PrintObjectsTest : public QObject {
    Q_OBJECT

private slots:
    void barcodesDecodeFromThePrintedPdf();
    void modulesAreWholeDotsWithQuietZone_data();
    void modulesAreWholeDotsWithQuietZone();
    void unprintableBarcodesPrintTheirReason_data();
    void unprintableBarcodesPrintTheirReason();
    void checkBoxTicksOnTrueValues_data();
    void checkBoxTicksOnTrueValues();
    void checkBoxMarks();
    void richTextRoundTrip();
    void richTextMarkupIsWhatQTextDocumentReads();
    void foreignMarkupShowsAsPlainText_data();
    void foreignMarkupShowsAsPlainText();
    void richTextShrinksAndClipsLikeAMemo();
    void newObjectsNeedVersion3();
    void fieldsOfNewObjectsAreChecked();
};

// A style's bar codes, check boxes and rich texts are checked against the receipt's data sets
// as its memos are.
void PrintObjectsTest::fieldsOfNewObjectsAreChecked() {
    // The check box refers to a data set the receipt lacks.
    CheckBoxObject box;
    box.name = QStringLiteral("Paid");
    box.expression = QStringLiteral("[frxDBDataset3.\"已付\"]");
    // The note names a field that is absent from a data set the receipt does have.
    RichTextObject note;
    note.name = QStringLiteral("Note");
    note.text = QStringLiteral("<b>[frxDBDataset1.\"单据号\"]</b>");
    // The QR code's data set name is also unknown.
    const BarcodeObject code = barcode(QStringLiteral("Qr"), BarcodeKind::QrCode,
                                       QStringLiteral("[Receipt.\"单据编号\"]"), {0, 0, 2000, 2000});
    const Report report = templateWith({box, note, code});
    const QList<ReportDataSet> data = ReceiptSamples::dataSets(1);
    // The note's data set exists, so only the two foreign set names are listed.
    QCOMPARE(UnknownDataSets(report, data), (QStringList{"frxDBDataset3", "Receipt"}));
    // A missing field is reported as set.field, without the brackets and quotes of the expression.
    QCOMPARE(UnknownFields(ReportObject(note), data), QStringList{"frxDBDataset1.单据号"});
    QCOMPARE(UnknownFields(ReportObject(box), data), QStringList{"frxDBDataset3.已付"});
    // An empty rect is enough here because only the fields are checked, not the layout.
    QVERIFY(UnknownFields(barcode(QStringLiteral("Ok"), BarcodeKind::Code128, ReceiptNumberField, {}), data)
                .isEmpty());
}

// The receipt's number as QR Code and Code 128 and a goods bar code as EAN-13, printed to PDF,
// rendered by poppler and read by zbar: exactly the texts printed.
void PrintObjectsTest::barcodesDecodeFromThePrintedPdf() {
    // findExecutable searches PATH. A missing tool fails the test rather than skipping it.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QVERIFY2(!pdftoppm.isEmpty() && !zbarimg.isEmpty(), "pdftoppm and zbarimg (scripts/install-deps.sh)");
    // Three boxes side by side: 5–33 mm, 40–110 mm and 120–170 mm across, all within the 32 mm
    // band.
    const Report report =
        templateWith({barcode(QStringLiteral("ReceiptQr"), BarcodeKind::QrCode, ReceiptNumberField,
                              {MmToUnits(5), MmToUnits(1), MmToUnits(28), MmToUnits(28)}),
                      barcode(QStringLiteral("ReceiptCode128"), BarcodeKind::Code128, ReceiptNumberField,
                              {MmToUnits(40), MmToUnits(4), MmToUnits(70), MmToUnits(15)}),
                      barcode(QStringLiteral("GoodsEan"), BarcodeKind::Ean13, GoodsCodeField,
                              {MmToUnits(120), MmToUnits(4), MmToUnits(50), MmToUnits(15)})});
    // A real font measurer is used because the texts are actually drawn into the PDF.
    const FontTextMeasurer measurer;
    // Both goods lines carry the same code, so the EAN-13 prints GoodsCode whichever row the
    // summary band reads.
    const PreparedReport prepared = PrepareReport(report, receiptWithGoodsCodes(2, GoodsCode), measurer);
    QCOMPARE(prepared.pages.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    WritePdf(prepared, pdf);
    int status = -1;
    // Renders every page at 300 dpi as greyscale PNG, with file names starting with "page". The
    // glob below finds them whatever suffix pdftoppm adds.
    run(pdftoppm,
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf,
         dir.filePath(QStringLiteral("page"))},
        &status);
    QCOMPARE(status, 0);
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    QCOMPARE(pages.size(), 1);
    // -Sdisable turns every symbology off and the three -S…enable options turn back on only those
    // printed. With -q and --raw, each decoded symbol is written as its bare text on one line.
    const QString decoded =
        run(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                      QStringLiteral("-Sqrcode.enable"), QStringLiteral("-Scode128.enable"),
                      QStringLiteral("-Sean13.enable"), dir.filePath(pages.first())});
    // Both lists are sorted because zbarimg's order is not fixed. Duplicates are kept, so the
    // receipt number must be read twice, once from the QR code and once from Code 128.
    QStringList texts = decoded.split(u'\n', Qt::SkipEmptyParts);
    texts.sort();
    QStringList expected{QStringLiteral("SK20240305001"), QStringLiteral("SK20240305001"), GoodsCode};
    expected.sort();
    QCOMPARE(texts, expected);
}

// The odd widths such as 1234, 5555 and 3333 force the module size to be rounded down to whole
// dots. The EAN rows cover a text without and with its check digit.
void PrintObjectsTest::modulesAreWholeDotsWithQuietZone_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("QR in 25.3 mm") << int(BarcodeKind::QrCode) << "SK20240305001" << 2530 << 2530;
    QTest::newRow("QR, Chinese, wide box") << int(BarcodeKind::QrCode) << "收据SK001" << 6000 << 2100;
    QTest::newRow("Data Matrix") << int(BarcodeKind::DataMatrix) << "SK20240305001" << 1234 << 1500;
    QTest::newRow("Code 128") << int(BarcodeKind::Code128) << "SK20240305001" << 5555 << 1000;
    QTest::newRow("EAN-13 of 12 digits") << int(BarcodeKind::Ean13) << "690123456789" << 3333 << 1200;
    QTest::newRow("EAN-13 of 13 digits") << int(BarcodeKind::Ean13) << "6901234567892" << 3333 << 1200;
}

// Every module is a whole number of 0.1 mm dots, the symbol lies on the dot grid of its box
// and keeps the quiet zone of its symbology inside the box.
void PrintObjectsTest::modulesAreWholeDotsWithQuietZone() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, height);
    // The box does not start at the origin, so grid alignment is checked relative to the box
    // rather than the page.
    const ReportRect box{1000, 500, width, height};
    const BarcodeSymbol symbol = EncodeBarcode(BarcodeKind(kind), QrErrorLevel::M, text);
    QVERIFY2(symbol.error.isEmpty(), qPrintable(symbol.error));
    const BarcodePlacement at = PlaceBarcode(symbol, box);
    QVERIFY2(at.error.isEmpty(), qPrintable(at.error));
    QCOMPARE(at.module % BarcodeDot, 0);
    QVERIFY(at.module >= MinBarcodeModule);
    // As large as the box allows: one dot more would not fit.
    const int across = symbol.columns + symbol.quietLeft + symbol.quietRight;
    const int down = symbol.rows + 2 * symbol.quietTopBottom;
    // With a module m that fits, the next size m+BarcodeDot must overflow the width. A 2D symbol
    // may instead overflow the height, while a linear code's height never limits its module.
    QVERIFY((at.module + BarcodeDot) * across > width ||
            (!symbol.linear && (at.module + BarcodeDot) * down > height));
    // The symbol's offset inside the box is a whole number of dots, so its bars fall on the
    // printer's dot grid.
    QCOMPARE((at.symbol.left - box.left) % BarcodeDot, 0);
    // Quiet zones are counted in modules, so the margin needed grows with the chosen module size.
    QVERIFY(at.symbol.left - box.left >= symbol.quietLeft * at.module);
    QVERIFY(box.right() - at.symbol.right() >= symbol.quietRight * at.module);
    if (!symbol.linear) {
        QVERIFY(at.symbol.top - box.top >= symbol.quietTopBottom * at.module);
        QVERIFY(box.bottom() - at.symbol.bottom() >= symbol.quietTopBottom * at.module);
    }
    BarcodeObject object = barcode(QStringLiteral("Code"), BarcodeKind(kind), text, box);
    const FixedTextMeasurer measurer;
    // Bars come out as Rectangle items. A linear code also gets exactly one Text item with its
    // human-readable text; a 2D code gets none.
    const QList<PreparedItem> items = BarcodeItems(object, text, box, measurer);
    QVERIFY(!items.isEmpty());
    QCOMPARE(textsOf(items).size(), symbol.linear ? 1 : 0);
    for (const PreparedItem &item : items) {
        if (item.kind == PreparedItem::Kind::Text) { // a linear code's text under its bars
            QVERIFY(symbol.linear);
            // A 12-character text gains the computed check digit. For example, 690123456789 prints
            // as 6901234567892. The Code 128 row's text has 13 characters, so it is unaffected.
            QCOMPARE(item.text, text.size() == 12 ? text + u'2' : text);
            // The text starts only below at least MinLinearBarHeight of bars.
            QVERIFY(item.rect.top >= at.symbol.top + MinLinearBarHeight);
            // The +1 allows for rounding at the right edge of the text.
            QVERIFY(item.rect.left >= at.symbol.left && item.rect.right() <= at.symbol.right() + 1);
            continue;
        }
        QCOMPARE(item.kind, PreparedItem::Kind::Rectangle);
        // Each bar starts a whole number of modules from the symbol's left edge and spans whole
        // modules.
        QCOMPARE((item.rect.left - at.symbol.left) % at.module, 0);
        QCOMPARE(item.rect.width % at.module, 0);
        QVERIFY(item.rect.left >= at.symbol.left && item.rect.right() <= at.symbol.right());
    }
}

// A reason is the kind's label, a full-width colon and the problem text. The widths make the two
// "too long" rows overflow their boxes, and the 15000-wide row shows that a box large enough still
// fails once the QR code's own capacity is exceeded.
void PrintObjectsTest::unprintableBarcodesPrintTheirReason_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("reason");
    QTest::newRow("letters in EAN-13")
        << int(BarcodeKind::Ean13) << "69012345678AB" << 5000 << "EAN-13：EAN-13只能是12或13位数字";
    QTest::newRow("wrong EAN-13 check digit")
        << int(BarcodeKind::Ean13) << "6901234567890" << 5000 << "EAN-13：EAN-13的校验位不对";
    QTest::newRow("Chinese in Code 128")
        << int(BarcodeKind::Code128) << "收据" << 5000 << "Code 128：Code 128只能编码英文字母、数字和符号";
    QTest::newRow("Code 128 too long for its box") << int(BarcodeKind::Code128) << QString(40, u'A') << 2000
                                                   << "Code 128：内容太长，框放不下（宽至少99.0毫米）";
    QTest::newRow("QR too long for its box") << int(BarcodeKind::QrCode) << QString(300, u'x') << 1500
                                             << "QR码：内容太长，框放不下（宽至少15.4毫米）";
    QTest::newRow("QR beyond the largest symbol")
        << int(BarcodeKind::QrCode) << QString(8000, u'9') << 15000 << "QR码：内容太长，QR码放不下";
    QTest::newRow("empty field") << int(BarcodeKind::QrCode) << "" << 1500 << "QR码：条码内容为空";
}

// A text that cannot be encoded or does not fit prints as the framed box with the reason,
// and the rest of the receipt prints as before.
void PrintObjectsTest::unprintableBarcodesPrintTheirReason() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, reason);
    // Height is capped at 25 mm so the box, placed 2 mm down, fits in the 30 mm band.
    const ReportRect rect{MmToUnits(5), MmToUnits(2), width, qMin(width, MmToUnits(25))};
    const Report report = templateWith(
        {barcode(QStringLiteral("Code"), BarcodeKind(kind), GoodsCodeField, rect)}, MmToUnits(30));
    const FixedTextMeasurer measurer;
    // The same receipt without the extra band, used as the expected text of everything else.
    const PreparedReport plain =
        PrepareReport(ReceiptSamples::loadTemplate(), ReceiptSamples::dataSets(2), measurer);
    // The text reaches the barcode through its field, so the problem is found while printing, not
    // when designing.
    const PreparedReport prepared = PrepareReport(report, receiptWithGoodsCodes(2, text), measurer);
    const QList<PreparedItem> items = itemsOf(prepared, QStringLiteral("Code"));
    // Exactly two items: the frame and the reason.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).kind, PreparedItem::Kind::Rectangle);
    // The frame is drawn with a pen and no fill.
    QVERIFY(items.at(0).pen.width > 0);
    QVERIFY(!items.at(0).fill.isValid());
    QCOMPARE(textsOf(items), QStringList{reason});
    // The reason is clipped to the frame, so a long reason cannot spill out of the box.
    QCOMPARE(items.at(1).clip, items.at(0).rect);
    // The receipt itself is all there.
    QStringList receiptTexts = textsOf(plain.pages.first().items);
    QStringList printed = textsOf(prepared.pages.first().items);
    // removeAll drops the reason. What remains must equal the plain receipt's texts in the same
    // order.
    printed.removeAll(reason);
    QCOMPARE(printed, receiptTexts);
    // The designer refuses the same text with the same reason.
    BarcodeObject object = barcode(QStringLiteral("Code"), BarcodeKind(kind), text, rect);
    // The designer builds its message from the same label and BarcodeProblem, so both paths show
    // identical wording.
    QCOMPARE(BarcodeKindLabel(object.kind) + QStringLiteral("：") + BarcodeProblem(object, text), reason);
}

// Ticked: any non-zero number, including -1 and 0.5, and any text that is not blank, a zero such
// as "0" or "0.00", or "False". Unticked: null, an unknown field and an empty expression. The
// constant 1 ticks with no field at all. "#" followed by the field gives the text "#0", which is
// not a zero text, so it ticks.
void PrintObjectsTest::checkBoxTicksOnTrueValues_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ticked");
    const QString field = QStringLiteral("[T.\"v\"]");
    QTest::newRow("yes") << field << QVariant(true) << true;
    QTest::newRow("no") << field << QVariant(false) << false;
    QTest::newRow("-1 (a stored yes)") << field << QVariant(-1) << true;
    QTest::newRow("0") << field << QVariant(0) << false;
    QTest::newRow("0.0") << field << QVariant(0.0) << false;
    QTest::newRow("0.5") << field << QVariant(0.5) << true;
    QTest::newRow("text") << field << QVariant(QStringLiteral("现金")) << true;
    QTest::newRow("empty text") << field << QVariant(QString()) << false;
    QTest::newRow("blanks") << field << QVariant(QStringLiteral("  ")) << false;
    QTest::newRow("text 0") << field << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("text 0.00") << field << QVariant(QStringLiteral("0.00")) << false;
    QTest::newRow("text false") << field << QVariant(QStringLiteral("False")) << false;
    QTest::newRow("null") << field << QVariant() << false;
    QTest::newRow("unknown field") << QStringLiteral("[T.\"w\"]") << QVariant(1) << false;
    QTest::newRow("fixed 1") << QStringLiteral("1") << QVariant() << true;
    QTest::newRow("fixed empty") << QString() << QVariant(1) << false;
    QTest::newRow("field in a text") << QStringLiteral("#") + field << QVariant(0) << true;
}

void PrintObjectsTest::checkBoxTicksOnTrueValues() {
    QFETCH(QString, expression);
    QFETCH(QVariant, value);
    QFETCH(bool, ticked);
    CheckBoxObject box;
    box.name = QStringLiteral("Paid");
    box.rect = {100, 100, 400, 400};
    box.expression = expression;
    const Report report = templateWith({box}, MmToUnits(6));
    // A single data set T with one column v and one row holding the row's value.
    const ReportDataSet data{QStringLiteral("T"), {QStringLiteral("v")}, {QVariantList{value}}, {}};
    const FixedTextMeasurer measurer;
    const QList<PreparedItem> items =
        itemsOf(PrepareReport(report, {data}, measurer), QStringLiteral("Paid"));
    QVERIFY(!items.isEmpty());
    QCOMPARE(items.first().kind, PreparedItem::Kind::Rectangle);
    // A ticked box is its frame plus two strokes; an unticked one is the frame alone.
    QCOMPARE(items.size(), ticked ? 3 : 1);
}

// A cross runs corner to corner, a tick is two strokes meeting low in the box.
void PrintObjectsTest::checkBoxMarks() {
    CheckBoxObject box;
    // A 1000×1000 box at the origin. The marks are inset by 200 on every side.
    box.rect = {0, 0, 1000, 1000};
    box.mark = CheckMark::Cross;
    const QList<PreparedItem> cross = CheckBoxItems(box, true, box.rect);
    QCOMPARE(cross.size(), 3);
    // A stroke is its start point plus a signed extent. {200,200,600,600} runs from the top-left
    // corner to the bottom-right one.
    QCOMPARE(cross.at(1).rect, (ReportRect{200, 200, 600, 600}));
    // A height of −600 makes the second stroke run from y 800 up to y 200, crossing the first.
    QCOMPARE(cross.at(2).rect, (ReportRect{200, 800, 600, -600}));
    box.mark = CheckMark::Tick;
    const QList<PreparedItem> tick = CheckBoxItems(box, true, box.rect);
    QCOMPARE(tick.size(), 3);
    // The first tick stroke goes down, and the second starts where the first ends and goes up.
    QCOMPARE(tick.at(1).rect.right(), tick.at(2).rect.left);
    QVERIFY(tick.at(1).rect.height > 0 && tick.at(2).rect.height < 0);
    // Unticked, only the frame is drawn, whatever the mark.
    QCOMPARE(CheckBoxItems(box, false, box.rect).size(), 1);
}

// Runs written as markup, kept in the file, loaded again: the same runs.
void PrintObjectsTest::richTextRoundTrip() {
    // Contains <, > and &, which the markup must escape and restore.
    const RichTextRun bold = runOf(QStringLiteral("合计 <含税> & "), true);
    const RichTextRun red = runOf(QStringLiteral("壹仟元整"), false, true, false, QColor(0xcc, 0, 0));
    // The trailing newline ends the line, and the seven-decimal size must survive the file
    // unchanged.
    const RichTextRun big = runOf(QStringLiteral("第二行\n"), false, false, true, QColor(), 14.1234567);
    // The field stays in the markup as written and is filled in only when printing.
    const RichTextRun plainRun = runOf(QStringLiteral("\"签名\" ") + ReceiptNumberField);
    const QList<RichTextRun> runs{bold, red, big, plainRun};
    RichTextObject richText;
    richText.name = QStringLiteral("Note");
    richText.rect = {0, 0, 8000, 2000};
    richText.text = RichTextMarkup(runs);
    richText.shrinkToFit = true;
    richText.minFontSize = 6.5;
    const Report report = templateWith({richText});
    // Writes the report and reads it back; the whole report must compare equal.
    const Report loaded = ReadReportXml(WriteReportXml(report));
    QCOMPARE(loaded, report);
    // get_if yields null unless the object found is a RichTextObject.
    const auto *kept = std::get_if<RichTextObject>(loaded.findObject(QStringLiteral("Note")));
    QVERIFY(kept);
    // Seeded true so the test sees ParseRichText set it to false for real markup.
    bool plain = true;
    QCOMPARE(ParseRichText(kept->text, &plain), runs);
    QVERIFY(!plain);

    // Printed: each run in its own format, the field filled in as text.
    const FixedTextMeasurer measurer;
    const QList<PreparedItem> items =
        itemsOf(PrepareReport(report, ReceiptSamples::dataSets(1), measurer), QStringLiteral("Note"));
    QStringList texts = textsOf(items);
    // The newline itself prints as no text. The field becomes the receipt number.
    QCOMPARE(texts.join(u'|'), QStringLiteral("合计 <含税> & |壹仟元整|第二行|\"签名\" SK20240305001"));
    QVERIFY(items.at(0).font.bold && !items.at(0).font.italic);
    QVERIFY(items.at(1).font.italic);
    QCOMPARE(items.at(1).font.color, QColor(0xcc, 0, 0));
    QVERIFY(items.at(2).font.underline);
    QCOMPARE(items.at(2).font.pointSize, 14.1234567);
    // A run with no formats of its own prints in exactly the page font.
    QCOMPARE(items.at(3).font, report.pages.first().font);
    QVERIFY(items.at(3).rect.top > items.at(2).rect.top); // after the line break
    // Runs 0 to 2 share the first line, so the 14-point run 2 must not shift its own baseline away
    // from run 0's.
    QCOMPARE(items.at(0).baseline, items.at(2).baseline); // runs of a line share the baseline
}

// What is stored reads in QTextDocument as the same formats.
void PrintObjectsTest::richTextMarkupIsWhatQTextDocumentReads() {
    // Each format appears alone once, then combined in the last run. Colour and size are set only
    // where a run needs them.
    const QList<RichTextRun> runs{runOf(QStringLiteral("粗"), true), runOf(QStringLiteral("斜"), false, true),
                                  runOf(QStringLiteral("线"), false, false, true),
                                  runOf(QStringLiteral("红"), false, false, false, QColor(0xff, 0, 0)),
                                  runOf(QStringLiteral("大"), true, false, false, QColor(0, 0x80, 0), 20)};
    QTextDocument document;
    document.setHtml(RichTextMarkup(runs));
    QList<RichTextRun> read;
    // Walks every fragment of every block. QTextDocument splits fragments where the character
    // format changes, so each run should come back as one fragment.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            RichTextRun r =
                runOf(it.fragment().text(), f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontUnderline());
            // Colour and size are read only when present, matching runOf's defaults for runs
            // without them.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                r.color = f.foreground().color();
            if (f.hasProperty(QTextFormat::FontPointSize))
                r.pointSize = f.fontPointSize();
            read.append(r);
        }
    QCOMPARE(read, runs);
}

// Each row is markup the parser must refuse: elements, attributes or styles outside its subset,
// broken nesting, entities it does not know, a lone bracket or a comment.
void PrintObjectsTest::foreignMarkupShowsAsPlainText_data() {
    QTest::addColumn<QString>("markup");
    QTest::newRow("script") << "<script>alert(1)</script>";
    QTest::newRow("picture from a file") << "<img src=\"file:///etc/passwd\"/>";
    QTest::newRow("style sheet") << "<style>b{color:red}</style><b>x</b>";
    QTest::newRow("event attribute") << "<b onclick=\"x()\">x</b>";
    QTest::newRow("other style") << "<span style=\"position:absolute\">x</span>";
    QTest::newRow("colour by name") << "<span style=\"color:red\">x</span>";
    QTest::newRow("size in pixels") << "<span style=\"font-size:12px\">x</span>";
    QTest::newRow("huge size") << "<span style=\"font-size:5000pt\">x</span>";
    QTest::newRow("unclosed") << "<b>x";
    QTest::newRow("crossed") << "<b><i>x</b></i>";
    QTest::newRow("stray close") << "x</b>";
    QTest::newRow("unknown entity") << "a &nbsp; b";
    QTest::newRow("control character entity") << "a&#1;b";
    QTest::newRow("lone bracket") << "a > b";
    QTest::newRow("comment") << "<!-- x -->";
}

// Markup outside the subset is shown as written, never interpreted.
void PrintObjectsTest::foreignMarkupShowsAsPlainText() {
    QFETCH(QString, markup);
    // Seeded false so the test sees the parser set it.
    bool plain = false;
    const QList<RichTextRun> runs = ParseRichText(markup, &plain);
    QVERIFY(plain);
    // Refused markup becomes a single unformatted run holding the text verbatim.
    QCOMPARE(runs, QList<RichTextRun>{runOf(markup)});
    RichTextObject richText;
    richText.name = QStringLiteral("Note");
    richText.rect = {0, 0, 18000, 1000};
    richText.text = markup;
    // The markup also goes through the file, so neither saving nor loading may interpret it.
    const Report loaded = ReadReportXml(WriteReportXml(templateWith({richText})));
    const FixedTextMeasurer measurer;
    const QList<PreparedItem> items =
        itemsOf(PrepareReport(loaded, ReceiptSamples::dataSets(1), measurer), QStringLiteral("Note"));
    // Spaces are removed before comparing because wrapping into several items may drop spaces at
    // the breaks.
    QCOMPARE(textsOf(items).join(QString()).remove(u' '), QString(markup).remove(u' '));
}

// Too much text: with shrinkToFit drawn smaller until it fits, without it cut at the box.
void PrintObjectsTest::richTextShrinksAndClipsLikeAMemo() {
    RichTextObject richText;
    richText.name = QStringLiteral("Note");
    // A 3000×1000 box with no horizontal gap and 12-point text, holding 42 characters: 2 bold and
    // 40 plain.
    richText.rect = {0, 0, 3000, 1000};
    richText.gapX = 0;
    richText.font.pointSize = 12;
    richText.text = QStringLiteral("<b>收款</b>") + QString(40, u'字');
    const FixedTextMeasurer measurer;
    const QList<PreparedItem> cut =
        RichTextItems(richText, ParseRichText(richText.text), richText.rect, measurer);
    QVERIFY(!cut.isEmpty());
    for (const PreparedItem &item : cut) {
        QCOMPARE(item.font.pointSize, 12.0);
        // Every item is clipped to the box, and an item starting below the box is left out.
        QCOMPARE(item.clip, richText.rect);
        QVERIFY(item.rect.top < richText.rect.bottom());
    }
    // Fewer than all 42 characters print when the text is cut.
    QVERIFY(textsOf(cut).join(QString()).size() < 42);

    richText.shrinkToFit = true;
    // Shrinking stops at 4 points.
    richText.minFontSize = 4;
    const QList<PreparedItem> shrunk =
        RichTextItems(richText, ParseRichText(richText.text), richText.rect, measurer);
    // Shrunk, all 42 characters print.
    QCOMPARE(textsOf(shrunk).join(QString()), QStringLiteral("收款") + QString(40, u'字'));
    for (const PreparedItem &item : shrunk) {
        QVERIFY(item.font.pointSize < 12 && item.font.pointSize >= 4);
        // The +1 allows for rounding at the box edges.
        QVERIFY(item.rect.bottom() <= richText.rect.bottom() + 1);
        QVERIFY(item.rect.right() <= richText.rect.right() + 1);
    }
    // Formats survive shrinking: the first run is still bold.
    QVERIFY(shrunk.first().font.bold);
}

// Version 3 files hold the new objects; a file of an older version that names one is refused,
// and every attribute of the new objects is checked as the others are.
void PrintObjectsTest::newObjectsNeedVersion3() {
    Report report = templateWith(
        {barcode(QStringLiteral("Qr"), BarcodeKind::QrCode, QStringLiteral("x"), {0, 0, 2000, 2000})});
    QByteArray xml = WriteReportXml(report);
    QVERIFY(xml.contains("version=\"3\""));
    // A style without them stays a version 2 file.
    QVERIFY(WriteReportXml(ReceiptSamples::loadTemplate()).contains("<QuilloReport version=\"2\""));
    QCOMPARE(ReadReportXml(xml), report);
    // Only the version number changes on a copy, so the version-2 reader meets a Barcode element
    // it must refuse.
    const QByteArray older = QByteArray(xml).replace("version=\"3\"", "version=\"2\"");
    try {
        ReadReportXml(older);
        QFAIL("a version 2 file with a bar code was read");
    } catch (const ReportError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("此处不能有元素“Barcode”")),
                 qPrintable(error.message()));
    }
    // Each pair swaps one valid attribute value for one the reader must reject: an unknown kind,
    // an unknown error level and a frame width that is not a number.
    for (const auto &[from, to] : {std::pair{"kind=\"qr\"", "kind=\"pdf417\""},
                                   {"errorLevel=\"M\"", "errorLevel=\"X\""},
                                   {"frameWidth=\"0\"", "frameWidth=\"-\""}}) {
        // The original value must be in the XML, or the replacement would change nothing and the
        // check would prove nothing.
        QVERIFY(xml.contains(from));
        QVERIFY_THROWS_EXCEPTION(ReportError, ReadReportXml(QByteArray(xml).replace(from, to)));
    }
}

// QTEST_MAIN provides main. The .moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(PrintObjectsTest)
#include "PrintObjectsTest.moc"
