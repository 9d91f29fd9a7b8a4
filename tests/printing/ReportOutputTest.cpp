// Prepared pages on paper, in PDF files and in images: the paper size survives, the fonts are
// the mapped ones, and the drawing lands where the layout put it.
#include "ReceiptSamples.h"

#include "printing/report/FontSubstitutions.h"
#include "printing/report/FontTextMeasurer.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFonts.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

namespace {

// Every text item of every page: its text, where its line lies and its baseline.
QStringList pageTexts(const PreparedReport &report) {
    QStringList texts;
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &item : page.items)
            if (item.kind == PreparedItem::Kind::Text)
                texts << QStringLiteral("%1@%2,%3,%4,%5/%6")
                             .arg(item.text)
                             .arg(item.rect.left)
                             .arg(item.rect.top)
                             .arg(item.rect.width)
                             .arg(item.rect.height)
                             .arg(item.baseline);
    return texts;
}

// Everything of every item of every page that the painter draws from, one line per item.
QStringList pageItems(const PreparedReport &report) {
    QStringList items;
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &item : page.items)
            items << QStringLiteral(
                         "%1 %2/%3 \"%4\" %5,%6,%7,%8 clip %9,%10,%11,%12 base %13 font %14%15 ink %16 "
                         "pen %17 fill %18")
                         .arg(int(item.kind))
                         .arg(item.band, item.object, item.text)
                         .arg(item.rect.left)
                         .arg(item.rect.top)
                         .arg(item.rect.width)
                         .arg(item.rect.height)
                         .arg(item.clip.left)
                         .arg(item.clip.top)
                         .arg(item.clip.width)
                         .arg(item.clip.height)
                         .arg(item.baseline)
                         .arg(item.font.pointSize)
                         .arg(item.font.bold ? "b" : "")
                         .arg(item.inkInsideClip)
                         .arg(item.pen.width)
                         .arg(item.fill.name());
    return items;
}

// Remembers every text the layout measures.
class RecordingMeasurer : public FontTextMeasurer {
public:
    mutable QSet<QString> measured;
    double width(const QString &text, const ReportFont &font) const override {
        measured.insert(text);
        return FontTextMeasurer::width(text, font);
    }
};

// Every memo of a report in the given face and, unless it is 0, size.
void setAllMemoFonts(Report &report, bool bold, bool italic, double size) {
    for (ReportPage &page : report.pages)
        for (ReportBand &band : page.bands)
            for (ReportObject &object : band.objects)
                if (auto *memo = std::get_if<MemoObject>(&object)) {
                    memo->font.bold = bold;
                    memo->font.italic = italic;
                    if (size > 0)
                        memo->font.pointSize = size;
                }
}

