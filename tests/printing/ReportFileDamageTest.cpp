// Damaged and hostile copies of the delivered template: each is loaded as a print style is, and
// is either refused with a message or lays out on a receipt; never a crash, a hang or another
// exception.
#include "ReceiptSamples.h"

#include "printing/report/FontTextMeasurer.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/RichText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Numbers of the file's form at and beyond the edges of what a report allows, and numbers
// no attribute may hold.
const QStringList edgeNumbers{"0",         "-0",          "0.01",        "-0.01", "0.005",      "0.004",
                              "1",         "-1",          "100",         "-100",  "500",        "500.01",
                              "1000",      "1001",        "9999.99",     "10000", "10000.01",   "-10000",
                              "-10000.01", "21474836.47", "21474836.48", "99999", "2147483647", "2000000000"};
const QStringList malformedNumbers{"",
                                   "-",
                                   ".",
                                   "1e308",
                                   "-1e308",
                                   "1e309",
                                   "1e-400",
                                   "NaN",
                                   "nan",
                                   "inf",
                                   "-inf",
                                   "Infinity",
                                   "2147483648",
                                   "4294967296",
                                   "99999999999999999999",
                                   "9999999.999999999999",
                                   "0.000000000001",
                                   "1.5e2",
                                   "0x1F",
                                   " 12",
                                   "12 ",
                                   "1,5",
                                   "１２",
                                   "+5",
                                   ".5",
                                   "5.",
                                   "1.0000001",
                                   "--1",
                                   "1.2.3",
                                   "٣"};

// Pieces random attribute values are made of: plain text, markup that breaks the file,
// references to characters a file cannot hold, data-field references and display formats.
const QStringList valuePieces{"a",
                              "Z",
                              "9",
                              "-",
                              ".",
                              "#",
                              "#ff00ff",
                              "#80ff00ff",
                              "none",
                              "true",
                              "false",
                              "Child1",
                              "DetailData1",
                              "Memo23",
                              "收据",
                              "𠀀",
                              " ",
                              "&amp;",
                              "&lt;",
                              "&quot;",
                              "&#9;",
                              "&#10;",
                              "&#1;",
                              "&#0;",
                              "&#xD800;",
                              "&#x10FFFF;",
                              "&#99999999;",
                              "&nosuch;",
                              "\"",
                              "<",
                              ">",
                              "&",
                              "[frxDBDataset1.\"总金额\"]",
                              "[frxDBDataset2.\"",
                              "%2.2f",
                              "%255.30n",
                              "%-99999999d",
                              "%%",
                              "qr",
                              "ean13",
                              "datamatrix",
                              "H",
                              "tick",
                              "6901234567892",
                              "&lt;b&gt;",
                              "&lt;/b&gt;",
                              "&lt;br/&gt;",
                              "&lt;script&gt;",
                              "&lt;img src=&quot;file:///etc/passwd&quot;&gt;",
                              "&lt;span style=&quot;font-size:0.5pt&quot;&gt;",
                              "&lt;span style=&quot;color:#00ff00&quot;&gt;"};

QString randomValue(QRandomGenerator &random) {
    QString value;
    const int pieces = int(random.bounded(12));
    for (int i = 0; i < pieces; ++i)
        value += valuePieces.at(random.bounded(int(valuePieces.size())));
    return value;
}

// Where the attribute values of the file's text are: (start, length) of each value.
QList<QPair<qsizetype, qsizetype>> attributeValues(const QString &text, bool numbersOnly) {
    static const QRegularExpression any(QStringLiteral("\\w+=\"([^\"]*)\""));
    static const QRegularExpression number(QStringLiteral("\\w+=\"(-?[0-9]+(\\.[0-9]+)?)\""));
    QList<QPair<qsizetype, qsizetype>> places;
    for (auto it = (numbersOnly ? number : any).globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        places.append({m.capturedStart(1), m.capturedLength(1)});
    }
    return places;
}

