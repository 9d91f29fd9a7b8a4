// The receipt query window driven by objectName on the real main window: what it lists, and
// what its commands leave in the database and show the user.
#include "EntryPage.h"
#include "ForcedFailure.h"
#include "GuiFixture.h"
#include "MainPage.h"
#include "PdfPrintOutput.h"
#include "QueryPage.h"
#include "ReceiptSamples.h"
#include "StoredReceipts.h"

#include "app/Main.h"
#include "data/Clock.h"
#include "data/Globals.h"
#include "data/OperatorRights.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "queries/Aa_operatorlog.h"
#include "queries/HistoryFilter.h"
#include "queries/ReceiptRowReader.h"
#include "queries/Ss_history.h"
#include "receipts/ReceiptEntryPanel.h"
#include "receipts/Ss_edit1.h"
#include "receipts/Ss_sale.h"
#include "ui/LookupComboBox.h"
#include "ui/Xt_sharecontrol.h"
#include "ui/list/Aa_showbillinfo.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QDate Today(2024, 3, 5);

// How many pages a PDF file holds.
int pdfPages(const QString &fileName) {
    // Opening fails only when the file is missing or unreadable, and -1 then makes any page-count
    // comparison fail instead of passing by chance.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The bytes are read as Latin-1 so that every byte maps to one character, and page objects are
    // counted by their dictionary type; the \b keeps "/Type /Pages", the node that groups the
    // pages, out of the count.
    return static_cast<int>(
        QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page\\b")));
}

} // namespace

// Drives the receipt query tab through QueryPage and ListPart helpers. Each test starts from
// init's six stored receipts and a clock fixed on Today, then checks the lists, the database
// tables and the texts the fixture recorded as shown to the user.
class HistoryFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnTodaysReceipts();
    void fieldSearchInAllReceipts();
    void thisMonthTakesInEarlierYears();
    void showAllAndEmptyText();
    void amountSearchRefusesText();
    void enterWalksTheSearchBar_data();
    void enterWalksTheSearchBar();
    void sortingByHeaderClicks();
    void printsTickedReceiptsInListOrder();
    void printsTheSelectedOneWithoutTicks();
    void printThatFailedGetsNoMark_data();
    void printThatFailedGetsNoMark();
    void printedMarkIsNoWarning();
    void failingDeleteKeepsItsReceipt();
    void deleteLeavesTheNewSelectionShown_data();
    void deleteLeavesTheNewSelectionShown();
    void nonAdministratorMayPrintAndCopyOnly();
    void copyReachesTheEntryForm();
    void editReloadsTheRow();
    void editAndDeleteWhileTheListLoads();
    void sortAndMenuAnswerWhileTheListLoads();
    void printedReceiptAsksBeforeEditing();
    void operatorLogOfTheSelectedReceipt();
    void exportPdfCountsNothing();
    void receiptDeletedElsewhereIsLeftOut_data();
    void receiptDeletedElsewhereIsLeftOut();

private:
    // Opens the main window and the query tab on it; checks its lists' models through the test
    // unless told not to (the checker walks every row at each change).
    void open(bool checkModels = true);
    // Rows are positions in the list's current order, not receipt ids, so a sort or a delete
    // changes which receipt a number names.
    void tick(int row) { list().tick(row); }
    void selectRange(HistoryRange range) { m_page->chooseRange(range); }
    // Each call asks the page again, so after a close and reopen these follow the newly wrapped
    // form.
    ListPart list() const { return m_page->receipts(); }
    ListPart lines() const { return m_page->lines(); }
    // Closes the next modal window, the failure list, keeping what it showed in text.
    void readFailures(QString &text) {
        // The handler must be registered before the command runs, because the failure list is
        // modal and blocks until it is closed. The text is captured by reference, so callers keep
        // the string alive until expectModalHandled.
        m_fx->onNextModal([&text](QDialog *dialog) {
            QVERIFY(qobject_cast<TForm_AA_ShowBillInfo *>(dialog));
            text = QueryPage::failureText(dialog);
            QueryPage::closeFailures(dialog);
        });
    }

    // The fixture owns the main window and the database the tests read; m_page only wraps the form
    // opened on it.
    std::unique_ptr<GuiFixture> m_fx;
    std::unique_ptr<QueryPage> m_page;
};

