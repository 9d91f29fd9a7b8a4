// "验证收据": texts typed, pasted or scanned, pictures and PDFs of printed receipts, damaged
// files, and the way to it from the menus.
#include "EntryPage.h"
#include "GuiFixture.h"
#include "WindowPage.h"

#include "app/Main.h"
#include "data/BookSecret.h"
#include "data/ReceiptCode.h"
#include "receipts/ReceiptCodeImage.h"
#include "receipts/Ss_edit1.h"
#include "receipts/Ss_verify.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>

// Set before the ZXing headers so they are compiled with it; encode below is given
// text.toStdString(), which Qt produces as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

const QString Number = QStringLiteral("0000012");

// Built with the book's own secret and the bill code, date and total (1234.5 as 123450) of the row
// init inserts, so it verifies as genuine until a test changes that row.
QString genuineCode() {
    return ReceiptVerificationText(BookSecret(), Number, QDate(2026, 3, 5), 123450);
}

// A QR code of the text, as a printer would put it on paper: black modules on white.
QImage qrImage(const QString &text, int side) {
    // The same side is given as width and height, with a margin around the symbol.
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setMargin(4)
                                        .setEccLevel(5)
                                        .encode(text.toStdString(), side, side);
    // Copies the matrix into an 8-bit grey image: set elements black, the rest white.
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A photo-like page: the code somewhere on a larger white sheet with some print beside it.
QImage receiptPicture(const QString &text) {
    // The code sits off-centre at x 900, next to printed text, so the reader has to find it on a
    // larger page.
    QImage page(1200, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawText(QRect(40, 40, 600, 60), QStringLiteral("收据 NO:0000012 收款日期:2026-03-05"));
    painter.drawImage(900, 60, qrImage(text, 200));
    return page;
}

// A PDF of pages; the code is drawn on the pages listed.
void writePdf(const QString &path, int pages, const QList<int> &codePages, const QString &text) {
    // Painter coordinates are in device pixels at 150 dpi: 120 mm is 120 / 25.4 × 150 ≈ 708
    // pixels, so the 240-pixel code at x 300 fits within the page.
    QPdfWriter writer(path);
    writer.setResolution(150);
    writer.setPageSize(QPageSize(QSizeF(120, 120), QPageSize::Millimeter));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // QPdfWriter begins with one page, so only later pages need newPage.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPoint(60, 60), QStringLiteral("第%1页").arg(page));
        if (codePages.contains(page))
            painter.drawImage(QRect(300, 100, 240, 240), qrImage(text, 240));
    }
}

} // namespace

// Each test gets a new GuiFixture and the receipt row with key 7 that genuineCode matches; the
// dialog is driven through its named controls, and the fixture's scripted UI answers file choices
// and records messages.
class VerifyDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textShowsTheVerdict_data();
    void textShowsTheVerdict();
    void scannerTypesAndPressesEnter();
    void pictureOfAPrintedReceipt();
    void pdfOfAPrintedReceipt();
    void damagedFilesGetAClearAnswer_data();
    void damagedFilesGetAClearAnswer();
    void openReceiptShowsItWithoutSaving();
    void reachedFromTheBusinessMenu();

private:
    std::unique_ptr<GuiFixture> m_fx;
};

void VerifyDialogTest::init() {
    // Row 7 carries exactly the bill code, date and total that genuineCode encodes, plus the
    // company the dialog shows when the receipt is found.
    m_fx = std::make_unique<GuiFixture>();
    TestAppDir::exec("insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt,printqty)"
                     "values(7,'2026-03-05','0000012','管理员','东方公司',1234.5,1)");
}

void VerifyDialogTest::cleanup() {
    m_fx.reset();
}

// change is SQL run before verifying; canOpen says whether the receipt is still found, which
// decides the company label, the open button and the key in the log row.
void VerifyDialogTest::textShowsTheVerdict_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("forge");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("canOpen");
    QTest::newRow("genuine") << QString() << false << "真实"
                             << "1234.50" << true;
    QTest::newRow("total changed") << "update ss_sale set totalamt=34.5" << false << "已修改"
                                   << "纸面 1234.50，账套中 34.50" << true;
    QTest::newRow("deleted") << "delete from ss_sale" << false << "已删除"
                             << "1234.50" << false;
    // The row is untouched, but a code that fails its check is not tied to any receipt, so nothing
    // can be opened.
    QTest::newRow("forged") << QString() << true << "伪造"
                            << "1234.50" << false;
}

