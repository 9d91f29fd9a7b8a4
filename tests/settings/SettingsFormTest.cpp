// The four settings windows through their widgets: the system settings' corrections, its
// window-long transaction and the reload after a save; the grid configuration's messages and
// the layout reaching the entry form; my settings; the system log viewer.
#include "CataloguePage.h"
#include "EntryPage.h"
#include "ForcedFailure.h"
#include "GuiFixture.h"
#include "WindowPage.h"

#include "app/Main.h"
#include "data/Clock.h"
#include "data/DbConnection.h"
#include "data/Globals.h"
#include "data/OperationLog.h"
#include "data/OperatorRights.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptEntryPanel.h"
#include "receipts/ReceiptGridModel.h"
#include "receipts/ReceiptGridView.h"
#include "receipts/Ss_sale.h"
#include "settings/Xt_billconfig.h"
#include "settings/Xt_gridconfig.h"
#include "settings/Xt_myconfig.h"
#include "settings/Xt_syslog.h"
#include "ui/list/Aa_showbillinfo.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Each snapshot is read ordered by id, so two snapshots can be compared as plain strings;
// TestAppDir::rows joins columns with "|" and rows with ";", as the expected values below show.
const QString SettingsRows = "select accountsetid,cfgvalues from xt_accountset order by accountsetid";
const QString RuleRows = "select * from xt_billconfig order by billconfigid";

// Looks up a function setting by the text in its name column and returns -1 when no row has that
// name; callers either check for -1 or use the result at once.
int settingRow(QTableWidget *grid, const QString &name) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, TForm_XT_Billconfig::SettingName)->text() == name)
            return r;
    return -1;
}

// visualRect gives coordinates inside the viewport, so the events go to the viewport and not to
// the grid widget. The single click comes first and makes the cell current; the double-click then
// acts on that cell.
void doubleClick(QTableWidget *grid, int row, int column) {
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

// The grid row of a numbering rule.
int ruleRow(QTableWidget *grid, const QString &billType) {
    // Matches on the bill type column. Tests look the type up in xt_billconfig by billconfigid, so
    // they do not depend on the type's text. Returns -1 when no row matches.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, TForm_XT_Billconfig::BillType)->text() == billType)
            return r;
    return -1;
}

} // namespace

// init and cleanup run around each test function, so every test starts with its own GuiFixture and
// nothing carries over from the one before.
class SettingsFormTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fx = std::make_unique<GuiFixture>(); }
    void cleanup() { m_fx.reset(); }

    void settingsAreCorrectedAndExitLeavesTables();
    void settingsStayUnsavedOutsideTheWindow();
    void killedWhileOpenLeavesBothTables();
    void ellipsisAsksForTheValue();
    void numberingExample();
    void saveReloadsMainWindowAndEntryForm();
    void gridConfigMessagesAndLayout();
    void myConfigSavesAtOnce();
    void myConfigLeavingCorrectsAndSaves();
    void refusedSaveShowsItsReason_data();
    void refusedSaveShowsItsReason();
    void sysLogListsSearchesAndDeletes();
    void sysLogIsForAdministrators();
    void sysLogShowsTheChainState();

private:
    // Owned by the test object; replaced in init and destroyed in cleanup.
    std::unique_ptr<GuiFixture> m_fx;
};

