// The preview window driven through its controls: pages, zoom, printing, page setup, export,
// find and the page outline.
#include "GuiFixture.h"
#include "ReceiptSamples.h"
#include "ScriptedUiServices.h"
#include "WindowPage.h"

#include "printing/ReportPageView.h"
#include "printing/ReportPreview.h"
#include "printing/ReportThumbnailModel.h"
#include "printing/report/FontSubstitutions.h"
#include "printing/report/ReportFile.h"
#include "printing/report/ReportPainter.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The share of pixels of an image whose colour is; -1 for no image.
template <typename Is> double share(const QImage &image, Is is) {
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += is(image.pixelColor(x, y));
    return image.isNull() ? -1 : double(count) / (qint64(image.width()) * image.height());
}

// The share of pixels that are the background scan's blue.
double blueShare(const QImage &image) {
    return share(image, [](const QColor &c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; });
}

// The share of pixels that bear a find's mark (the paper turned yellow or orange under it).
double markedShare(const QImage &image) {
    return share(image, [](const QColor &c) { return c.red() > 200 && c.green() > 100 && c.blue() < 80; });
}

// The first page of a PDF file as pdftoppm (poppler-utils) renders it; a null image when it
// cannot.
QImage renderedPdf(const QString &pdf) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (program.isEmpty())
        return {};
    const QString out = pdf + QStringLiteral("-page");
    QProcess process;
    process.start(program, {"-r", "40", "-png", "-singlefile", pdf, out});
    process.waitForFinished(30000);
    return QImage(out + QStringLiteral(".png"));
}

} // namespace

class ReportPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesAreStepped();
    void zoomStartsAtTheReportsZoom();
    void zoomFitsWidthAndPage();
    void printsThroughTheChosenPrinter();
    void pageSetupLaysTheReportOutAgain();
    void pageSetupOpensOnTheReportsPaper();
    void exportsPdfAndImages();
    void escapeCloses();
    void backgroundShowsOnScreenOnly();
    void rollReceiptShowsWhole();
    void findMarksAndStepsThroughPages();
    void findSaysWhenNothingIsFound();
    void findMarksNeverPrintOrExport();
    void escapeClosesTheFindBarFirst();
    void findScrollsToThePlace();
    void outlineShowsEveryPage();
    void outlineDrawsOnlyWhatIsShown();