void VerifyDialogTest::textShowsTheVerdict() {
    QFETCH(QString, change);
    QFETCH(bool, forge);
    QFETCH(QString, verdict);
    QFETCH(QString, total);
    QFETCH(bool, canOpen);
    QString code = genuineCode();
    // The last character always becomes a different one, A or B.
    if (forge)
        code[code.size() - 1] = code.back() == u'A' ? u'B' : u'A';
    if (!change.isEmpty())
        TestAppDir::exec(change);

    TForm_SS_Verify form;
    form.show();
    const WindowPage page(&form);
    // The whole text is set at once, as a paste does, unlike the key-by-key typing of the scanner
    // test.
    page.setText("Edit1", code); // pasted
    QTest::mouseClick(page.control("BitBtn1"), Qt::LeftButton);
    QCOMPARE(page.text("LabelVerdict"), verdict);
    QCOMPARE(page.text("LabelMessage"), form.Result.message);
    QCOMPARE(page.text("LabelBillCode"), Number);
    QCOMPARE(page.text("LabelTotal"), total);
    QCOMPARE(page.text("LabelCompany"), canOpen ? QString("东方公司") : QString());
    QCOMPARE(page.isEnabled("BitBtn3"), canOpen);
    // Each verification writes one log row: key 7 when the receipt was found, 0 otherwise.
    QCOMPARE(TestAppDir::rows("select opcontent,billcode,billid from xt_log"),
             QString("【验证】单据|0000012|%1").arg(canOpen ? 7 : 0));
    // The verdict appears only in the dialog, with no message box.
    QVERIFY(m_fx->ui.shown().isEmpty());
}

void VerifyDialogTest::scannerTypesAndPressesEnter() {
    TForm_SS_Verify form;
    form.show();
    const WindowPage page(&form);
    // Key events reach Edit1 only while the form is the active window.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    GuiFixture::type(page.control("Edit1"), "not a code");
    GuiFixture::pressEnter(page.control("Edit1"));
    QCOMPARE(page.text("LabelVerdict"), QString("无法识别"));
    QVERIFY(form.isVisible()); // Enter verifies, it does not close
    // The next scan replaces the text the last one left.
    GuiFixture::type(page.control("Edit1"), genuineCode());
    GuiFixture::pressEnter(page.control("Edit1"));
    QCOMPARE(page.text("Edit1"), genuineCode());
    QCOMPARE(page.text("LabelVerdict"), QString("真实"));
    // Both Enter presses were verified and logged, the unreadable text included.
    QCOMPARE(TestAppDir::value("select count(*) from xt_log where opcontent='【验证】单据'"), QString("2"));
}

void VerifyDialogTest::pictureOfAPrintedReceipt() {
    // JPG at quality 80 is lossy, so decoding has to cope with compression artefacts.
    const QString path = QDir(m_fx->app.path()).filePath("receipt.jpg");
    QVERIFY(receiptPicture(genuineCode()).save(path, "JPG", 80));
    TForm_SS_Verify form;
    form.show();
    const WindowPage page(&form);
    // The scripted UI returns this path when the dialog asks for a file, so BitBtn2 opens it
    // without a real file dialog.
    m_fx->ui.answerFileName(path);
    QTest::mouseClick(page.control("BitBtn2"), Qt::LeftButton);
    QCOMPARE(page.text("Edit1"), genuineCode());
    QCOMPARE(page.text("LabelVerdict"), QString("真实"));

    // A picture turned on its side reads as well.
    QTransform quarter;
    // The 1200 × 700 page becomes 700 × 1200 with the code turned a quarter.
    quarter.rotate(90);
    QVERIFY(receiptPicture(genuineCode()).transformed(quarter).save(path, "JPG", 80));
    QCOMPARE(DecodeReceiptFile(path).texts, QStringList{genuineCode()});
}

void VerifyDialogTest::pdfOfAPrintedReceipt() {
    const QString path = QDir(m_fx->app.path()).filePath("receipts.pdf");
    // The code is only on page 2 of 3, so decoding must look beyond the first page.
    writePdf(path, 3, {2}, genuineCode());
    const DecodedFile decoded = DecodeReceiptFile(path);
    QCOMPARE(decoded.error, QString());
    QCOMPARE(decoded.texts, QStringList{genuineCode()});

    // A PDF of many pages is searched up to its limit, and answers.
    writePdf(path, PdfPageLimit + 10, {PdfPageLimit, PdfPageLimit + 1}, genuineCode());
    QCOMPARE(DecodeReceiptFile(path).texts, QStringList{genuineCode()});
}