void HistoryFormTest::init() {
    // The clock is fixed before the fixture is built, so everything created from here on sees
    // 09:15 on Today.
    Clock::setFixed(QDateTime(Today, QTime(9, 15)));
    m_fx = std::make_unique<GuiFixture>();
    // Ids 1, 3 and 5 fall on Today, id 4 falls in March of an earlier year, and id 6 falls in
    // February. Only receipts 1, 3 and 5 have goods lines. The amounts 10, 25.5, 100, 8, 3 and 60
    // give the sort test its expected orders.
    AddStoredReceipt(1, "2024-03-05", "东方文具", 10, {"A4复印纸", "中性笔"});
    AddStoredReceipt(2, "2024-03-04", "东方红商店", 25.5);
    AddStoredReceipt(3, "2024-03-05", "Beta公司", 100, {"订书机"});
    AddStoredReceipt(4, "2023-03-20", "西湖书店", 8);
    AddStoredReceipt(5, "2024-03-05", "alpha商行", 3, {"胶水", "剪刀", "尺子"});
    AddStoredReceipt(6, "2024-02-28", "东方文具", 60);
}

void HistoryFormTest::cleanup() {
    // The fixture is released before the page wrapper.
    m_fx.reset();
    m_page.reset();
}

void HistoryFormTest::open(bool checkModels) {
    TForm_Main *main = m_fx->mainWindow();
    // The main window is made active first, so that activeChild reports the tab the command opens.
    QApplication::setActiveWindow(main);
    MainPage(main).run(Command::ReceiptQuery);
    // The cast gives null if the active child is some other form, and the QVERIFY catches that.
    QWidget *form = qobject_cast<TForm_SS_History *>(main->activeChild());
    QVERIFY(form);
    m_page = std::make_unique<QueryPage>(form);
    QVERIFY(GuiFixture::find<ListView>(form, "ListView1"));
    if (!checkModels)
        return;
    // The lists' models are checked through everything each test does to them.
    new QAbstractItemModelTester(list().model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 form);
    new QAbstractItemModelTester(lines().model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 form);
}

void HistoryFormTest::opensOnTodaysReceipts() {
    open();
    // Newest id first: SK5, SK3, SK1. Row 0 is current, so the lines list shows SK5's three goods.
    QCOMPARE(list().column(0), QString("SK5,SK3,SK1"));
    QCOMPARE(list().currentRow(), 0);
    QCOMPARE(m_page->currentReceiptId(), 5);
    QCOMPARE(m_page->currentFilter(), QString("billdate=#2024-03-05#"));
    QCOMPARE(lines().column(1), QString("胶水,剪刀,尺子"));
    QCOMPARE(lines().currentRow(), 0);
    // Of the 15 columns, column 11 holds the total, and the two hidden values of each row are its
    // code and its id.
    QCOMPARE(list().columnCount(), 15);
    QCOMPARE(list().heading(11), QString("总金额"));
    QCOMPARE(list().cell(0, 11), QString("3"));
    QCOMPARE(list().hidden(0, 0), QString("SK5"));
    QCOMPARE(list().hidden(0, 1), QString("5"));
    // The status parts are the row count, the 1-based current row and the ticked count.
    QCOMPARE(m_page->status(0), QString("总记录：3"));
    QCOMPARE(m_page->status(1), QString("当前行：1"));
    QCOMPARE(m_page->status(2), QString("已勾选：0"));
    QCOMPARE(m_page->range(), QString("今日业务"));
    QCOMPARE(m_page->field(), QString("按单据编号查询"));
    QCOMPARE(m_page->fieldCount(), 17);
    QCOMPARE(m_page->focusedField(), QString("Edit1"));
    QCOMPARE(m_page->printStyle(), QString("收据"));
    // Selecting another row shows its lines.
    list().selectRow(2);
    QCOMPARE(m_page->currentReceiptId(), 1);
    QCOMPARE(lines().column(1), QString("A4复印纸,中性笔"));
    QCOMPARE(m_page->status(1), QString("当前行：3"));
    // A second "单据查询" brings the open tab forward.
    MainPage(m_fx->mainWindow()).run(Command::ReceiptQuery);
    QCOMPARE(m_fx->mainWindow()->activeChild(), m_page->form());
    QCOMPARE(m_fx->mainWindow()->childWindows().size(), 2);
}

void HistoryFormTest::enterWalksTheSearchBar_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Each row names the box that holds focus and the box that must get it after Enter.
    QTest::newRow("range to field") << "ComboBox2"
                                    << "ComboBox1";
    QTest::newRow("field to condition") << "ComboBox1"
                                        << "Edit1";
    QTest::newRow("print style to condition") << "BoxPrintStyle"
                                              << "Edit1";
}