// A value typed into the grid is corrected and written to the table at once, inside the form's
// transaction. Closing with BitBtn1 and no save must then leave both tables exactly as they were
// when the form opened.
void SettingsFormTest::settingsAreCorrectedAndExitLeavesTables() {
    const QString settingsBefore = TestAppDir::rows(SettingsRows);
    const QString rulesBefore = TestAppDir::rows(RuleRows);
    {
        TForm_XT_Billconfig form;
        form.show();
        QTableWidget *grid = GuiFixture::find<QTableWidget>(&form, "DBGridEh2");
        const int rows = settingRow(grid, "自定义单据可录入商品行数");
        const int minus = settingRow(grid, "允许金额为负数");
        QVERIFY(rows >= 0 && minus >= 0);
        // Pairs of typed text and stored value. 0 and 2500 are outside the row-count range and abc
        // is not a number, so all three fall back to 4; 007 loses its zeros; 12 is kept. The grid
        // cell must show the same corrected text as the table.
        const QList<QPair<QString, QString>> typed{
            {"0", "4"}, {"2500", "4"}, {"abc", "4"}, {"007", "7"}, {"12", "12"}};
        for (const auto &[text, stored] : typed) {
            grid->item(rows, TForm_XT_Billconfig::SettingValue)->setText(text);
            QCOMPARE(TestAppDir::value("select cfgvalues from xt_accountset where accountsetid=2"), stored);
            QCOMPARE(grid->item(rows, TForm_XT_Billconfig::SettingValue)->text(), stored);
        }
        // A double-click on a yes/no value flips it: the first turns the stored 0 into 1 and the
        // second turns it back to 0. Typing 5 is corrected to 1.
        doubleClick(grid, minus, TForm_XT_Billconfig::SettingValue);
        QCOMPARE(TestAppDir::value("select cfgvalues from xt_accountset where accountsetid=3"), QString("1"));
        doubleClick(grid, minus, TForm_XT_Billconfig::SettingValue);
        QCOMPARE(TestAppDir::value("select cfgvalues from xt_accountset where accountsetid=3"), QString("0"));
        grid->item(minus, TForm_XT_Billconfig::SettingValue)->setText("5");
        QCOMPARE(TestAppDir::value("select cfgvalues from xt_accountset where accountsetid=3"), QString("1"));

        QTableWidget *rules = GuiFixture::find<QTableWidget>(&form, "DBGridEh6");
        const int company =
            ruleRow(rules, TestAppDir::value("select billtype from xt_billconfig where billconfigid=2"));
        QVERIFY(company >= 0);
        // A start number of 7 is stored padded as 0001. The mark's quote and percent sign are
        // stored literally, so they reach the SQL without breaking it.
        rules->item(company, TForm_XT_Billconfig::StartNo)->setText("7");
        rules->item(company, TForm_XT_Billconfig::BillMark)->setText("D'W%");
        QCOMPARE(TestAppDir::rows("select billmark,startno from xt_billconfig where billconfigid=2"),
                 QString("D'W%|0001"));
        // BitBtn1 hides the form without saving. The snapshots are compared only after the scope
        // ends, once the form has been destroyed.
        QTest::mouseClick(GuiFixture::find<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.saved());
    }
    QCOMPARE(TestAppDir::rows(SettingsRows), settingsBefore);
    QCOMPARE(TestAppDir::rows(RuleRows), rulesBefore);
}

// The child program (SettingsChild) posts every value, prints "posted" and then sleeps until it is
// killed. The test kills it and checks that nothing it posted reached the file.
void SettingsFormTest::killedWhileOpenLeavesBothTables() {
    // The program killed with "系统设置" open, after every value was posted: the file keeps
    // both tables as they were when the window opened.
    const QString settingsBefore = TestAppDir::rows(SettingsRows);
    const QString rulesBefore = TestAppDir::rows(RuleRows);
    // The test's own connection is closed while the child works on the same book and is reopened
    // only after the child has died.
    DisconnectDatabase();
    QProcess child;
    child.start(QStringLiteral(SETTINGS_CHILD), {m_fx->app.path(), ConnString});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Reads the child's output until "posted" appears or the child exits. Each wait gives up after
    // ten seconds, so a child that never prints cannot hang this loop while it stays running.
    while (!said.contains("posted") && child.state() == QProcess::Running) {
        child.waitForReadyRead(10000);
        said += child.readAllStandardOutput();
    }
    // If the child stopped before printing "posted", its stderr (usage text, "no settings grids"
    // or an exception message) becomes the failure text.
    QVERIFY2(said.contains("posted"), child.readAllStandardError().constData());
    // kill ends the child abruptly, so the form gets no chance to close, save or roll back.
    child.kill();
    child.waitForFinished();
    ConnectDatabase();
    QCOMPARE(TestAppDir::rows(SettingsRows), settingsBefore);
    QCOMPARE(TestAppDir::rows(RuleRows), rulesBefore);
}