// The page sizes of a PDF file in millimetres, "210x100" each, in page order.
QStringList pdfPageSizes(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    const QString pdf = QString::fromLatin1(file.readAll());
    static const QRegularExpression mediaBox(
        QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    QStringList sizes;
    for (auto it = mediaBox.globalMatch(pdf); it.hasNext();) {
        const auto m = it.next();
        sizes << QStringLiteral("%1x%2")
                     .arg(qRound(m.captured(1).toDouble() / 72 * 25.4))
                     .arg(qRound(m.captured(2).toDouble() / 72 * 25.4));
    }
    return sizes;
}

// What pdfinfo says of the pages' boxes ("-box"), and of the file's syntax on its error output.
QString pdfInfoBoxes(const QString &fileName, QString *errors) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (program.isEmpty())
        return QStringLiteral("pdfinfo is missing: scripts/install-deps.sh installs poppler-utils");
    QProcess process;
    process.start(program, {QStringLiteral("-box"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("99"), fileName});
    process.waitForFinished(30000);
    *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The scales "a 0 0 d 0 0 cm" with which the pages of a PDF file draw, from its content streams.
QList<QPair<double, double>> pdfScales(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    static const QRegularExpression matrix(QStringLiteral(R"(([\d.]+) 0 0 ([\d.]+) 0 0 cm)"));
    QList<QPair<double, double>> scales;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype end = pdf.indexOf("endstream", at);
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(1 << 22, packed.data()); // qUncompress wants a size hint first
        packed += pdf.mid(at + 7, end - at - 7);
        const QString content = QString::fromLatin1(qUncompress(packed));
        for (auto it = matrix.globalMatch(content); it.hasNext();) {
            const auto m = it.next();
            scales << qMakePair(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
    }
    return scales;
}

// The template on a receipt, and an A5 page after it.
PreparedReport twoPaperSizes() {
    Report report = ReceiptSamples::loadTemplate();
    ReportPage a5;
    a5.name = QStringLiteral("Page2");
    a5.paperWidth = 14800;
    a5.paperHeight = 21000;
    report.pages << a5;
    return PrepareReport(report, ReceiptSamples::dataSets(5), FontTextMeasurer());
}

// The pages of a PDF file as pdftoppm renders them, as PNG files' bytes; empty when it fails.
QList<QByteArray> pdfRenders(const QString &fileName, int dpi) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (program.isEmpty())
        return {};
    const QString stem = fileName + QStringLiteral("-page");
    QProcess process;
    process.start(program,
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), fileName, stem});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QList<QByteArray> pages;
    const QFileInfo info(stem);
    for (const QString &name :
         QDir(info.path()).entryList({info.fileName() + QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        QFile page(info.path() + u'/' + name);
        if (page.open(QIODevice::ReadOnly))
            pages << page.readAll();
    }
    return pages;
}

bool darkPixelIn(const QImage &image, const QRect &area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// What pdftotext (poppler-utils, installed with the build's packages) reads from a PDF file:
// its plain text, or with "-bbox" an XHTML list of words with their boxes.
QString pdfToText(const QString &fileName, const QStringList &options = {}) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        return QStringLiteral("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    QProcess process;
    process.start(program, options + QStringList{fileName, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfWord {
    int page = 0;
    QRectF box; // hundredths of a millimetre from the paper's top-left corner
    QString text;
};

QList<PdfWord> pdfWords(const QString &fileName) {
    QXmlStreamReader xml(pdfToText(fileName, {QStringLiteral("-bbox")}));
    QList<PdfWord> words;
    int page = -1;
    const double unitsPerPoint = 2540.0 / 72;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            words.append(
                {page, QRectF(topLeft * unitsPerPoint, bottomRight * unitsPerPoint), xml.readElementText()});
        }
    }
    return words;
}

} // namespace

class ReportOutputTest : public QObject {
    Q_OBJECT

private slots:
    // A measurer kept over many receipts gives the widths the font gives, measures a text once
    // per font shape (the colour not counting), and lays out a receipt as a fresh one does.
    void keptMeasurementsAreTheFontsOwn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<double>("size");
        QTest::newRow("caption") << QStringLiteral("收款收据") << false << 10.0;
        QTest::newRow("bold caption") << QStringLiteral("收款收据") << true << 10.0;
        QTest::newRow("larger") << QStringLiteral("收款收据") << false << 16.0;
        QTest::newRow("digits") << QStringLiteral("1234.50") << false << 10.0;
        QTest::newRow("empty") << QString() << false << 10.0;
    }
    void keptMeasurementsAreTheFontsOwn() {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(double, size);
        FontTextMeasurer kept;
        ReportFont font;
        font.bold = bold;
        font.pointSize = size;
        const double fresh = FontTextMeasurer().width(text, font);
        QCOMPARE(kept.width(text, font), fresh);
        font.color = Qt::red;
        QCOMPARE(kept.width(text, font), fresh);
        QCOMPARE(kept.keptWidths(), 1);
        ReportFont other = font;
        other.bold = !bold;
        QCOMPARE(kept.width(text, other), FontTextMeasurer().width(text, other));
        QCOMPARE(kept.width(text, font), fresh);
        QCOMPARE(kept.keptWidths(), 2);
        QCOMPARE(kept.lineHeight(font), FontTextMeasurer().lineHeight(font));
        const Report report = ReceiptSamples::loadTemplate();
        const PreparedReport once = PrepareReport(report, ReceiptSamples::dataSets(5), kept);
        const PreparedReport again = PrepareReport(report, ReceiptSamples::dataSets(5), kept);
        const PreparedReport fromFresh =
            PrepareReport(report, ReceiptSamples::dataSets(5), FontTextMeasurer());
        QCOMPARE(again.pages.size(), fromFresh.pages.size());
        QCOMPARE(pageTexts(again), pageTexts(fromFresh));
        QCOMPARE(pageTexts(once), pageTexts(fromFresh));
    }

    void fixedPartsAreLaidOutOnce();
    void textsDrawnUnclippedDrawAsClipped_data();
    void textsDrawnUnclippedDrawAsClipped();
    void pdfPagesEndAtThePaper();

    void initTestCase();
    void paperSizesSurvive_data();
    void paperSizesSurvive();
    void mappedFontDrawsChinese();
    void imageShowsTheGridAndTheDigits();
    void imagesAreWrittenPageByPage();
    void pngPicturesAreCompressed();
    void pdfTextIsThePrintedText();
    void longTextsStayInsideTheirCells_data();
    void longTextsStayInsideTheirCells();
    void unwritableTargetsAreErrors();
};

void ReportOutputTest::initTestCase() {
    InstallFontSubstitutions();
}

void ReportOutputTest::paperSizesSurvive_data() {
    QTest::addColumn<bool>("printer");
    QTest::newRow("PDF file") << false;
    QTest::newRow("printer") << true;
}

void ReportOutputTest::paperSizesSurvive() {
    QFETCH(bool, printer);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    const PreparedReport prepared = twoPaperSizes();
    QCOMPARE(prepared.pages.size(), 3);
    if (printer) {
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(path);
        PrintPages(prepared, device);
    } else {
        WritePdf(prepared, path);
    }
    QCOMPARE(pdfPageSizes(path), QStringList({"210x100", "210x100", "148x210"}));
    // To the hundredth of a point, not in whole points (595 x 283 would be 209.90 x 99.84 mm);
    // pdfinfo reads the file without a complaint.
    QString errors;
    const QString boxes = pdfInfoBoxes(path, &errors).simplified();
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    for (const char *line : {"Page 1 size: 595.276 x 283.465 pts", "Page 2 size: 595.276 x 283.465 pts",
                             "Page 3 size: 419.528 x 595.276 pts", "Page 1 MediaBox: 0.00 0.00 595.28 283.46",
                             "Page 3 MediaBox: 0.00 0.00 419.53 595.28"})
        QVERIFY2(boxes.contains(QLatin1String(line)), qPrintable(boxes));
    // Drawn at true scale, the same across and down (rows 8.0 mm apart stay 8.0 mm apart).
    const QList<QPair<double, double>> scales = pdfScales(path);
    QVERIFY(!scales.isEmpty());
    for (const auto &[across, down] : scales)
        QVERIFY2(qAbs(across - 1200 / 2540.0) < 1e-6 && qAbs(down - 1200 / 2540.0) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2").arg(across).arg(down)));
}

void ReportOutputTest::mappedFontDrawsChinese() {
    const QFontInfo info(ReportQFont(ReportFont{}));
    QCOMPARE(info.family(), ReportSongFamily);
    const QFontInfo bold(ReportQFont(ReportFont{QStringLiteral("SimSun"), 16, true}));
    QCOMPARE(bold.family(), ReportSongFamily);
    QVERIFY(bold.bold());
}

void ReportOutputTest::imageShowsTheGridAndTheDigits() {
    // At 254 dpi a millimetre is ten pixels.
    const PreparedReport prepared =
        PrepareReport(ReceiptSamples::loadTemplate(), ReceiptSamples::dataSets(1), FontTextMeasurer());
    const QImage image = RenderPage(prepared.pages.first(), 254);
    QCOMPARE(image.size(), QSize(2100, 1000));
    QVERIFY(!darkPixelIn(image, QRect(0, 0, 100, 1000)));   // the left margin stays blank
    QVERIFY(darkPixelIn(image, QRect(108, 440, 4, 1)));     // the rule at 1.0 mm of the first row
    QVERIFY(!darkPixelIn(image, QRect(115, 425, 100, 50))); // the name column left of its text
    QVERIFY(darkPixelIn(image, QRect(1545, 440, 52, 40)));  // "5" in the 分 cell of the first row
    QVERIFY(!darkPixelIn(image, QRect(1545, 520, 52, 40))); // the second row (blank) has no digits
    QVERIFY(darkPixelIn(image, QRect(120, 496, 500, 4)));   // the first row's bottom rule at 7.8 mm
    QVERIFY(!darkPixelIn(image, QRect(120, 485, 500, 8)));  // and nothing just above it
}

void ReportOutputTest::imagesAreWrittenPageByPage() {
    QTemporaryDir dir;
    const PreparedReport prepared =
        PrepareReport(ReceiptSamples::loadTemplate(), ReceiptSamples::dataSets(5), FontTextMeasurer());
    const QStringList files = WriteImages(prepared, dir.filePath("收据.jpg"), 100);
    QCOMPARE(files, QStringList({dir.filePath("收据.jpg"), dir.filePath("收据_2.jpg")}));
    for (const QString &file : files) {
        const QImage image(file);
        QCOMPARE(image.size(), QSize(827, 394));
    }
}

// A receipt page at 200 dpi is 1654 x 787 pixels, 3.9 MB as raw pixels: compressed it is a
// small fraction of that, and still every pixel of the page.
void ReportOutputTest::pngPicturesAreCompressed() {
    QTemporaryDir dir;
    const PreparedReport prepared =
        PrepareReport(ReceiptSamples::loadTemplate(), ReceiptSamples::dataSets(1), FontTextMeasurer());
    const QStringList files = WriteImages(prepared, dir.filePath("收据.png"), 200);
    QCOMPARE(files.size(), 1);
    const QImage written(files.first());
    QCOMPARE(written.size(), QSize(1654, 787));
    const qint64 raw = qint64(written.width()) * written.height() * 3;
    const qint64 size = QFileInfo(files.first()).size();
    QVERIFY2(size < raw / 20, qPrintable(QStringLiteral("%1 bytes").arg(size)));
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32), RenderPage(prepared.pages.first(), 200));
}

void ReportOutputTest::pdfTextIsThePrintedText() {
    // The PDF names the characters that were drawn, not the radicals that share their glyphs
    // in some fonts (⽇ U+2F47 for 日, ⾦ for 金, ⼗ for 十, ⻆ for 角, ⼈ ⺠ for 人民).
    QTemporaryDir dir;
    const QString path = dir.filePath("receipt.pdf");
    Report report = ReceiptSamples::loadTemplate();
    report.findMemo("Title")->text = QStringLiteral("星河文具收款收据");
    WritePdf(PrepareReport(report, ReceiptSamples::dataSets(1), FontTextMeasurer()), path);
    const QString text = pdfToText(path);
    for (const char *printed :
         {"星河文具收款收据", "收款日期:", "交款单位:", "星河文具有限公司", "金额", "十", "角", "合计人民币",
          "壹仟贰佰叁拾肆元伍角整", "主管:", "张主管", "收款人:", "2024-03-05"})
        QVERIFY2(text.contains(QString::fromUtf8(printed)),
                 qPrintable(QString::fromUtf8(printed) + u'\n' + text));
    for (const QChar ch : text)
        QVERIFY2(ch.unicode() < 0x2E80 || ch.unicode() > 0x2FDF, qPrintable(text));
}

void ReportOutputTest::longTextsStayInsideTheirCells_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::newRow("1 line") << 1 << 1;
    QTest::newRow("4 lines") << 4 << 1;
    QTest::newRow("5 lines") << 5 << 2;
    QTest::newRow("9 lines") << 9 << 3;
}