// Enter in a box of the search bar goes on to the next one instead of running the search.
void HistoryFormTest::enterWalksTheSearchBar() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    open();
    const QString filter = m_page->currentFilter();
    QWidget *box = GuiFixture::find(m_page->form(), from);
    QVERIFY(box);
    box->setFocus();
    GuiFixture::pressEnter(box);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // An unchanged filter shows that Enter moved focus and did not search.
    QCOMPARE(m_page->currentFilter(), filter);
}

void HistoryFormTest::fieldSearchInAllReceipts() {
    open();
    // Picking a range moves focus to the field box. Picking a field then moves it on to the
    // condition box.
    selectRange(HistoryRange::All);
    QCOMPARE(m_page->focusedField(), QString("ComboBox1"));
    QCOMPARE(list().column(0), QString("SK6,SK5,SK4,SK3,SK2,SK1"));
    m_page->chooseField(3); // 按交款单位查询
    QCOMPARE(m_page->focusedField(), QString("Edit1"));
    m_page->typeCondition("东方");
    m_page->pressEnterInCondition();
    // The condition becomes a like '%…%' clause on companyname. "东方" therefore matches 东方文具 (ids 1
    // and 6) and 东方红商店 (id 2), listed as SK6,SK2,SK1.
    QCOMPARE(
        HistoryStatement(m_page->currentFilter()),
        QString("select * from ss_sale where 1=1  and  (companyname like '%东方%') and saleid>0 order by "
                "saleid desc"));
    QCOMPARE(list().column(0), QString("SK6,SK2,SK1"));
    // The cursor sits after the two typed characters.
    QCOMPARE(m_page->conditionCursor(), 2);
    // On the lines: the goods name.
    m_page->chooseField(14);
    m_page->setCondition("剪");
    m_page->search();
    QCOMPARE(list().column(0), QString("SK5"));
    // Nothing found: both lists empty.
    m_page->setCondition("没有这种");
    m_page->search();
    QCOMPARE(list().rowCount(), 0);
    QCOMPARE(lines().rowCount(), 0);
    // With no rows, the current-row status reads 0, not 1.
    QCOMPARE(m_page->status(1), QString("当前行：0"));
}

void HistoryFormTest::thisMonthTakesInEarlierYears() {
    open();
    selectRange(HistoryRange::ThisMonth);
    // The filter compares months without the year, so SK4 from March 2023 is listed and SK6 from
    // February is not.
    QCOMPARE(m_page->currentFilter(), QString("Month(billdate)=Month(Now())"));
    QCOMPARE(list().column(0), QString("SK5,SK4,SK3,SK2,SK1"));
}

void HistoryFormTest::showAllAndEmptyText() {
    open();
    selectRange(HistoryRange::All);
    m_page->chooseField(ShowAllField);
    // This field's filter is saleid>0, so all six receipts are listed in the All range.
    QCOMPARE(m_page->currentFilter(), QString("saleid>0"));
    QCOMPARE(list().rowCount(), 6);
    // "查询" with a text while "显示全部" is chosen changes nothing.
    m_page->setCondition("东方");
    m_page->search();
    QCOMPARE(m_page->currentFilter(), QString("saleid>0"));
    QCOMPARE(list().rowCount(), 6);
    // An empty text with any field lists the whole range.
    m_page->chooseField(2);
    m_page->clearCondition();
    selectRange(HistoryRange::Today);
    m_page->search();
    // An empty condition still gives the " 1=1 and " prefix in front of the range's filter,
    // leading space included.
    QCOMPARE(m_page->currentFilter(), QString(" 1=1 and billdate=#2024-03-05#"));
    QCOMPARE(list().column(0), QString("SK5,SK3,SK1"));
}

void HistoryFormTest::amountSearchRefusesText() {
    open();
    // Text that is not a number gets one prompt with its caption. The filter and the list stay as
    // they were, and focus returns to the condition so it can be retyped.
    m_page->chooseField(AmountField);
    m_page->setCondition("10元");
    const QString filter = m_page->currentFilter();
    m_page->search();
    QCOMPARE(m_fx->ui.texts(), QStringList{"总金额应为数字，请重新输入！"});
    QCOMPARE(m_fx->ui.shown().last().caption, QString("提示"));
    QCOMPARE(m_page->currentFilter(), filter);
    QCOMPARE(list().column(0), QString("SK5,SK3,SK1"));
    QCOMPARE(m_page->focusedField(), QString("Edit1"));
    m_page->setCondition("100");
    m_page->search();
    QCOMPARE(list().column(0), QString("SK3"));
}