void VerifyDialogTest::damagedFilesGetAClearAnswer_data() {
    QTest::addColumn<QByteArray>("content"); // written to the file; "missing" writes none
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("error");

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A valid PNG of a receipt whose code was made with another secret and total; the rows
        // below damage it.
        receiptPicture(ReceiptVerificationText(QByteArray(32, 'x'), Number, QDate(2026, 3, 5), 1))
            .save(&buffer, "PNG");
    }
    // Fixed arithmetic rather than random bytes, so every run writes the same file.
    QByteArray noise(20000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("missing") << QByteArray("missing") << ".png" << true;
    QTest::newRow("empty") << QByteArray() << ".png" << true;
    QTest::newRow("noise named png") << noise << ".png" << true;
    QTest::newRow("png cut in half") << png.left(png.size() / 2) << ".png" << true;
    QTest::newRow("png header only") << png.left(40) << ".png" << true;
    QTest::newRow("pdf header and noise") << QByteArray("%PDF-1.4\n") + noise << ".pdf" << true;
    QTest::newRow("pdf without pages") << QByteArray("%PDF-1.4\n%%EOF\n") << ".pdf" << true;
    // A file holding a code as plain text is still expected to give an error, not a text.
    QTest::newRow("text file") << QByteArray("QL1|0000012|20260305|123450|AAAAAAAAAAAAAAAA") << ".txt"
                               << true;
    // A PNG that claims to be 100000 × 100000 pixels.
    QByteArray huge = png.left(33);
    // In a PNG the 8-byte signature is followed by the IHDR chunk's length and type, so width and
    // height are big-endian 32-bit values at offsets 16 and 20; these 8 bytes replace both, and
    // the first 33 bytes are the signature plus the whole IHDR chunk.
    huge.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    QTest::newRow("png claiming a huge size") << huge + png.mid(33) << ".png" << true;
}

void VerifyDialogTest::damagedFilesGetAClearAnswer() {
    QFETCH(QByteArray, content);
    QFETCH(QString, suffix);
    QFETCH(bool, error);
    const QString path = QDir(m_fx->app.path()).filePath("damaged" + suffix);
    // The row named "missing" writes no file, so decoding meets a path that does not exist.
    if (content != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const DecodedFile decoded = DecodeReceiptFile(path);
    QCOMPARE(!decoded.error.isEmpty(), error);
    QVERIFY(decoded.texts.isEmpty());

    // The dialog says what happened and shows no verdict for a file it could not read.
    TForm_SS_Verify form;
    const WindowPage page(&form);
    m_fx->ui.answerFileName(path);
    // The slot is called directly; the form is never shown.
    form.BitBtn2Click();
    QCOMPARE(m_fx->ui.shown().last().kind, UiServices::Kind::Info);
    // When decoding reports an error, the dialog shows that message itself; a readable file
    // without a code gets the fixed notice.
    QCOMPARE(m_fx->ui.lastText(), error ? decoded.error : QString("在所选文件中没有找到二维码。"));
    QVERIFY(page.text("LabelVerdict").isEmpty());
}

void VerifyDialogTest::openReceiptShowsItWithoutSaving() {
    TForm_SS_Verify form;
    const WindowPage page(&form);
    // Verifies without the UI; the receipt it finds is the one BitBtn3 opens.
    form.VerifyText(genuineCode());
    bool shown = false;
    // Runs when the next modal dialog opens. It checks that the dialog is the entry form for row 7
    // with saving disabled, then rejects it so the modal loop ends.
    m_fx->onNextModal([&shown](QDialog *dialog) {
        auto *edit = qobject_cast<TForm_SS_Edit1 *>(dialog);
        QVERIFY(edit);
        QCOMPARE(edit->SaleId, 7);
        QVERIFY(!EntryPage(edit).canSave());
        shown = true;
        dialog->reject();
    });
    QTest::mouseClick(page.control("BitBtn3"), Qt::LeftButton);
    m_fx->expectModalHandled();
    QVERIFY(shown);
}

void VerifyDialogTest::reachedFromTheBusinessMenu() {
    TForm_Main *main = m_fx->mainWindow();
    QAction *command = nullptr;
    // Looks for 验证收据 under the 业务(&Y) menu of the menu bar; if it occurs more than once, the last
    // match is kept.
    for (QAction *menu : main->menuBar()->actions())
        if (menu->text() == "业务(&Y)")
            for (QAction *action : menu->menu()->actions())
                if (action->text() == "验证收据")
                    command = action;
    QVERIFY(command);
    bool opened = false;
    m_fx->onNextModal([&opened](QDialog *dialog) {
        opened = qobject_cast<TForm_SS_Verify *>(dialog) != nullptr;
        dialog->reject();
    });
    // trigger() emits triggered synchronously, so the modal opens and the hook runs before trigger
    // returns.
    command->trigger();
    m_fx->expectModalHandled();
    QVERIFY(opened);
}

QTEST_MAIN(VerifyDialogTest)
#include "VerifyDialogTest.moc"