void ReportOutputTest::longTextsStayInsideTheirCells() {
    QFETCH(int, lines);
    QFETCH(int, pages);
    Report report = ReceiptSamples::loadTemplate();
    report.findMemo("Title")->text = ReceiptSamples::longCompanyName() + QStringLiteral("收据");
    const PreparedReport prepared =
        PrepareReport(report, ReceiptSamples::longTexts(lines), FontTextMeasurer());
    QCOMPARE(prepared.pages.size(), pages);
    const QStringList outside = ReceiptSamples::textsOutsideTheirCells(report, prepared);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n')));

    // What the PDF holds lies where the layout put it: every word inside the text boxes.
    QTemporaryDir dir;
    const QString path = dir.filePath("receipt.pdf");
    WritePdf(prepared, path);
    const QList<PdfWord> words = pdfWords(path);
    QVERIFY(words.size() > 20);
    const double slack = 30; // 0.3 mm: the PDF's glyph boxes against the layout's line boxes
    for (const PdfWord &word : words) {
        QVERIFY(word.page >= 0 && word.page < pages);
        const double y = word.box.center().y();
        for (double x = word.box.left() + slack; x <= word.box.right() - slack; x += 20) {
            bool covered = false;
            for (const PreparedItem &item : prepared.pages.at(word.page).items)
                covered = covered || (item.kind == PreparedItem::Kind::Text &&
                                      QRectF(item.clip.left, item.clip.top, item.clip.width, item.clip.height)
                                          .adjusted(-slack, -slack, slack, slack)
                                          .contains(x, y));
            QVERIFY2(covered, qPrintable(QStringLiteral("page %1: \"%2\" at %3 mm")
                                             .arg(word.page + 1)
                                             .arg(word.text)
                                             .arg(x / 100)));
        }
    }
}