void HistoryFormTest::sortingByHeaderClicks() {
    open();
    selectRange(HistoryRange::All);
    // A single direction flag flips on every header click, whatever the column. In its first
    // state, text sorts A to Z with case ignored, while amounts sort largest first, as the
    // reopened form below shows.
    const auto click = [this](int section) { list().clickHeader(section); };
    click(3); // 交款单位: A before B, the case ignored
    QCOMPARE(list().column(3).section(u',', 0, 1), QString("alpha商行,Beta公司"));
    click(11); // every further click reverses: amounts from the smallest
    QCOMPARE(list().column(11), QString("3,8,10,25.5,60,100"));
    click(3); // the flag is back where the first click left it: A to Z again
    QCOMPARE(list().column(3).section(u',', 0, 1), QString("alpha商行,Beta公司"));
    click(3);
    // section(-2) takes the last two names, the end of the Z to A order.
    QCOMPARE(list().column(3).section(u',', -2), QString("Beta公司,alpha商行"));
    // The first click after opening on 总金额: the largest first.
    m_page->close();
    open();
    selectRange(HistoryRange::All);
    click(11);
    QCOMPARE(list().column(11), QString("100,60,25.5,10,8,3"));
}

void HistoryFormTest::printsTickedReceiptsInListOrder() {
    QTemporaryDir pdfs;
    PdfPrintOutput output(pdfs.path());
    ReceiptSamples::installStyleFile();
    // With the preview off, each receipt is one print call to the capturing output.
    PrintPreview = false;
    open();
    selectRange(HistoryRange::All); // SK6,SK5,SK4,SK3,SK2,SK1
    // Rows 4, 1 and 3 are SK2, SK5 and SK3. They print in list order (SK5, SK3, SK2), not in the
    // order they were ticked, and the selected SK6 is left out because ticks take precedence.
    tick(4);
    tick(1);
    tick(3);
    list().selectRow(0);
    m_page->print();
    QCOMPARE(output.calls().size(), 3);
    QStringList printed;
    for (const PdfPrintOutput::Call &call : output.calls())
        printed << PdfPrintOutput::field(call, "frxDBDataset1", "单据编号");
    QCOMPARE(printed, (QStringList{"SK5", "SK3", "SK2"}));
    // Each printed receipt's printqty goes from 0 to 1, and only those receipts change.
    QCOMPARE(TestAppDir::rows("select saleid,printqty from ss_sale where printqty>0 order by saleid"),
             QString("2|1;3|1;5|1"));
    // Printed rows show the mark; the count shows the old value until the next load.
    QCOMPARE(list().image(1), 1);
    QCOMPARE(list().image(0), -1);
    QCOMPARE(list().cell(1, 14), QString("0"));
    m_page->menu("刷新");
    QCOMPARE(list().cell(1, 14), QString("1"));
    QCOMPARE(list().image(1), 1);
}

void HistoryFormTest::printThatFailedGetsNoMark_data() {
    QTest::addColumn<bool>("preview");
    QTest::newRow("print") << false;
    QTest::newRow("preview") << true;
}

void HistoryFormTest::printThatFailedGetsNoMark() {
    QFETCH(bool, preview);
    QTemporaryDir pdfs;
    PdfPrintOutput output(pdfs.path());
    ReceiptSamples::installStyleFile();
    PrintPreview = preview;
    open();
    // The output fails with this message. The user sees exactly that text, and no printqty, mark
    // or log row is written.
    output.failWith(QStringLiteral("没有可用的打印机，无法打印。"));
    list().selectRow(1);
    m_page->print();
    QCOMPARE(m_fx->ui.texts(), QStringList{"没有可用的打印机，无法打印。"});
    QCOMPARE(list().image(1), -1);
    QCOMPARE(TestAppDir::value("select printqty from ss_sale where saleid=3"), QString("0"));
    QCOMPARE(TestAppDir::value("select count(*) from xt_log"), QString("0"));
    // Reloaded, the row still shows no mark.
    m_page->menu("刷新");
    QCOMPARE(list().image(1), -1);
    // A refused print is no print either: an amount too large for the style's digit boxes,
    // and the user answers No.
    output.failWith(QString());
    // failWith with an empty text clears the failure. The print is then stopped by the user
    // answering No, so the output is never called.
    TestAppDir::exec("update ss_saledetail set amt=1000000,bw1='1',sw1='9' where saledetailid=300");
    m_fx->answerNext(UiServices::Answer::No);
    list().selectRow(1);
    m_page->print();
    QCOMPARE(output.calls().size(), 0);
    QCOMPARE(list().image(1), -1);
}