// The second connection sees only what has been committed, so it shows what a crash would leave
// behind.
void SettingsFormTest::settingsStayUnsavedOutsideTheWindow() {
    // What another connection sees of the file is what a crash would leave: the posted rows
    // are not in it until "保存(&S)".
    DbConnection other;
    other.setConnectionString(ConnString);
    other.open();
    const QString before = TestAppDir::rows(other, SettingsRows);
    // The form is held in a unique_ptr so that it can be destroyed partway through the test, as at
    // the end of the process.
    auto form = std::make_unique<TForm_XT_Billconfig>();
    form->show();
    auto *grid = WindowPage(form.get()).control<QTableWidget>("DBGridEh2");
    grid->item(settingRow(grid, "自定义单据可录入商品行数"), TForm_XT_Billconfig::SettingValue)->setText("9");
    // The form's own connection already reads 9, while the other connection still reads the old
    // rows.
    QCOMPARE(TestAppDir::value("select cfgvalues from xt_accountset where accountsetid=2"), QString("9"));
    QCOMPARE(TestAppDir::rows(other, SettingsRows), before);
    form.reset(); // destroyed without a save, as at the end of the process
    QCOMPARE(TestAppDir::rows(SettingsRows), before);
    // Destroying the form must not leave the shared connection inside a transaction.
    QVERIFY(!ShareDM1->ShareConn.inTransaction());
}

// The ellipsis button sits in the cell editor and asks for the value in an input dialog. The
// answer is trimmed; an answer of only spaces and a cancelled dialog both leave the stored name
// unchanged.
void SettingsFormTest::ellipsisAsksForTheValue() {
    TForm_XT_Billconfig form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *grid = WindowPage(&form).control<QTableWidget>("DBGridEh2");
    const int name = settingRow(grid, "自定义系统名");
    const QModelIndex cell = grid->model()->index(name, TForm_XT_Billconfig::SettingValue);
    // The editor and its button exist only while the cell is being edited, so every click first
    // makes the cell current and opens the editor. The short wait lets the click's events run
    // before the table is read.
    auto clickEllipsis = [&] {
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QToolButton *button = grid->viewport()->findChild<QToolButton *>("EllipsisButton");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(20);
    };
    // The fixture's answer is set up before the click, since the input dialog is shown during the
    // click.
    m_fx->ui.answerInput("  我的收据 ");
    clickEllipsis();
    QCOMPARE(TestAppDir::value("select cfgvalues from xt_accountset where accountsetid=1"),
             QString("我的收据"));
    m_fx->ui.answerInput("   "); // an empty answer changes nothing
    clickEllipsis();
    m_fx->ui.cancelInput();
    clickEllipsis();
    QCOMPARE(TestAppDir::value("select cfgvalues from xt_accountset where accountsetid=1"),
             QString("我的收据"));
    // Checks that the last dialog the fixture recorded was the input dialog, which shows the last
    // click really asked for a value.
    QCOMPARE(m_fx->ui.shown().last().caption, QString("输入值"));
}

