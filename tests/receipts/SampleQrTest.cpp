// The delivered template SampleQR.fr3 printed through the pipeline: the QR code read back from
// the rendered PDF verifies against the book, and the template is Sample.fr3 plus the code,
// the check code and the reprint mark.
#include "PdfPrintOutput.h"
#include "ReceiptSamples.h"
#include "ScriptedUiServices.h"
#include "TestAppDir.h"

#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "printing/PrintBill.h"
#include "printing/report/FontSubstitutions.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"
#include "receipts/ReceiptCodeImage.h"
#include "receipts/ReceiptVerification.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Bill code of the receipt that init inserts and every test prints; the code read back embeds it
// after its prefix.
const QString Number = QStringLiteral("0000012");

} // namespace

// Each test starts from a fresh application directory set up by init. In that directory the QR
// template is copied in as the sale template, so PrintBill renders it, and m_output records every
// print as a PDF the tests then read fields, shown texts and the QR code from.
class SampleQrTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test, so every render in every test uses the same font substitutions.
    void initTestCase();
    void init();
    void cleanup();

    void templateIsSampleWithTheCode();
    void codeReadFromThePrintedPdf_data();
    void codeReadFromThePrintedPdf();
    void reprintIsMarked();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedUiServices> m_ui;
    // Receives the print output; built from the application directory's path in init, so it is
    // released before that directory in cleanup.
    std::unique_ptr<PdfPrintOutput> m_output;
};

void SampleQrTest::initTestCase() {
    InstallFontSubstitutions();
}

// Every test gets a new directory and schema. The operator, company and preview settings are
// globals, so they are set again here rather than carried over from an earlier test.
void SampleQrTest::init() {
    m_app = std::make_unique<TestAppDir>();
    UpgradeSchema();
    m_ui = std::make_unique<ScriptedUiServices>();
    m_output = std::make_unique<PdfPrintOutput>(m_app->path());
    OperatorName = QStringLiteral("管理员");
    CompanyName = QStringLiteral("星河文具");
    PrintPreview = false;
    QDir(AppDir).mkpath("Print");
    // QFile::copy does not overwrite an existing file; the directory is new for each test, so the
    // copy can only fail if the template is absent.
    QVERIFY(QFile::copy(QStringLiteral(QUILLO_SAMPLE_QR_REPORT), AppDir + "/Print/ss_sale1.fr3"));
    // Inserts the receipt with key 5 that all tests print; the changes in the data rows address it
    // by that key.
    ReceiptSamples::insertReceipt(5, Number, 2);
}

// Released in the reverse order of init, so nothing built on the directory outlives it.
void SampleQrTest::cleanup() {
    m_output.reset();
    m_ui.reset();
    m_app.reset();
}

void SampleQrTest::templateIsSampleWithTheCode() {
    Report withCode;
    try {
        withCode = LoadReportFile(QStringLiteral(QUILLO_SAMPLE_QR_REPORT));
    } catch (const ReportError &error) {
        // QFAIL returns from the test, so withCode is never used after a failed load.
        QFAIL(qPrintable(error.message()));
    }
    // A reference, so the removals below edit withCode itself; only the first band of the first
    // page is searched for the three added objects.
    QList<ReportObject> &objects = withCode.pages[0].bands[0].objects;
    QStringList added;
    // Walking backwards keeps the indices of unvisited objects valid after removeAt, and prepend
    // restores file order: for [A, QrCode1, B, MemoCheck, MemoReprint] the list grows to
    // [MemoReprint], then [MemoCheck, MemoReprint], then [QrCode1, MemoCheck, MemoReprint].
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        const QString name = ObjectName(objects.at(i));
        if (name == "QrCode1" || name == "MemoCheck" || name == "MemoReprint") {
            added.prepend(name);
            if (name == "QrCode1") {
                // std::get throws std::bad_variant_access if an object named QrCode1 is not a
                // barcode.
                const auto &code = std::get<BarcodeObject>(objects.at(i));
                QCOMPARE(code.kind, BarcodeKind::QrCode);
                QCOMPARE(code.errorLevel, QrErrorLevel::Q);
                // The code's content is the dataset field 验证码, filled at print time; the print
                // test reads that same field back.
                QCOMPARE(code.text, QString("[frxDBDataset1.\"验证码\"]"));
            }
            objects.removeAt(i);
        }
    }
    // Comparing the whole list checks that each added object occurs once, in this order, and that
    // no other name matched.
    QCOMPARE(added, QStringList({"QrCode1", "MemoCheck", "MemoReprint"}));
    // Every other object stays where Sample.fr3 has it.
    QCOMPARE(withCode, ReceiptSamples::loadTemplate());
}