void HistoryFormTest::printedMarkIsNoWarning() {
    open();
    const QList<QIcon> &images = Form_XT_ShareControl->ImgBillState1;
    // The printed image index must exist in the shared image list before it is read.
    QVERIFY(images.size() > ReceiptRowReader::PrintedImage);
    const QImage mark = images.at(ReceiptRowReader::PrintedImage).pixmap(20, 20).toImage();
    QVERIFY(!mark.isNull());
    const QImage warning =
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20).toImage();
    // Both images are converted to one format, so that a format difference alone cannot make them
    // compare unequal.
    QVERIFY(mark.convertToFormat(QImage::Format_ARGB32) != warning.convertToFormat(QImage::Format_ARGB32));
    // Nothing of it is yellow, orange or red: a printed receipt has nothing wrong with it.
    int seen = 0;
    int warm = 0;
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x) {
            const QColor c = mark.pixelColor(x, y);
            // Pixels under half opacity count as background and are skipped.
            if (c.alpha() < 128)
                continue;
            ++seen;
            // A pixel counts as warm when its red exceeds its blue by more than 60 and its
            // saturation is above 100 on QColor's 0–255 scale. Requiring more than 40 opaque
            // pixels out of 400 stops an almost empty icon from passing.
            if (c.red() > c.blue() + 60 && c.saturation() > 100)
                ++warm;
        }
    QVERIFY(seen > 40);
    QCOMPARE(warm, 0);
}

void HistoryFormTest::printsTheSelectedOneWithoutTicks() {
    QTemporaryDir pdfs;
    PdfPrintOutput output(pdfs.path());
    ReceiptSamples::installStyleFile();
    // With the preview on, the single call is of kind "preview" and carries the selected SK3,
    // since no row is ticked.
    PrintPreview = true;
    open();
    list().selectRow(1);
    m_page->print();
    QCOMPARE(output.calls().size(), 1);
    QCOMPARE(output.calls().first().kind, QString("preview"));
    QCOMPARE(PdfPrintOutput::field(output.calls().first(), "frxDBDataset1", "单据编号"), QString("SK3"));
    // Without a print style nothing prints, and the user is told why.
    TestAppDir::exec("delete from pr_printcfg");
    m_page->close();
    open();
    m_page->print();
    QCOMPARE(output.calls().size(), 1);
    QCOMPARE(m_fx->ui.lastText(), QString("没有可用的打印样式，请先在工具->打印配置中增加打印样式！"));
}

void HistoryFormTest::failingDeleteKeepsItsReceipt() {
    open();
    // Deleting ss_saledetail rows of receipt 3 now fails, so SK3's whole delete fails while SK1's
    // goes through.
    ForcedFailure::refuse(ShareDM1->ShareConn, "refuse", "ss_saledetail", "delete", "old.saleid=3");
    tick(1); // SK3: fails
    tick(2); // SK1
    m_fx->answerNext(UiServices::Answer::Yes);
    QString failures;
    // The failure handler is set before the command, and expectModalHandled below checks that it
    // ran.
    readFailures(failures);
    m_page->deleteReceipts();
    m_fx->expectModalHandled();
    QCOMPARE(m_fx->ui.texts(), QStringList{"是否确定删除？"});
    QCOMPARE(failures, QString("SK3：删除失败！\n"));
    // SK1 leaves the list and both tables and gets one log row. SK3 stays, still ticked and alone
    // in the ticked count, and selection returns to row 0.
    QCOMPARE(list().column(0), QString("SK5,SK3"));
    QVERIFY(list().ticked(1));
    QCOMPARE(list().tickedCount(), 1);
    QCOMPARE(list().currentRow(), 0);
    QCOMPARE(TestAppDir::rows("select saleid from ss_sale order by saleid"), QString("2;3;4;5;6"));
    QCOMPARE(TestAppDir::value("select count(*) from ss_saledetail where saleid=1"), QString("0"));
    QCOMPARE(TestAppDir::value("select count(*) from ss_saledetail where saleid=3"), QString("1"));
    QCOMPARE(TestAppDir::rows("select opcontent,billcode,billid,logflag from xt_log"),
             QString("【删除】单据|SK1|1|1"));
    // Answering No deletes nothing.
    m_fx->answerNext(UiServices::Answer::No);
    // With No, the confirmation stops the delete before anything is touched.
    m_page->deleteReceipts();
    QCOMPARE(list().column(0), QString("SK5,SK3"));
}