// With the clock fixed at 2014-02-20, the example joins mark, separator, year, month, day and
// start number: SK.2014.02.20.0001. The dots between the date parts appear because the
// date-separator column shows √.
void SettingsFormTest::numberingExample() {
    Clock::setFixed(QDateTime(QDate(2014, 2, 20), QTime(9, 0)));
    TForm_XT_Billconfig form;
    form.show();
    auto *rules = WindowPage(&form).control<QTableWidget>("DBGridEh6");
    const int receipts =
        ruleRow(rules, TestAppDir::value("select billtype from xt_billconfig where billconfigid=4"));
    QVERIFY(receipts >= 0);
    rules->item(receipts, TForm_XT_Billconfig::BillMark)->setText("SK");
    rules->item(receipts, TForm_XT_Billconfig::CodeType)->setText("年月日");
    rules->item(receipts, TForm_XT_Billconfig::Separator)->setText(".");
    rules->item(receipts, TForm_XT_Billconfig::StartNo)->setText("0001");
    // A double-click toggles the date-separator mark, so it is clicked only when the mark is not
    // already set.
    if (rules->item(receipts, TForm_XT_Billconfig::DateSeparator)->text().isEmpty())
        doubleClick(rules, receipts, TForm_XT_Billconfig::DateSeparator);
    QCOMPARE(rules->item(receipts, TForm_XT_Billconfig::DateSeparator)->text(), QString("√"));
    QCOMPARE(rules->item(receipts, TForm_XT_Billconfig::Example)->text(), QString("SK.2014.02.20.0001"));
    // With a receipt of that day stored, the example still shows the rule with its start
    // number, not the number that comes next.
    TestAppDir::exec("insert into ss_sale(saleid,billcode)values(1,'SK.2014.02.20.0041')");
    rules->item(receipts, TForm_XT_Billconfig::StartNo)->setText("00001");
    QCOMPARE(rules->item(receipts, TForm_XT_Billconfig::Example)->text(), QString("SK.2014.02.20.00001"));
    QCOMPARE(TestAppDir::value("select example from xt_billconfig where billconfigid=4"),
             QString("SK.2014.02.20.00001"));
}

// onNextModal is registered before runCommand opens the modal settings window; expectModalHandled
// then checks that the handler ran. BitBtn4 saves, and the save reloads the globals and the main
// window title.
void SettingsFormTest::saveReloadsMainWindowAndEntryForm() {
    TForm_Main *main = m_fx->mainWindow();
    auto *entry = qobject_cast<TForm_SS_Sale *>(main->activeChild());
    QVERIFY(entry);
    const EntryPage bill(entry);
    const int linesBefore = bill.gridModel()->rowCount();
    m_fx->onNextModal([](QDialog *dialog) {
        auto *grid = GuiFixture::find<QTableWidget>(dialog, "DBGridEh2");
        grid->item(settingRow(grid, "自定义系统名"), TForm_XT_Billconfig::SettingValue)->setText("测试收据");
        grid->item(settingRow(grid, "自定义单据可录入商品行数"), TForm_XT_Billconfig::SettingValue)
            ->setText("12");
        grid->item(settingRow(grid, "允许金额为负数"), TForm_XT_Billconfig::SettingValue)->setText("1");
        QTest::mouseClick(GuiFixture::find<QPushButton>(dialog, "BitBtn4"), Qt::LeftButton);
    });
    main->runCommand(Command::SystemSettings);
    m_fx->expectModalHandled();
    QCOMPARE(main->windowTitle(), QString("测试收据"));
    // After 12 is saved, RowCount reads 13 and AllowNegative is set.
    QCOMPARE(RowCount, 13);
    QVERIFY(AllowNegative);
    QCOMPARE(TestAppDir::value("select cfgvalues from xt_accountset where accountsetid=2"), QString("12"));
    // The open receipt keeps its lines. Only the next new receipt (BitBtn4Click) builds its grid
    // from the new count, which gives eight more lines.
    QCOMPARE(bill.gridModel()->rowCount(), linesBefore); // until the next new receipt
    entry->BitBtn4Click();
    QCOMPARE(bill.gridModel()->rowCount(), linesBefore + 8);
}