private:
    static std::unique_ptr<ReportPreview> open(int lines) {
        auto preview =
            std::make_unique<ReportPreview>(ReceiptSamples::loadTemplate(), ReceiptSamples::dataSets(lines));
        preview->show();
        if (!QTest::qWaitForWindowExposed(preview.get()))
            qWarning("preview not exposed");
        return preview;
    }
    template <typename T> static T *control(ReportPreview *preview, const char *name) {
        T *widget = GuiFixture::find<T>(preview, QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    static ReportPageView *pageView(ReportPreview *preview) {
        return control<ReportPageView>(preview, "PageView");
    }
    // The marked share of the page shown, within the boxes of the current find, and outside all
    // boxes found on that page.
    static std::pair<double, double> marks(ReportPreview *preview) {
        const QImage page = pageView(preview)->grab().toImage();
        QRect current;
        for (const ReportRect &box : preview->findHits().at(preview->currentFindHit()).rects)
            current |= pageView(preview)->toView(box);
        QImage outside = page;
        QPainter painter(&outside);
        for (const ReportFindHit &hit : preview->findHits())
            if (hit.page == preview->currentPage())
                for (const ReportRect &box : hit.rects)
                    painter.fillRect(pageView(preview)->toView(box).adjusted(-2, -2, 2, 2), Qt::white);
        return {markedShare(page.copy(current)), markedShare(outside)};
    }
};

void ReportPreviewTest::initTestCase() {
    InstallFontSubstitutions();
}

void ReportPreviewTest::pagesAreStepped() {
    auto preview = open(9);
    auto *box = control<QSpinBox>(preview.get(), "PageBox");
    QCOMPARE(preview->prepared().pages.size(), 3);
    QCOMPARE(box->minimum(), 1);
    QCOMPARE(box->maximum(), 3);
    QCOMPARE(box->value(), 1);
    QCOMPARE(control<QLabel>(preview.get(), "PageCountLabel")->text(), QString("/ 3"));
    QVERIFY(!control<QToolButton>(preview.get(), "PriorButton")->isEnabled());

    QTest::keyClick(preview.get(), Qt::Key_PageDown);
    QCOMPARE(preview->currentPage(), 1);
    QCOMPARE(box->value(), 2);
    QTest::mouseClick(control<QToolButton>(preview.get(), "NextButton"), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 2);
    QVERIFY(!control<QToolButton>(preview.get(), "NextButton")->isEnabled());
    QTest::keyClick(preview.get(), Qt::Key_PageDown); // stays on the last page
    QCOMPARE(preview->currentPage(), 2);
    QTest::keyClick(preview.get(), Qt::Key_PageUp);
    QCOMPARE(preview->currentPage(), 1);
    QTest::mouseClick(control<QToolButton>(preview.get(), "FirstButton"), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 0);
    box->setValue(3);
    QCOMPARE(preview->currentPage(), 2);
    QTest::mouseClick(control<QToolButton>(preview.get(), "FirstButton"), Qt::LeftButton);
    QTest::mouseClick(control<QToolButton>(preview.get(), "LastButton"), Qt::LeftButton);
    QCOMPARE(box->value(), 3);
}

void ReportPreviewTest::zoomStartsAtTheReportsZoom() {
    auto preview = open(1);
    auto *zoom = control<QComboBox>(preview.get(), "ZoomBox");
    QCOMPARE(zoom->currentText(), QString("100%"));
    QCOMPARE(preview->zoom(), 1.0);
    const int full = qRound(21000 * preview->logicalDpiX() / 2540.0);
    QCOMPARE(pageView(preview.get())->width(), full);

    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), "150");
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(preview->zoom(), 1.5);
    QCOMPARE(zoom->currentText(), QString("150%"));
    QCOMPARE(pageView(preview.get())->width(), qRound(21000 * 1.5 * preview->logicalDpiX() / 2540.0));

    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), "abc"); // not a zoom: the last one stays
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(preview->zoom(), 1.5);
    QCOMPARE(zoom->currentText(), QString("150%"));
}

void ReportPreviewTest::zoomFitsWidthAndPage() {
    auto preview = open(1);
    auto *zoom = control<QComboBox>(preview.get(), "ZoomBox");
    const QSize room = control<QScrollArea>(preview.get(), "ScrollArea")->viewport()->size();
    zoom->textActivated(QStringLiteral("页宽"));
    QVERIFY(qAbs(pageView(preview.get())->width() - (room.width() - 24)) <= 1);
    zoom->textActivated(QStringLiteral("整页"));
    const QSize page = pageView(preview.get())->size();
    QVERIFY(page.width() <= room.width() - 23 && page.height() <= room.height() - 23);
    QVERIFY(qAbs(page.width() - (room.width() - 24)) <= 1 || qAbs(page.height() - (room.height() - 24)) <= 1);
}

void ReportPreviewTest::printsThroughTheChosenPrinter() {
    QTemporaryDir dir;
    auto preview = open(9);
    int asked = 0;
    preview->askPrinter = [&](QPrinter &printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return asked == 1; // the second time the user cancels
    };
    QTest::keyClick(preview.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QFile printed(dir.filePath("printed.pdf"));
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.readAll().count("/MediaBox"), 2); // pages 2 and 3
    printed.close();
    QFile::remove(dir.filePath("printed.pdf"));
    QTest::mouseClick(control<QToolButton>(preview.get(), "PrintButton"), Qt::LeftButton);
    QCOMPARE(asked, 2);
    QVERIFY(!QFile::exists(dir.filePath("printed.pdf")));
}