void HistoryFormTest::deleteLeavesTheNewSelectionShown_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("sortBy"); // a header clicked first; -1 for none
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("currentId");
    QTest::addColumn<QString>("linesLeft");
    // Today's receipts: SK5 (3), SK3 (100), SK1 (10).
    QTest::newRow("selected, on top") << 0 << -1 << QList<int>{} << "SK3,SK1" << 3 << "订书机";
    QTest::newRow("selected, below") << 2 << -1 << QList<int>{} << "SK5,SK3" << 5 << "胶水,剪刀,尺子";
    QTest::newRow("two ticked on top") << 0 << -1 << QList<int>{0, 1} << "SK1" << 1 << "A4复印纸,中性笔";
    QTest::newRow("the last ticked") << 0 << -1 << QList<int>{2} << "SK5,SK3" << 5 << "胶水,剪刀,尺子";
    // 总金额 sorted: SK3, SK1, SK5, the selection following SK5 to the bottom.
    QTest::newRow("two ticked by amount") << 0 << 11 << QList<int>{0, 1} << "SK5" << 5 << "胶水,剪刀,尺子";
    // Only SK3 is ticked here, so SK1 becomes row 0 and the current receipt, although SK5 had been
    // selected.
    QTest::newRow("top ticked by amount") << 0 << 11 << QList<int>{0} << "SK1,SK5" << 1 << "A4复印纸,中性笔";
}

void HistoryFormTest::deleteLeavesTheNewSelectionShown() {
    QFETCH(int, selected);
    QFETCH(int, sortBy);
    QFETCH(QList<int>, ticks);
    QFETCH(QString, left);
    QFETCH(int, currentId);
    QFETCH(QString, linesLeft);
    open();
    list().selectRow(selected);
    if (sortBy >= 0)
        list().clickHeader(sortBy);
    for (const int row : ticks)
        tick(row);
    m_fx->answerNext(UiServices::Answer::Yes);
    m_page->deleteReceipts();
    QCOMPARE(list().column(0), left);
    // The row now selected is the one whose lines, key and log the form works with.
    QCOMPARE(list().currentRow(), 0);
    QCOMPARE(m_page->currentReceiptId(), currentId);
    QCOMPARE(lines().column(1), linesLeft);
}

void HistoryFormTest::nonAdministratorMayPrintAndCopyOnly() {
    QTemporaryDir pdfs;
    PdfPrintOutput output(pdfs.path());
    ReceiptSamples::installStyleFile();
    // A staff member of type 会计 is logged in, so the rights checks treat the user as a
    // non-administrator.
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,namecode,type)values(9,'009','李芳','LF','会计')");
    m_fx->login("李芳");
    QVERIFY(!IsAdministrator());
    open();
    tick(0);
    m_page->deleteReceipts();
    // Delete and edit each show the refusal once, and all six receipts remain. Print and copy
    // still run.
    QCOMPARE(m_fx->ui.lastText(), RefusalText);
    m_page->menu("修改单据");
    QCOMPARE(m_fx->ui.texts(), (QStringList{RefusalText, RefusalText}));
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale"), QString("6"));
    m_page->print();
    QCOMPARE(output.calls().size(), 1);
    m_page->copy();
    QVERIFY(qobject_cast<TForm_SS_Sale *>(m_fx->mainWindow()->activeChild()));
}

void HistoryFormTest::copyReachesTheEntryForm() {
    open();
    list().selectRow(2); // SK1
    m_page->copy();
    // Copying stores the copied receipt's id in CopySaleId and opens the entry form filled from
    // it.
    QCOMPARE(CopySaleId, 1);
    auto *entry = qobject_cast<TForm_SS_Sale *>(m_fx->mainWindow()->activeChild());
    QVERIFY(entry);
    const EntryPage page(entry);
    QCOMPARE(page.payingParty(), QString("东方文具"));
    QCOMPARE(page.total(), QString("20"));
}

void HistoryFormTest::editReloadsTheRow() {
    open();
    list().selectRow(1); // SK3
    tick(1);
    bool saved = false;
    // The handler runs inside the modal edit window. It sets the remark and saves, and counts the
    // save as done only if the window closed.
    m_fx->onNextModal([&saved](QDialog *dialog) {
        auto *edit = qobject_cast<TForm_SS_Edit1 *>(dialog);
        QVERIFY(edit);
        auto *remark = GuiFixture::find<QLineEdit>(edit, "Edit9");
        QVERIFY(remark);
        remark->setText("改过了");
        GuiFixture::find<QPushButton>(edit, "BitBtn1")->click();
        saved = !edit->isVisible();
    });
    m_page->menu("修改单据");
    m_fx->expectModalHandled();
    QVERIFY(saved);
    QCOMPARE(TestAppDir::value("select remark from ss_sale where saleid=3"), QString("改过了"));
    // The edited row is reloaded in place: column 13 shows the new remark, the tick is kept, and
    // the lines are still SK3's.
    QCOMPARE(list().cell(1, 13), QString("改过了"));
    QVERIFY(list().ticked(1));
    QCOMPARE(lines().column(1), QString("订书机"));
    // A double click opens it too; cancelling changes nothing.
    m_fx->onNextModal([](QDialog *dialog) { dialog->reject(); });
    list().doubleClick(1, 3);
    m_fx->expectModalHandled();
    QCOMPARE(list().cell(1, 13), QString("改过了"));
}