// The grid configuration has a header row 0 and nine column rows, with four columns each. Column 0
// holds the default caption and cannot be edited. An empty caption refuses the save and keeps the
// window open; a caption with a quote is saved as typed.
void SettingsFormTest::gridConfigMessagesAndLayout() {
    TForm_Main *main = m_fx->mainWindow();
    auto *entry = qobject_cast<TForm_SS_Sale *>(main->activeChild());
    QVERIFY(entry);
    const EntryPage bill(entry);
    {
        TForm_XT_GridConfig form;
        form.show();
        const WindowPage page(&form);
        auto *grid = page.control<QTableWidget>("StringGrid1");
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->item(0, 1)->text(), QString("自定义列名"));
        QVERIFY(!(grid->item(1, 0)->flags() & Qt::ItemIsEditable));
        // rowOf starts at row 1 so that the header row is never matched.
        auto rowOf = [grid](const QString &d) {
            for (int r = 1; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == d)
                    return r;
            return -1;
        };
        grid->item(rowOf("单价"), 1)->setText("");
        QTest::mouseClick(page.control("BitBtn1"), Qt::LeftButton);
        QCOMPARE(m_fx->ui.lastText(), QString("保存失败！列名(单价)不能为空！"));
        QVERIFY(form.isVisible());
        grid->item(rowOf("单价"), 1)->setText("售'价");
        // A width of -1 is accepted by the check; after the next new receipt the entry form hides
        // that column (index 3).
        grid->item(rowOf("规格型号"), 2)->setText("-1");
        QTest::mouseClick(page.control("BitBtn1"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }
    QCOMPARE(TestAppDir::value("select colcaption from g_config where defaultcaption='单价'"),
             QString("售'价"));
    entry->BitBtn4Click();
    QVERIFY(bill.isColumnHidden(3));
    QCOMPARE(bill.heading(6), QString("售'价"));

    // BitBtn2 restores the default layout and reports "恢复成功！" as its only message. Both the table
    // and the grid go back to the defaults, so 单价 returns to row 7 with width 120, and 规格型号
    // returns with width 200.
    TForm_XT_GridConfig form;
    form.show();
    const WindowPage page(&form);
    m_fx->ui.clear();
    QTest::mouseClick(page.control("BitBtn2"), Qt::LeftButton);
    QCOMPARE(m_fx->ui.texts(), QStringList{"恢复成功！"});
    QCOMPARE(TestAppDir::rows(
                 "select colcaption,colwidth from g_config where defaultcaption in ('单价','规格型号') "
                 "order by colno"),
             QString("规格型号|200;单价|120"));
    QCOMPARE(page.control<QTableWidget>("StringGrid1")->item(7, 1)->text(), QString("单价"));
}

// Staff 90 is inserted only to show that saving touches the logged-in operator alone. The
// idle-minutes box is corrected when focus leaves it (-5 becomes 0), but Enter checks the text
// exactly as typed.
void SettingsFormTest::myConfigSavesAtOnce() {
    TestAppDir::exec(
        "update aa_staff set idlemin=3,printpreview=true,defaultprint=false where name='管理员'");
    TestAppDir::exec(
        "insert into aa_staff(staffid,name,type,idlemin,printpreview)values(90,'李某','主管',7,true)");
    m_fx->login("管理员");
    QVERIFY(PrintPreview);
    TForm_XT_MyConfig form;
    form.show();
    const WindowPage page(&form);
    auto *minutes = page.control<QLineEdit>("Edit1");
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(minutes->text(), QString("3"));
    QVERIFY(page.isChecked("CheckBox1"));
    minutes->setFocus();
    minutes->selectAll();
    GuiFixture::type(minutes, "-5");
    page.control("CheckBox1")->setFocus(); // leaving the box corrects it
    QCOMPARE(minutes->text(), QString("0"));
    // Enter saves the text as typed: what is not a whole number of minutes shows its
    // conversion error, keeps the text and the window, and saves nothing.
    page.setChecked("CheckBox1", false);
    // Each refused text must produce exactly one Error message. The text and the focus stay in the
    // box, the stored row keeps 3 and true (read back as -1), and the globals are unchanged.
    const QList<QPair<QString, QString>> refused{
        {"abc", "“abc”不是有效的整数值。"},
        {"5分钟", "“5分钟”不是有效的整数值。"},
        {"99999999999", "“99999999999”超出范围：离开锁定时间应为0到2147483647之间的整数。"},
        {"-5", "“-5”超出范围：离开锁定时间应为0到2147483647之间的整数。"}};
    for (const auto &[text, error] : refused) {
        m_fx->ui.clear();
        minutes->setFocus();
        minutes->setText(text);
        GuiFixture::pressEnter(minutes);
        QVERIFY2(form.isVisible(), qPrintable(text));
        QCOMPARE(m_fx->ui.texts(), QStringList{error});
        QCOMPARE(m_fx->ui.shown().last().kind, UiServices::Kind::Error);
        QCOMPARE(minutes->text(), text);
        QVERIFY(minutes->hasFocus());
        QCOMPARE(TestAppDir::rows("select idlemin,printpreview from aa_staff where name='管理员'"),
                 QString("3|-1"));
        QCOMPARE(IdleMinutes, 3);
        QVERIFY(PrintPreview);
    }
    m_fx->ui.clear();
    // A leading space is accepted: Enter saves 12, closes the window without a message, and stores
    // both unchecked boxes as 0.
    minutes->setText(" 12");
    GuiFixture::pressEnter(minutes);
    QVERIFY(!form.isVisible());
    QVERIFY(m_fx->ui.texts().isEmpty());
    QCOMPARE(TestAppDir::rows("select idlemin,printpreview,defaultprint from aa_staff where name='管理员'"),
             QString("12|0|0"));
    // The other operator's row keeps its 7 minutes and true preview.
    QCOMPARE(TestAppDir::rows("select idlemin,printpreview from aa_staff where staffid=90"), QString("7|-1"));
    QCOMPARE(IdleMinutes, 12);
    QVERIFY(!PrintPreview);
}

// Each row names the table on which updates are forced to fail, and so which window's save is
// refused.
void SettingsFormTest::refusedSaveShowsItsReason_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("column settings") << "g_config";
    QTest::newRow("personal settings") << "aa_staff";
}