// Replaces one attribute value (a number, or any value) of the file's text.
QByteArray replaceValue(const QByteArray &bytes, QRandomGenerator &random, bool number) {
    QString text = QString::fromUtf8(bytes);
    const auto places = attributeValues(text, number);
    if (places.isEmpty())
        return bytes;
    const auto [start, length] = places.at(random.bounded(int(places.size())));
    const QStringList &numbers = random.bounded(4) ? edgeNumbers : malformedNumbers;
    const QString value = number ? numbers.at(random.bounded(int(numbers.size()))) : randomValue(random);
    return text.replace(start, length, value).toUtf8();
}

// Elements nested far deeper than a report file goes, at the start of a random element,
// closed again or left open.
QByteArray nest(const QByteArray &bytes, QRandomGenerator &random) {
    static const QList<QByteArray> elements{"<Band name=\"X\" kind=\"Child\">", "<Memo name=\"Y\">", "<Page>",
                                            "<QuilloReport version=\"2\">", "<a>"};
    QList<qsizetype> starts;
    for (qsizetype at = bytes.indexOf('<'); at >= 0; at = bytes.indexOf('<', at + 1))
        if (at + 1 < bytes.size() && bytes.at(at + 1) != '/' && bytes.at(at + 1) != '?')
            starts.append(at);
    if (starts.isEmpty())
        return bytes;
    const QByteArray open = elements.at(random.bounded(int(elements.size())));
    const int depth = 10 + int(random.bounded(20000));
    QByteArray inserted = open.repeated(depth);
    if (random.bounded(2)) {
        const QByteArray name = open.mid(1, open.indexOf(open.contains(' ') ? ' ' : '>') - 1);
        inserted += ("</" + name + '>').repeated(depth);
    }
    QByteArray out = bytes;
    return out.insert(starts.at(random.bounded(int(starts.size()))), inserted);
}

// Damage to the bytes: one to three of the kinds a broken disk or a careless hand edit makes.
QByteArray damageBytes(const QByteArray &original, QRandomGenerator &random) {
    QByteArray bytes = original;
    const int damages = 1 + int(random.bounded(3));
    for (int d = 0; d < damages && !bytes.isEmpty(); ++d) {
        const int at = int(random.bounded(int(bytes.size())));
        const int span = 1 + int(random.bounded(qMin<int>(400, int(bytes.size()) - at)));
        switch (random.bounded(7)) {
        case 0:
            bytes.truncate(at);
            break;
        case 1:
            bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
            break;
        case 2:
            bytes[at] = char(random.bounded(256));
            break;
        case 3:
            bytes.insert(int(random.bounded(int(bytes.size()))), bytes.mid(at, span));
            break;
        case 4:
            bytes.remove(at, span);
            break;
        case 5: { // a whole element copied, its name and all
            const qsizetype start = bytes.lastIndexOf('\n', at);
            const qsizetype end = bytes.indexOf('\n', at);
            if (start >= 0 && end > start)
                bytes.insert(end, bytes.mid(start, end - start));
            break;
        }
        default:
            bytes = nest(bytes, random);
            break;
        }
    }
    return bytes;
}

// Damage to the values: one or two attribute values replaced, mostly numbers, in well-formed
// XML, so that many copies get past the parser to the checks of the model and to the layout.
QByteArray damageValues(const QByteArray &original, QRandomGenerator &random) {
    QByteArray bytes = original;
    const int damages = 1 + int(random.bounded(2));
    for (int d = 0; d < damages; ++d)
        bytes = replaceValue(bytes, random, random.bounded(10) < 7);
    return bytes;
}