// Receipt after receipt laid out with the report's fixed parts kept gives the pages each gives
// laid out alone, copies and their labels included; from the second on, no fixed text is
// measured again.
void ReportOutputTest::fixedPartsAreLaidOutOnce() {
    Report report = ReceiptSamples::loadTemplate();
    report.pages[0].copies = 2;
    report.pages[0].copyLabels = {QStringLiteral("第一联"), QStringLiteral("第二联")};
    report.findMemo("Memo20")->text = QStringLiteral("备注[份数标签]");
    QSet<QString> fixedTexts;
    for (const ReportBand &band : report.pages.at(0).bands)
        for (const ReportObject &object : band.objects)
            // (One character, such as the digit columns' 千, may be measured as a piece of data.)
            if (const auto *memo = std::get_if<MemoObject>(&object);
                memo && !memo->text.contains(u'[') && memo->text.size() > 1)
                fixedTexts.insert(memo->text);
    QVERIFY(fixedTexts.contains("收款日期:"));
    const QList<QList<ReportDataSet>> receipts = {ReceiptSamples::dataSets(4), ReceiptSamples::longTexts(5),
                                                  ReceiptSamples::dataSets(9), ReceiptSamples::dataSets(1)};
    FixedReportParts fixed;
    RecordingMeasurer kept;
    for (qsizetype i = 0; i < receipts.size(); ++i) {
        kept.measured.clear();
        const PreparedReport withFixed = PrepareReport(report, receipts.at(i), kept, QLocale(), &fixed);
        const PreparedReport alone = PrepareReport(report, receipts.at(i), FontTextMeasurer());
        QCOMPARE(pageItems(withFixed), pageItems(alone));
        const QSet<QString> again = kept.measured & fixedTexts;
        if (i == 0)
            QCOMPARE(again, fixedTexts);
        else
            QVERIFY2(again.isEmpty(), qPrintable(QStringList(again.begin(), again.end()).join(u' ')));
    }
    // Each copy shows its own label, however narrow the memo cuts it.
    const QString texts =
        pageTexts(PrepareReport(report, receipts.at(0), kept, QLocale(), &fixed)).join(u' ');
    QVERIFY2(texts.contains("备注第一") && texts.contains("备注第二"), qPrintable(texts));
}