void HistoryFormTest::editAndDeleteWhileTheListLoads() {
    // Enough of today's receipts that the list is still reading when the commands come.
    ShareDM1->ShareConn.executeNative(
        "with recursive n(i) as (select 1000 union all select i+1 from n where i<300999) "
        "insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt,printqty) "
        "select i,'2024-03-05','SK'||i,'管理员','大批',1,0 from n");
    AddStoredReceipt(301000, "2024-03-05", "大批", 10, {"订书机"});
    open();
    QVERIFY(m_page->isLoading());
    list().selectRow(0); // SK301000
    bool saved = false;
    m_fx->onNextModal([&saved](QDialog *dialog) {
        auto *edit = qobject_cast<TForm_SS_Edit1 *>(dialog);
        QVERIFY(edit);
        // The waits let the list keep loading while the edit window is open, so the edit and the
        // reload happen against a list that is still growing.
        QTest::qWait(30); // the list goes on reading behind the window
        GuiFixture::find<QLineEdit>(edit, "Edit9")->setText("改过了");
        QTest::qWait(30);
        GuiFixture::find<QPushButton>(edit, "BitBtn1")->click();
        saved = !edit->isVisible();
    });
    m_page->menu("修改单据");
    m_fx->expectModalHandled();
    // On failure, every text shown to the user is printed, joined by "|".
    QVERIFY2(saved, qPrintable(m_fx->ui.texts().join(u'|')));
    QCOMPARE(TestAppDir::value("select remark from ss_sale where saleid=301000"), QString("改过了"));
    QCOMPARE(list().cell(0, 0), QString("SK301000"));
    QCOMPARE(list().cell(0, 13), QString("改过了"));
    // Deleting ticked rows reads the rest first and takes exactly those.
    tick(1);
    tick(2);
    m_fx->answerNext(UiServices::Answer::Yes);
    m_page->deleteReceipts();
    QVERIFY(!m_page->isLoading());
    QCOMPARE(list().rowCount(), 300001 + 3 - 2);
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale where saleid in (300999,300998)"), QString("0"));
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale"), QString::number(300001 + 6 - 2));
    QCOMPARE(list().cell(1, 0), QString("SK300997"));
}

void HistoryFormTest::sortAndMenuAnswerWhileTheListLoads() {
    // Today's receipts in an order of keys that is not the order of their paying parties.
    ShareDM1->ShareConn.executeNative(
        "with recursive n(i) as (select 1000 union all select i+1 from n where i<300999) "
        "insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt,printqty) "
        "select i,'2024-03-05','SK'||i,'管理员','单位'||(((i%100000)*7919)%100000),i%1000,0 from n");
    // The model tester would walk every row at each change, so it is left off here.
    open(false); // the list model's merging is checked in its own test
    QVERIFY(m_page->isLoading());
    // A click on 交款单位 sorts at once what is there, and the rest keeps coming.
    list().clickHeader(3);
    QVERIFY(m_page->isLoading());
    // Fewer than 300003 rows, that is 300000 plus today's 3, shows the sort ran on a partial list
    // while loading went on.
    QVERIFY(list().rowCount() < 300003);
    // So does the context menu.
    m_page->otherCommands();
    QVERIFY(m_page->menuShown());
    QVERIFY(m_page->isLoading());
    m_page->closeMenu();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isLoading(), 60000);
    // Every row, in the order of the click: A to Z on the first click here.
    const ListModel *model = list().model();
    QCOMPARE(model->rowCount(), 300003);
    // Names are compared upper-cased because the sort ignores case, and the rows that arrive later
    // must still land in the clicked order.
    for (int r = 1; r < model->rowCount(); ++r)
        if (model->cell(r - 1, 3).toUpper() > model->cell(r, 3).toUpper())
            QFAIL(qPrintable(QString("row %1 before row %2: %3 > %4")
                                 .arg(r - 1)
                                 .arg(r)
                                 .arg(model->cell(r - 1, 3), model->cell(r, 3))));
    // 全选 takes in every row, also when the list is still coming.
    m_page->reload();
    QVERIFY(m_page->isLoading());
    m_page->menu("全选");
    QVERIFY(!m_page->isLoading());
    QCOMPARE(model->tickedCount(), 300003);
}