// The template with a bar code of each kind, check boxes and rich text added to its bands.
QByteArray templateWithPrintObjects() {
    Report report = ReceiptSamples::loadTemplate();
    QList<ReportBand> &bands = report.pages[0].bands;
    const QString number = QStringLiteral("[frxDBDataset1.\"单据编号\"]");
    int n = 0;
    for (BarcodeKind kind :
         {BarcodeKind::QrCode, BarcodeKind::Code128, BarcodeKind::Ean13, BarcodeKind::DataMatrix}) {
        BarcodeObject code;
        code.name = QStringLiteral("Code%1").arg(++n);
        code.kind = kind;
        code.text = kind == BarcodeKind::Ean13 ? QStringLiteral("[frxDBDataset2.\"编号\"]") : number;
        code.errorLevel = QrErrorLevel::H;
        code.rect = {n * 3000, 100, 2800, 2800};
        bands.first().objects.append(code);
    }
    CheckBoxObject paid;
    paid.name = QStringLiteral("Paid");
    paid.expression = QStringLiteral("[frxDBDataset2.\"数量\"]");
    paid.rect = {15000, 100, 400, 400};
    paid.mark = CheckMark::Cross;
    bands.last().objects.append(paid);
    RichTextObject note;
    note.name = QStringLiteral("Note");
    note.rect = {15500, 100, 3000, 700};
    RichTextRun total;
    total.text = QStringLiteral("合计");
    total.bold = true;
    RichTextRun field;
    field.text = QStringLiteral("\n") + number;
    field.italic = field.underline = true;
    field.color = QColor(0xff, 0, 0);
    field.pointSize = 12;
    note.text = RichTextMarkup({total, field});
    note.shrinkToFit = true;
    bands.last().objects.append(note);
    return WriteReportXml(report);
}

} // namespace

class ReportFileDamageTest : public QObject {
    Q_OBJECT

private slots:
    void damagedTemplatesLoadOrAreRefused_data();
    void damagedTemplatesLoadOrAreRefused();
};

void ReportFileDamageTest::damagedTemplatesLoadOrAreRefused_data() {
    QTest::addColumn<QByteArray>("original");
    QFile source(ReceiptSamples::templatePath());
    QVERIFY(source.open(QIODevice::ReadOnly));
    QTest::newRow("delivered template") << source.readAll();
    QTest::newRow("with bar codes, check box and rich text") << templateWithPrintObjects();
}

// A few thousand damaged copies, each seeded by its number, so that a failing copy can be made
// again alone. Each copy goes through the loader of the print styles; what loads must also
// save back unchanged and lay out on a receipt and on one without lines.
void ReportFileDamageTest::damagedTemplatesLoadOrAreRefused() {
    QFETCH(QByteArray, original);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.fr3"));
    const QString refusal = QStringLiteral("报表文件“damaged.fr3”无法读取：");
    const QList<ReportDataSet> receipt = ReceiptSamples::dataSets(5);
    const QList<ReportDataSet> noLines = ReceiptSamples::dataSets(0);
    QElapsedTimer clock;
    clock.start();
    int loaded = 0;
    int refused = 0;
    int tried = 0;
    for (int i = 0; i < 4000 && !(i >= 1000 && clock.elapsed() > 20000); ++i, ++tried) {
        QRandomGenerator random(20240611u + quint32(i));
        const QByteArray bytes =
            random.bounded(2) ? damageValues(original, random) : damageBytes(original, random);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        const QString which = QStringLiteral("damaged copy %1").arg(i);
        QElapsedTimer one;
        one.start();
        try {
            const Report report = LoadReportFile(path);
            QVERIFY2(ReadReportXml(WriteReportXml(report)) == report,
                     qPrintable(which + ": saved differently"));
            const FontTextMeasurer measurer;
            QVERIFY2(!PrepareReport(report, receipt, measurer).pages.isEmpty(), qPrintable(which));
            QVERIFY2(!PrepareReport(report, noLines, measurer).pages.isEmpty(), qPrintable(which));
            ++loaded;
        } catch (const ReportError &error) {
            QVERIFY2(error.message().startsWith(refusal) && error.message().size() > refusal.size() + 1,
                     qPrintable(which + ": " + error.message()));
            ++refused;
        } catch (const std::exception &error) {
            QFAIL(qPrintable(which + ": " + QString::fromLocal8Bit(error.what())));
        }
        QVERIFY2(one.elapsed() < 5000,
                 qPrintable(QStringLiteral("%1 took %2 ms").arg(which).arg(one.elapsed())));
    }
    qInfo("%d damaged copies in %lld ms: %d loaded, %d refused", tried,
          static_cast<long long>(clock.elapsed()), loaded, refused);
    QVERIFY(loaded > 0); // damage that leaves a valid report reaches the layout
    QVERIFY(refused > 0);
}

QTEST_MAIN(ReportFileDamageTest)
#include "ReportFileDamageTest.moc"