// A save the database refuses says why on the line after "保存失败！", and the window stays.
void SettingsFormTest::refusedSaveShowsItsReason() {
    QFETCH(QString, table);
    m_fx->login("管理员");
    // The forced failure refuses every update of the chosen table with the message "row is
    // locked". The table is not filtered here, because the condition argument is left empty.
    ForcedFailure::refuse(ShareDM1->ShareConn, "refuse", table, "update", QString(), "row is locked");
    // Both windows are dialogs, so one QDialog pointer can own either of them.
    std::unique_ptr<QDialog> form;
    if (table == "g_config") {
        form = std::make_unique<TForm_XT_GridConfig>();
        form->show();
        QTest::mouseClick(GuiFixture::find<QPushButton>(form.get(), "BitBtn1"), Qt::LeftButton);
    } else {
        form = std::make_unique<TForm_XT_MyConfig>();
        form->show();
        auto *minutes = GuiFixture::find<QLineEdit>(form.get(), "Edit1");
        minutes->setText("12");
        GuiFixture::pressEnter(minutes);
    }
    // Exactly one message: the refusal is not followed by a second message or a success message.
    QCOMPARE(m_fx->ui.texts().size(), 1);
    const QString shown = m_fx->ui.lastText();
    QVERIFY2(shown.startsWith("保存失败！\r\n原因：") && shown.contains("row is locked"), qPrintable(shown));
    QVERIFY(form->isVisible());
}