void HistoryFormTest::printedReceiptAsksBeforeEditing() {
    // A printqty above 0 makes the edit ask first, and it also makes the row show the printed mark
    // as soon as it is loaded.
    TestAppDir::exec("update ss_sale set printqty=2 where saleid=5");
    open();
    m_fx->answerNext(UiServices::Answer::No);
    m_page->menu("修改单据");
    QCOMPARE(m_fx->ui.texts(), QStringList{"单据已被打印，是否确定再次修改？"});
    QCOMPARE(m_fx->ui.shown().last().caption, QString("询问"));
    QCOMPARE(list().image(0), 1);
}

void HistoryFormTest::exportPdfCountsNothing() {
    ReceiptSamples::installStyleFile();
    QTemporaryDir out;
    open();
    tick(0);
    tick(2);
    // The form adds ".pdf" to the chosen name. The two ticked receipts give two pages, with no
    // print count, no log row and no mark.
    const QString target = out.path() + "/两张单据"; // the suffix is added
    m_fx->ui.answerFileName(target);
    m_page->menu("导出PDF");
    QVERIFY(QFile::exists(target + ".pdf"));
    QCOMPARE(pdfPages(target + ".pdf"), 2);
    QCOMPARE(TestAppDir::value("select sum(printqty) from ss_sale"), QString("0"));
    QCOMPARE(TestAppDir::value("select count(*) from xt_log"), QString("0"));
    QCOMPARE(list().image(0), -1);
    // A cancelled file dialog writes nothing.
    m_fx->ui.answerFileName(QString());
    // An empty file name stands for a cancelled dialog, so the folder still holds only the first
    // file.
    m_page->menu("导出PDF");
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);
}

void HistoryFormTest::receiptDeletedElsewhereIsLeftOut_data() {
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("failures");
    QTest::newRow("print") << false << "SK5：打印失败！\n";
    QTest::newRow("export pdf") << true << "SK5：导出失败！\n";
}

void HistoryFormTest::receiptDeletedElsewhereIsLeftOut() {
    QFETCH(bool, pdf);
    QFETCH(QString, failures);
    QTemporaryDir out;
    PdfPrintOutput output(out.path());
    ReceiptSamples::installStyleFile();
    PrintPreview = false;
    open();
    tick(0); // SK5, deleted by someone else after the list was read
    tick(2); // SK1
    // SK5 goes from both tables after the list was read. It is skipped and reported in the failure
    // list, while SK1 is still printed or exported.
    TestAppDir::exec("delete from ss_sale where saleid=5");
    TestAppDir::exec("delete from ss_saledetail where saleid=5");
    QString shown;
    readFailures(shown);
    if (pdf) {
        m_fx->ui.answerFileName(out.path() + "/单据");
        m_page->menu("导出PDF");
        // Only SK1's page is written.
        QCOMPARE(pdfPages(out.path() + "/单据.pdf"), 1);
    } else {
        m_page->print();
        QCOMPARE(output.calls().size(), 1);
        QCOMPARE(PdfPrintOutput::field(output.calls().first(), "frxDBDataset1", "单据编号"), QString("SK1"));
        // Only SK1 gets a log row and the printed mark; SK5's row stays unmarked.
        QCOMPARE(TestAppDir::rows("select billid from xt_log"), QString("1"));
        QCOMPARE(list().image(0), -1);
        QCOMPARE(list().image(2), 1);
    }
    m_fx->expectModalHandled();
    QCOMPARE(shown, failures);
}

void HistoryFormTest::operatorLogOfTheSelectedReceipt() {
    // Both receipts get a log row, so the dialog has to pick out the selected one.
    TestAppDir::exec("insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag)"
                     "values(1,'管理员','2024-03-05 09:00:00','【新增】单据','SK3',3,1)");
    TestAppDir::exec("insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag)"
                     "values(2,'管理员','2024-03-05 09:01:00','【新增】单据','SK5',5,1)");
    open();
    list().selectRow(1); // SK3
    QString shown;
    m_fx->onNextModal([&shown](QDialog *dialog) {
        QVERIFY(qobject_cast<TForm_AA_OperatorLog *>(dialog));
        const ListPart log(GuiFixture::find<ListView>(dialog, "ListView1"));
        // column joins every row with commas, so a single text in each column shows that only
        // SK3's row is listed. Column 2 is the content and column 0 the operator.
        shown = log.column(2) + u'|' + log.column(0);
        dialog->reject();
    });
    m_page->menu("操作日志");
    m_fx->expectModalHandled();
    QCOMPARE(shown, QString("【新增】单据|管理员"));
}

QTEST_MAIN(HistoryFormTest)
#include "HistoryFormTest.moc"