void ReportOutputTest::textsDrawnUnclippedDrawAsClipped_data() {
    QTest::addColumn<bool>("longTexts");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<double>("size"); // of every memo's font; 0: as the template has it
    QTest::newRow("receipt") << false << false << false << 0.0;
    QTest::newRow("texts too long for their cells") << true << false << false << 0.0;
    QTest::newRow("bold") << true << true << false << 0.0;
    QTest::newRow("italic") << true << false << true << 0.0;
    QTest::newRow("texts taller than their cells") << false << false << false << 22.0;
}

// A text the layout found inside its memo's box is drawn without clipping, and looks exactly as
// it would clipped; texts that stand out of their boxes are still clipped.
void ReportOutputTest::textsDrawnUnclippedDrawAsClipped() {
    QFETCH(bool, longTexts);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(double, size);
    Report report = ReceiptSamples::loadTemplate();
    setAllMemoFonts(report, bold, italic, size);
    const PreparedReport prepared = PrepareReport(
        report, longTexts ? ReceiptSamples::longTexts(5) : ReceiptSamples::dataSets(4), FontTextMeasurer());
    PreparedReport allClipped = prepared;
    int unclipped = 0, texts = 0;
    for (PreparedPage &page : allClipped.pages)
        for (PreparedItem &item : page.items)
            if (item.kind == PreparedItem::Kind::Text) {
                ++texts;
                unclipped += item.inkInsideClip;
                item.inkInsideClip = false;
            }
    for (qsizetype i = 0; i < prepared.pages.size(); ++i)
        QVERIFY2(RenderPage(prepared.pages.at(i), 300) == RenderPage(allClipped.pages.at(i), 300),
                 qPrintable(QStringLiteral("page %1").arg(i + 1)));
    const QString counted = QStringLiteral("%1 of %2 texts unclipped").arg(unclipped).arg(texts);
    if (italic)
        QCOMPARE(unclipped, 0);
    else if (size > 0)
        QVERIFY2(unclipped < texts, qPrintable(counted));
    else
        QVERIFY2(unclipped > texts / 2, qPrintable(counted));
}