// Clicking the save button takes the focus away from the box, and the box is corrected ("abc"
// becomes 0) before the click handler saves it. So the save succeeds without a message, unlike
// Enter on "abc".
void SettingsFormTest::myConfigLeavingCorrectsAndSaves() {
    m_fx->login("管理员");
    TForm_XT_MyConfig form;
    form.show();
    const WindowPage page(&form);
    auto *minutes = page.control<QLineEdit>("Edit1");
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    minutes->setFocus();
    minutes->setText("abc");
    // Leaving the box for the save button corrects the text first, so the click saves 0.
    QTest::mouseClick(page.control("BitBtn1"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(m_fx->ui.texts().isEmpty());
    QCOMPARE(TestAppDir::value("select idlemin from aa_staff where name='管理员'"), QString("0"));
}

// One entry is logged forty days earlier and four are logged at 9:01 to 9:04 today. The default
// view lists only today's four, newest first (SK004 down to SK001), and starts on the first row.
void SettingsFormTest::sysLogListsSearchesAndDeletes() {
    const QDateTime today(QDate(2014, 2, 20), QTime(9, 0));
    Clock::setFixed(today.addDays(-40));
    WriteLog(LogPrintedReceipt, "SK000", 9, 1);
    for (int i = 1; i <= 4; ++i) {
        Clock::setFixed(today.addSecs(60 * i));
        WriteLog(i % 2 ? LogNewReceipt : LogPrintedReceipt, QString("SK00%1").arg(i), i, 1);
    }
    TForm_XT_SysLog form;
    form.show();
    const CataloguePage page(&form);
    ListModel *model = page.list()->listModel();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->cell(0, 2) + model->cell(3, 2), QString("SK004SK001"));
    QCOMPARE(model->cell(0, 3), LogPrintedReceipt);
    QCOMPARE(form.CurrentLogId, model->hidden(0, 0).toInt());

    // Index 2 of ComboBox2 lists all five entries. The search for 打印 then leaves the three
    // printed-receipt entries SK000, SK002 and SK004.
    page.setCurrentIndex("ComboBox2", 2);
    QCOMPARE(model->rowCount(), 5);
    GuiFixture::type(page.control("Edit1"), "打印");
    page.pressEnterInSearch();
    QCOMPARE(model->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(model->cell(r, 3), LogPrintedReceipt);

    // After the list is reloaded, all five rows are ordered newest first: SK004, SK003, SK002,
    // SK001, SK000. Ticking rows 0, 2 and 4 deletes SK004, SK002 and SK000 and leaves SK001 and
    // SK003.
    page.setSearchText(QString());
    QTest::mouseClick(page.control("SpeedButton3"), Qt::LeftButton);
    QCOMPARE(model->rowCount(), 5);
    for (int r : {0, 2, 4})
        model->setTicked(r, true);
    m_fx->answerNext(UiServices::Answer::Yes);
    page.trigger("删除");
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->tickedCount(), 0);
    QCOMPARE(TestAppDir::rows("select billcode from xt_log where logflag=1 order by logid"),
             QString("SK001;SK003"));
    QCOMPARE(page.status(2), QString("已勾选：0"));
    // Each deletion left its chained record, so the chain still holds.
    QCOMPARE(TestAppDir::value("select count(*) from xt_log where opcontent like '【删除日志】%'"),
             QString("3"));
    QVERIFY(VerifyLogChain().intact);
    QCOMPARE(page.text("LabelChain"), QString("日志链完整（5 条）"));

    // With no rows ticked, 删除 asks about the current row; answering No keeps both rows.
    m_fx->answerNext(UiServices::Answer::No); // the current row, refused
    page.trigger("删除");
    QCOMPARE(model->rowCount(), 2);

    // A row that cannot be deleted stays, ticked, and is named in the failure list; the
    // other goes.
    ForcedFailure::refuse(ShareDM1->ShareConn, "keep_sk003", "xt_log", "delete", "old.billcode='SK003'",
                          "locked");
    // SK003's deletion is refused by the forced failure while SK001 goes. The failure list is
    // shown in a modal TForm_AA_ShowBillInfo, whose Memo1 text is captured before BitBtn1 closes
    // it. The row that stayed remains ticked.
    model->setTicked(0, true);
    model->setTicked(1, true);
    QString failures;
    m_fx->onNextModal([&failures](QDialog *dialog) {
        auto *info = qobject_cast<TForm_AA_ShowBillInfo *>(dialog);
        QVERIFY(info);
        const WindowPage infoPage(info);
        failures = infoPage.text("Memo1");
        infoPage.click("BitBtn1");
    });
    m_fx->answerNext(UiServices::Answer::Yes);
    page.trigger("删除");
    m_fx->expectModalHandled();
    QCOMPARE(failures, QString("SK003：删除失败！\n"));
    QCOMPARE(TestAppDir::rows("select billcode from xt_log where logflag=1 order by logid"),
             QString("SK003"));
    QVERIFY(VerifyLogChain().intact);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->cell(0, 2), QString("SK003"));
    QVERIFY(model->ticked(0));
}