void SampleQrTest::codeReadFromThePrintedPdf_data() {
    QTest::addColumn<QString>("change"); // after printing
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("inMessage");
    // A genuine receipt's message names its bill code and total; a changed total names both the
    // printed and the stored amount.
    QTest::newRow("unchanged") << QString() << "真实" << QStringList{"0000012", "1234.50"};
    QTest::newRow("total changed") << "update ss_sale set totalamt=1334.5 where saleid=5"
                                   << "已修改" << QStringList{"1234.50", "1334.50"};
    QTest::newRow("deleted") << "delete from ss_sale where saleid=5"
                             << "已删除" << QStringList{"0000012"};
}

void SampleQrTest::codeReadFromThePrintedPdf() {
    QFETCH(QString, change);
    QFETCH(QString, verdict);
    QFETCH(QStringList, inMessage);

    PrintBill(BillOutput::Print, 5, Number, 1);
    QCOMPARE(m_output->calls().size(), 1);
    const PdfPrintOutput::Call &call = m_output->calls().first();
    const QString code = PdfPrintOutput::field(call, "frxDBDataset1", "验证码");
    // The code's fields are separated by '|'; the total 1234.50 appears in hundredths, as 123450.
    QVERIFY(code.startsWith("QL1|0000012|20240305|123450|"));
    // The check code printed beside the QR code is the last 8 characters of the code.
    QCOMPARE(PdfPrintOutput::shownText(call, "MemoCheck"), code.right(8));

    // The text is decoded from the rendered PDF, so the comparison covers the printed picture and
    // not only the dataset field.
    const DecodedFile decoded = DecodeReceiptFile(call.pdf);
    QCOMPARE(decoded.error, QString());
    QCOMPARE(decoded.texts, QStringList{code});

    // The book is changed only after printing and decoding, so the code on paper keeps the old
    // values and verification compares them with the changed row.
    if (!change.isEmpty())
        TestAppDir::exec(change);
    const ReceiptVerification result = VerifyReceiptText(decoded.texts.first());
    QCOMPARE(result.verdict, verdict);
    for (const QString &part : inMessage)
        QVERIFY2(result.message.contains(part), qPrintable(result.message));

    // One changed character of the code is a forgery; a text that is none, unreadable.
    QString forged = decoded.texts.first();
    // Whatever the character was, it becomes a different one: A turns to B, anything else to A.
    forged[forged.size() - 3] = forged.at(forged.size() - 3) == u'A' ? u'B' : u'A';
    QCOMPARE(VerifyReceiptText(forged).verdict, VerdictForged);
    // Text with no code structure at all is unreadable rather than forged.
    QCOMPARE(VerifyReceiptText("收据 0000012").verdict, VerdictUnreadable);
}

// Each print of the same receipt counts; the first shows no mark and later ones carry their print
// number.
void SampleQrTest::reprintIsMarked() {
    PrintBill(BillOutput::Print, 5, Number, 1);
    PrintBill(BillOutput::Print, 5, Number, 1);
    PrintBill(BillOutput::Print, 5, Number, 1);
    const auto &calls = m_output->calls();
    QCOMPARE(PdfPrintOutput::shownText(calls[0], "MemoReprint"), QString());
    QCOMPARE(PdfPrintOutput::shownText(calls[1], "MemoReprint"), QString("补打（第2次）"));
    QCOMPARE(PdfPrintOutput::shownText(calls[2], "MemoReprint"), QString("补打（第3次）"));
}

QTEST_MAIN(SampleQrTest)
#include "SampleQrTest.moc"