void ReportPreviewTest::pageSetupLaysTheReportOutAgain() {
    auto preview = open(9);
    PaperSetup offered;
    preview->askPageSetup = [&](PaperSetup &paper) {
        offered = paper;
        paper = {21000, 29700, 2000, 1500, 2000, 1500}; // A4 upright
        return true;
    };
    QTest::mouseClick(control<QToolButton>(preview.get(), "PageSetupButton"), Qt::LeftButton);
    QCOMPARE(offered, (PaperSetup{21000, 10000, 1000, 1000, 1000, 1000}));
    const PreparedReport &prepared = preview->prepared();
    QCOMPARE(prepared.pages.size(), 3); // still four rows to a page
    QCOMPARE(prepared.pages.first().height, 29700);
    QCOMPARE(prepared.pages.first().bands.first().rect.top, 1500);
    QCOMPARE(prepared.pages.first().bands.first().rect.width, 17000);
}

// The page setup dialog opens on the receipt's own 210 x 100 mm paper lying on its side,
// whether or not there is a printer; confirmed unchanged, the report keeps its paper. A
// standard size chosen there is laid out on.
void ReportPreviewTest::pageSetupOpensOnTheReportsPaper() {
    auto preview = open(9);
    const PreparedReport before = preview->prepared();
    QStringList shown;
    auto onDialog = [&](std::function<void(TForm_PR_PageSetup *)> act) {
        QTimer::singleShot(0, [&shown, act] {
            auto *dialog = qobject_cast<TForm_PR_PageSetup *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const WindowPage page(dialog);
            shown = {page.text("ComboBox1"), page.text("Edit1"),
                     page.text("Edit2"),     QString(page.isChecked("RadioButton2") ? "横向" : "纵向"),
                     page.text("Edit3"),     page.text("Edit6")};
            act(dialog);
        });
    };
    onDialog([](TForm_PR_PageSetup *dialog) {
        QTest::mouseClick(WindowPage(dialog).control("BitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(control<QToolButton>(preview.get(), "PageSetupButton"), Qt::LeftButton);
    QCOMPARE(shown, QStringList({"自定义", "210.00", "100.00", "横向", "10.00", "10.00"}));
    QCOMPARE(preview->prepared().pages.size(), before.pages.size());
    for (qsizetype i = 0; i < before.pages.size(); ++i) {
        QCOMPARE(preview->prepared().pages.at(i).width, 21000);
        QCOMPARE(preview->prepared().pages.at(i).height, 10000);
        QCOMPARE(preview->prepared().pages.at(i).bands.first().rect, before.pages.at(i).bands.first().rect);
    }

    // Turned upright, the custom paper is 100 x 210 mm; then A5 keeps the orientation.
    onDialog([](TForm_PR_PageSetup *dialog) {
        const WindowPage page(dialog);
        page.click("RadioButton1");
        QCOMPARE(page.value("Edit1"), 100.0);
        QCOMPARE(page.value("Edit2"), 210.0);
        page.choose("ComboBox1", 2);
        QTest::mouseClick(page.control("BitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(control<QToolButton>(preview.get(), "PageSetupButton"), Qt::LeftButton);
    QCOMPARE(preview->prepared().pages.first().width, 14800);
    QCOMPARE(preview->prepared().pages.first().height, 21000);

    // Cancelled: nothing changes.
    onDialog([](TForm_PR_PageSetup *dialog) {
        const WindowPage page(dialog);
        page.click("RadioButton2");
        QTest::mouseClick(page.control("BitBtn2"), Qt::LeftButton);
    });
    QTest::mouseClick(control<QToolButton>(preview.get(), "PageSetupButton"), Qt::LeftButton);
    QCOMPARE(shown.first(), QString("A5 (148 × 210 毫米)"));
    QCOMPARE(preview->prepared().pages.first().width, 14800);
}

void ReportPreviewTest::exportsPdfAndImages() {
    QTemporaryDir dir;
    ScriptedUiServices ui;
    auto preview = open(9);
    ui.answerFileName(dir.filePath("收据"));
    QTest::mouseClick(control<QToolButton>(preview.get(), "ExportPdfButton"), Qt::LeftButton);
    QVERIFY(QFile::exists(dir.filePath("收据.pdf")));
    QCOMPARE(ui.lastText(), QString("导出成功！"));

    ui.clear();
    ui.answerFileName(dir.filePath("收据.jpg"));
    QTest::mouseClick(control<QToolButton>(preview.get(), "ExportImageButton"), Qt::LeftButton);
    for (const char *name : {"收据.jpg", "收据_2.jpg", "收据_3.jpg"})
        QVERIFY2(!QImage(dir.filePath(QString::fromUtf8(name))).isNull(), name);
    QCOMPARE(ui.lastText(), QString("导出成功！"));

    ui.clear();
    ui.answerFileName(QString()); // cancelled
    QTest::mouseClick(control<QToolButton>(preview.get(), "ExportPdfButton"), Qt::LeftButton);
    QCOMPARE(ui.texts(), QStringList({QString()}));

    ui.clear();
    ui.answerFileName("/nonexistent/folder/收据.pdf");
    QTest::mouseClick(control<QToolButton>(preview.get(), "ExportPdfButton"), Qt::LeftButton);
    QVERIFY(ui.lastText().startsWith("无法写入文件"));
}

void ReportPreviewTest::escapeCloses() {
    auto preview = open(1);
    QTest::keyClick(preview.get(), Qt::Key_Escape);
    QVERIFY(!preview->isVisible());
    QCOMPARE(preview->result(), int(QDialog::Rejected));
}

void ReportPreviewTest::backgroundShowsOnScreenOnly() {
    QTemporaryDir dir;
    ScriptedUiServices ui;
    Report report = ReceiptSamples::loadTemplate();
    {
        auto plain = std::make_unique<ReportPreview>(report, ReceiptSamples::dataSets(1));
        QVERIFY(!control<QToolButton>(plain.get(), "BackgroundButton")->isEnabled()); // nothing to show
    }
    QImage scan(8, 8, QImage::Format_RGB32);
    scan.fill(QColor(0, 0, 255));
    QBuffer buffer(&report.pages[0].backgroundImage);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "PNG");
    ReportPreview preview(report, ReceiptSamples::dataSets(1));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *button = control<QToolButton>(&preview, "BackgroundButton");
    QVERIFY(button->isEnabled());
    QVERIFY(button->isChecked());
    // On screen the scan lies behind the whole page (its size 0 by 0 is the paper's) ...
    QVERIFY(blueShare(pageView(&preview)->grab().toImage()) > 0.8);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(blueShare(pageView(&preview)->grab().toImage()), 0.0);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(blueShare(pageView(&preview)->grab().toImage()) > 0.8);

    // ... but neither the printer, nor a PDF, nor an image gets it, shown or not.
    preview.askPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        return true;
    };
    QTest::mouseClick(control<QToolButton>(&preview, "PrintButton"), Qt::LeftButton);
    ui.answerFileName(dir.filePath("exported.pdf"));
    QTest::mouseClick(control<QToolButton>(&preview, "ExportPdfButton"), Qt::LeftButton);
    ui.answerFileName(dir.filePath("exported.png"));
    QTest::mouseClick(control<QToolButton>(&preview, "ExportImageButton"), Qt::LeftButton);
    for (const char *pdf : {"printed.pdf", "exported.pdf"}) {
        const QImage page = renderedPdf(dir.filePath(pdf));
        QVERIFY2(!page.isNull(), pdf);
        QCOMPARE(blueShare(page), 0.0);
    }
    QCOMPARE(blueShare(QImage(dir.filePath("exported.png"))), 0.0);
}

void ReportPreviewTest::rollReceiptShowsWhole() {
    // A roll receipt of 30 lines is one long page, shown whole at "整页".
    ReportPreview preview(LoadReportFile(ReceiptSamples::rollTemplatePath(80)), ReceiptSamples::dataSets(30));
    preview.resize(1000, 650);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.prepared().pages.size(), 1);
    const PreparedPage &page = preview.prepared().pages.first();
    QVERIFY(page.height > 30 * MmToUnits(9));
    auto *zoom = control<QComboBox>(&preview, "ZoomBox");
    zoom->setCurrentIndex(zoom->findText("整页"));
    emit zoom->textActivated("整页");
    QVERIFY(pageView(&preview)->height() <=
            control<QScrollArea>(&preview, "ScrollArea")->viewport()->height());
    QCOMPARE(control<QLabel>(&preview, "PageCountLabel")->text(), QString("/ 1"));
}

// Ctrl+F opens the find bar; what is typed is found on every page, case-insensitively, and
// marked on the page shown; Enter and F3 go on to the next place, on its page, Shift+F3 back,
// round the end.
void ReportPreviewTest::findMarksAndStepsThroughPages() {
    ScriptedUiServices ui;
    auto preview = open(9); // three sheets of four rows
    auto *bar = control<QWidget>(preview.get(), "FindBar");
    auto *edit = control<QLineEdit>(preview.get(), "FindEdit");
    auto *count = control<QLabel>(preview.get(), "FindCountLabel");
    QVERIFY(!bar->isVisible());
    QTest::keyClick(preview.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(edit->hasFocus());
    QVERIFY(control<QToolButton>(preview.get(), "FindButton")->isChecked());

    GuiFixture::type(edit, "商品");
    QCOMPARE(preview->findHits().size(), 9);
    QCOMPARE(count->text(), QString("第 1 处，共 9 处"));
    QCOMPARE(preview->currentPage(), 0);
    auto [current, others] = marks(preview.get());
    QVERIFY2(current > 0.3, qPrintable(QString::number(current)));
    QCOMPARE(others, 0.0); // nothing but the places found is marked
    QVERIFY(markedShare(pageView(preview.get())->grab().toImage()) > 0);

    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(count->text(), QString("第 5 处，共 9 处"));
    QCOMPARE(preview->currentPage(), 1);
    QCOMPARE(control<QSpinBox>(preview.get(), "PageBox")->value(), 2);
    std::tie(current, others) = marks(preview.get());
    QVERIFY(current > 0.3);
    QCOMPARE(others, 0.0);

    QTest::keyClick(preview.get(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(preview->currentPage(), 0);
    QCOMPARE(count->text(), QString("第 4 处，共 9 处"));
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(count->text(), QString("第 3 处，共 9 处"));
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(preview.get(), Qt::Key_F3);
    QCOMPARE(count->text(), QString("第 9 处，共 9 处"));
    QCOMPARE(preview->currentPage(), 2);
    QTest::mouseClick(control<QToolButton>(preview.get(), "FindNextButton"), Qt::LeftButton);
    QCOMPARE(count->text(), QString("第 1 处，共 9 处")); // round the end
    QCOMPARE(preview->currentPage(), 0);
    QTest::mouseClick(control<QToolButton>(preview.get(), "FindPriorButton"), Qt::LeftButton);
    QCOMPARE(preview->currentPage(), 2);

    // Typed on the last sheet, the first place from there on is current: the number is on the
    // first sheet only, in capitals or not.
    edit->selectAll();
    GuiFixture::type(edit, "sk20240305");
    QCOMPARE(count->text(), QString("第 1 处，共 1 处"));
    QCOMPARE(preview->currentPage(), 0);
    edit->selectAll();
    GuiFixture::type(edit, "商品9");
    QCOMPARE(preview->currentPage(), 2);
    QVERIFY(ui.texts().isEmpty());

    // Laid out again with wider margins, the marks move with the text: the current one lies
    // over the dark strokes of "商品9", and nothing else is marked.
    preview->askPageSetup = [](PaperSetup &paper) {
        paper = {21000, 10000, 3000, 2000, 1000, 1000};
        return true;
    };
    QTest::mouseClick(control<QToolButton>(preview.get(), "PageSetupButton"), Qt::LeftButton);
    QCOMPARE(preview->findHits().size(), 1);
    std::tie(current, others) = marks(preview.get());
    QVERIFY(current > 0.3);
    QCOMPARE(others, 0.0);
    QRect box;
    for (const ReportRect &r : preview->findHits().first().rects)
        box |= pageView(preview.get())->toView(r);
    const double ink = share(pageView(preview.get())->grab(box).toImage(),
                             [](const QColor &c) { return qGray(c.rgb()) < 100; });
    QVERIFY2(ink > 0.05, qPrintable(QString::number(ink)));
}

// A text that is nowhere says so when the user goes on; a cleared text takes the marks away.
void ReportPreviewTest::findSaysWhenNothingIsFound() {
    ScriptedUiServices ui;
    auto preview = open(5);
    auto *edit = control<QLineEdit>(preview.get(), "FindEdit");
    auto *count = control<QLabel>(preview.get(), "FindCountLabel");
    QTest::mouseClick(control<QToolButton>(preview.get(), "FindButton"), Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    GuiFixture::type(edit, "星河");
    QVERIFY(markedShare(pageView(preview.get())->grab().toImage()) > 0);

    GuiFixture::type(edit, "发票"); // 星河发票: nowhere
    QCOMPARE(count->text(), QString("未找到"));
    QCOMPARE(markedShare(pageView(preview.get())->grab().toImage()), 0.0);
    QVERIFY(ui.texts().isEmpty()); // typing alone shows no message
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(ui.texts(), QStringList({"未找到“星河发票”！"}));
    QCOMPARE(ui.shown().first().caption, QString("提示"));
    QTest::keyClick(preview.get(), Qt::Key_F3);
    QCOMPARE(ui.texts().size(), 2);

    // Text running over two boxes side by side is no place: "合计人民币" and the capitals of the
    // total stand in two.
    edit->selectAll();
    GuiFixture::type(edit, "合计人民币壹");
    QCOMPARE(count->text(), QString("未找到"));

    edit->selectAll();
    GuiFixture::type(edit, "商品");
    QVERIFY(markedShare(pageView(preview.get())->grab().toImage()) > 0);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(count->text(), QString());
    QVERIFY(preview->findHits().isEmpty());
    QCOMPARE(markedShare(pageView(preview.get())->grab().toImage()), 0.0);
    ui.clear();
    QTest::keyClick(edit, Qt::Key_Return); // nothing to look for: no message
    QVERIFY(ui.texts().isEmpty());
}

// While places are marked, neither the printer, nor a PDF, nor an image gets the marks.
void ReportPreviewTest::findMarksNeverPrintOrExport() {
    QTemporaryDir dir;
    ScriptedUiServices ui;
    auto preview = open(1);
    QTest::keyClick(preview.get(), Qt::Key_F, Qt::ControlModifier);
    GuiFixture::type(control<QLineEdit>(preview.get(), "FindEdit"), "商品");
    QVERIFY(markedShare(pageView(preview.get())->grab().toImage()) > 0);

    preview->askPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        return true;
    };
    QTest::mouseClick(control<QToolButton>(preview.get(), "PrintButton"), Qt::LeftButton);
    ui.answerFileName(dir.filePath("exported.pdf"));
    QTest::mouseClick(control<QToolButton>(preview.get(), "ExportPdfButton"), Qt::LeftButton);
    ui.answerFileName(dir.filePath("exported.png"));
    QTest::mouseClick(control<QToolButton>(preview.get(), "ExportImageButton"), Qt::LeftButton);
    for (const char *pdf : {"printed.pdf", "exported.pdf"}) {
        const QImage page = renderedPdf(dir.filePath(pdf));
        QVERIFY2(!page.isNull(), pdf);
        QCOMPARE(markedShare(page), 0.0);
    }
    const QImage image(dir.filePath("exported.png"));
    QVERIFY(!image.isNull());
    QCOMPARE(markedShare(image), 0.0);
    QCOMPARE(preview->findHits().size(), 1); // the marks are still on the screen
}

void ReportPreviewTest::escapeClosesTheFindBarFirst() {
    auto preview = open(1);
    auto *edit = control<QLineEdit>(preview.get(), "FindEdit");
    QTest::keyClick(preview.get(), Qt::Key_F, Qt::ControlModifier);
    GuiFixture::type(edit, "商品");
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(preview->isVisible());
    QVERIFY(!control<QWidget>(preview.get(), "FindBar")->isVisible());
    QVERIFY(!control<QToolButton>(preview.get(), "FindButton")->isChecked());
    QCOMPARE(markedShare(pageView(preview.get())->grab().toImage()), 0.0);

    // Opened again, the text is still there and found again.
    QTest::keyClick(preview.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("商品"));
    QCOMPARE(edit->selectedText(), QString("商品"));
    QVERIFY(markedShare(pageView(preview.get())->grab().toImage()) > 0);
    QTest::mouseClick(control<QToolButton>(preview.get(), "FindButton"), Qt::LeftButton);
    QVERIFY(!control<QWidget>(preview.get(), "FindBar")->isVisible());
    QTest::keyClick(preview.get(), Qt::Key_Escape);
    QVERIFY(!preview->isVisible());
}

// On a long roll receipt the view scrolls to each place found, down to the last line and back.
void ReportPreviewTest::findScrollsToThePlace() {
    ReportPreview preview(LoadReportFile(ReceiptSamples::rollTemplatePath(80)), ReceiptSamples::dataSets(30));
    preview.resize(1000, 650);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *area = control<QScrollArea>(&preview, "ScrollArea");
    const auto inSight = [&](const QString &text) {
        const int hit = preview.currentFindHit();
        QRect box;
        for (const ReportRect &r : preview.findHits().at(hit).rects)
            box |= pageView(&preview)->toView(r);
        box.moveTopLeft(pageView(&preview)->mapTo(area->viewport(), box.topLeft()));
        return area->viewport()->rect().contains(box) ? QString() : text;
    };
    QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
    GuiFixture::type(control<QLineEdit>(&preview, "FindEdit"), "商品30");
    QCOMPARE(inSight("last line"), QString());
    QVERIFY(area->verticalScrollBar()->value() > 0);
    QTest::keyClick(&preview, Qt::Key_F3); // the one place, again
    QCOMPARE(inSight("last line again"), QString());
    control<QLineEdit>(&preview, "FindEdit")->selectAll();
    GuiFixture::type(control<QLineEdit>(&preview, "FindEdit"), "收据");
    QCOMPARE(inSight("title"), QString());
    QCOMPARE(area->verticalScrollBar()->value(), 0);
}

// A picture of every page, numbered; a click on one shows its page, and the page shown is the
// one marked, however it was reached. The tool bar hides and shows the column.
void ReportPreviewTest::outlineShowsEveryPage() {
    auto preview = open(9);
    auto *list = control<QListView>(preview.get(), "ThumbnailList");
    auto *button = control<QToolButton>(preview.get(), "ThumbnailButton");
    QVERIFY(list->isVisible());
    QVERIFY(button->isChecked());
    QAbstractItemModel *model = list->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model->index(row, 0).data().toString(), QString::number(row + 1));
        const QRect cell = list->visualRect(model->index(row, 0));
        QVERIFY(list->viewport()->rect().contains(cell)); // three small pages fit the column
    }
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(list->selectionModel()->isSelected(model->index(0, 0)));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(2, 0)).center());
    QCOMPARE(preview->currentPage(), 2);
    QCOMPARE(control<QSpinBox>(preview.get(), "PageBox")->value(), 3);
    // The page shown is marked in the selection colour, the others are not.
    const auto marked = [&](int row) {
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        const QImage cell = list->viewport()->grab(list->visualRect(model->index(row, 0))).toImage();
        return share(cell, [&](const QColor &c) { return c == highlight; });
    };
    QVERIFY(marked(2) > 0.05);
    QCOMPARE(marked(0), 0.0);
    QCOMPARE(marked(1), 0.0);
    QTest::keyClick(preview.get(), Qt::Key_PageUp);
    QCOMPARE(list->currentIndex().row(), 1);
    QVERIFY(list->selectionModel()->isSelected(model->index(1, 0)));
    QVERIFY(!list->selectionModel()->isSelected(model->index(2, 0)));

    // Each picture is of its own page: it is nearer to that page drawn at its size than to
    // any other page.
    const QSize size = qobject_cast<ReportThumbnailModel *>(model)->pictureSize();
    const auto gray = [&](const QImage &image) {
        QImage white(size, QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter painter(&white);
        painter.drawImage(0, 0, image);
        return white;
    };
    const auto distance = [](const QImage &a, const QImage &b) {
        qint64 sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                sum += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        return sum;
    };
    QList<QImage> drawn;
    for (const PreparedPage &page : preview->prepared().pages) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QSizeF fitted(page.width, page.height);
        fitted.scale(QSizeF(size), Qt::KeepAspectRatio);
        PaintPage(painter, page,
                  QRectF(QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
                         fitted));
        drawn.append(image);
    }
    for (int row : {2, 0, 1}) {
        const QImage picture =
            gray(model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(size).toImage());
        QCOMPARE(picture.size(), size);
        for (int other = 0; other < 3; ++other)
            if (other != row)
                QVERIFY2(distance(picture, drawn.at(row)) < distance(picture, drawn.at(other)),
                         qPrintable(QString("picture %1 against page %2").arg(row).arg(other)));
    }

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!list->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(list->isVisible());

    // Laid out again on upright A4, the pictures are of the new pages: taller than wide.
    preview->askPageSetup = [](PaperSetup &paper) {
        paper = {21000, 29700, 2000, 1500, 2000, 1500};
        return true;
    };
    QTest::mouseClick(control<QToolButton>(preview.get(), "PageSetupButton"), Qt::LeftButton);
    QCOMPARE(model->rowCount(), 3);
    const QSize upright = qobject_cast<ReportThumbnailModel *>(model)->pictureSize();
    QVERIFY(upright.height() > upright.width());
    QCOMPARE(model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(upright).size(), upright);
    QCOMPARE(list->currentIndex().row(), preview->currentPage());

    // One page needs no outline; it can still be shown.
    auto single = open(1);
    QVERIFY(!control<QListView>(single.get(), "ThumbnailList")->isVisible());
    QVERIFY(!control<QToolButton>(single.get(), "ThumbnailButton")->isChecked());
    QTest::mouseClick(control<QToolButton>(single.get(), "ThumbnailButton"), Qt::LeftButton);
    QVERIFY(control<QListView>(single.get(), "ThumbnailList")->isVisible());
}

// A batch of 100 sheets draws the pictures on screen only, and those it scrolls to.
void ReportPreviewTest::outlineDrawsOnlyWhatIsShown() {
    auto preview = open(400);
    QCOMPARE(preview->prepared().pages.size(), 100);
    auto *list = control<QListView>(preview.get(), "ThumbnailList");
    auto *model = qobject_cast<ReportThumbnailModel *>(list->model());
    QVERIFY(model);
    QCoreApplication::processEvents();
    const int first = model->drawnCount();
    QVERIFY(first > 0);
    QVERIFY2(first <= 10, qPrintable(QString::number(first)));

    QTest::mouseClick(control<QToolButton>(preview.get(), "LastButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(list->viewport()->rect().contains(list->visualRect(model->index(99))));
    QVERIFY(model->drawnCount() > first);
    QVERIFY2(model->drawnCount() <= 2 * first + 2, qPrintable(QString::number(model->drawnCount())));

    // The find bar takes room from the outline: the page shown stays in sight, whole.
    QTest::keyClick(preview.get(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(model->index(99))));
    QTest::qWait(50);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(model->index(99))));
}

QTEST_MAIN(ReportPreviewTest)
#include "ReportPreviewTest.moc"