// The clock moves a month on, so the today view is empty, yet the chain label still counts all six
// entries and shows the first 16 characters of the chain head.
void SettingsFormTest::sysLogShowsTheChainState() {
    Clock::setFixed(QDateTime(QDate(2014, 2, 20), QTime(9, 0)));
    for (int i = 1; i <= 6; ++i)
        WriteLog(LogPrintedReceipt, QString("SK00%1").arg(i), i, 1);
    // The logid of SK003 is kept, because the broken-chain label and the current row must name
    // that entry after its content is changed.
    const QString broken = TestAppDir::value("select logid from xt_log where billcode='SK003'");
    Clock::setFixed(QDateTime(QDate(2014, 3, 20), QTime(9, 0))); // the rows are not today's
    TForm_XT_SysLog form;
    form.show();
    const CataloguePage page(&form);
    QCOMPARE(page.rowCount(), 0);
    QCOMPARE(page.text("LabelChain"), QString("日志链完整（6 条）"));
    QCOMPARE(page.text("LabelChainHead"), "链头：" + VerifyLogChain().head.left(16));
    QVERIFY(page.isHidden("BtnChainRow"));

    // A row changed in the file: named after the next load, and the command shows and selects it.
    TestAppDir::exec("update xt_log set opcontent='【新增】单据' where billcode='SK003'");
    // The change is found only when the window reloads. BtnChainRow then becomes visible; pressing
    // it switches the range to all (index 2) and makes the changed entry current.
    page.refresh();
    QCOMPARE(page.text("LabelChain"), QString("日志链在第 %1 条被改动").arg(broken));
    QVERIFY(!page.isHidden("BtnChainRow"));
    QTest::mouseClick(page.control("BtnChainRow"), Qt::LeftButton);
    QCOMPARE(page.currentIndex("ComboBox2"), 2);
    QCOMPARE(page.rowCount(), 6);
    QCOMPARE(QString::number(form.CurrentLogId), broken);
}

// An operator who is not an administrator gets RefusalText for both the log and the settings
// commands, and no log window is opened. After the administrator logs in, the log command opens
// the window as the active child.
void SettingsFormTest::sysLogIsForAdministrators() {
    TestAppDir::exec("insert into aa_staff(staffid,name,type,loginpwd)values(90,'李某','主管','')");
    TForm_Main *main = m_fx->mainWindow();
    m_fx->login("李某");
    QVERIFY(!IsAdministrator());
    for (const Command command : {Command::SystemLog, Command::SystemSettings}) {
        m_fx->ui.clear();
        main->runCommand(command);
        QCOMPARE(m_fx->ui.texts(), QStringList{RefusalText});
    }
    for (QWidget *child : main->childWindows())
        QVERIFY(!qobject_cast<TForm_XT_SysLog *>(child));
    m_fx->login("管理员");
    main->runCommand(Command::SystemLog);
    QVERIFY(qobject_cast<TForm_XT_SysLog *>(main->activeChild()));
}

QTEST_MAIN(SettingsFormTest)
#include "SettingsFormTest.moc"