// A PDF page ends at the paper's edge, so what reaches beyond the paper is not drawn even without
// the painter's clipping: the file renders as a print into a PDF file, which clips to the paper,
// on every page of both paper sizes.
void ReportOutputTest::pdfPagesEndAtThePaper() {
    Report report = ReceiptSamples::loadTemplate();
    MemoObject *number = report.findMemo("Memo2"); // the receipt number, right of the middle
    number->rect.width = 6000;                     // reaching 30 mm beyond the paper's right edge
    number->autoWidth = false;
    number->text = QStringLiteral("[frxDBDataset1.\"单据编号\"]一二三四五六七八九十");
    ReportPage a5;
    a5.name = QStringLiteral("Page2");
    a5.paperWidth = 14800;
    a5.paperHeight = 21000;
    ReportBand title;
    title.name = QStringLiteral("ReportTitle2");
    title.kind = BandKind::ReportTitle;
    title.height = 2000;
    title.objects << LineObject{QStringLiteral("Line99"), {-2000, 500, 20000, 1500}, {30, Qt::black}};
    MemoObject wide;
    wide.name = QStringLiteral("Memo99");
    wide.rect = {12000, 100, 6000, 600};
    wide.text = QStringLiteral("超出纸张右边的文字超出纸张右边的文字");
    title.objects << wide;
    a5.bands << title;
    report.pages << a5;
    const PreparedReport prepared = PrepareReport(report, ReceiptSamples::dataSets(5), FontTextMeasurer());
    QCOMPARE(prepared.pages.size(), 3);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("written") && QDir(dir.path()).mkpath("printed"));
    const QString written = dir.filePath("written/out.pdf");
    const QString printed = dir.filePath("printed/out.pdf");
    WritePdf(prepared, written);
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(printed);
    PrintPages(prepared, device);
    const QList<QByteArray> pages = pdfRenders(written, 100);
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages == pdfRenders(printed, 100));
}

void ReportOutputTest::unwritableTargetsAreErrors() {
    const PreparedReport prepared =
        PrepareReport(ReceiptSamples::loadTemplate(), ReceiptSamples::dataSets(1), FontTextMeasurer());
    QVERIFY_THROWS_EXCEPTION(ReportError, WritePdf(prepared, "/nonexistent/folder/out.pdf"));
    QVERIFY_THROWS_EXCEPTION(ReportError, WriteImages(prepared, "/nonexistent/folder/out.png", 100));
}

QTEST_MAIN(ReportOutputTest)
#include "ReportOutputTest.moc"
