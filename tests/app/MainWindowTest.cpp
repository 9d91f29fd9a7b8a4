// The main window: commands, the administrator guard, the tab strip and the status bar.
#include "GuiFixture.h"
#include "MainPage.h"

#include "app/About.h"
#include "app/AccountSettings.h"
#include "app/Company.h"
#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/Xt_userchangepwd.h"
#include "data/Clock.h"
#include "data/DatabaseLock.h"
#include "data/Globals.h"
#include "data/OperatorRights.h"
#include "import/Aa_intodata_excel3.h"
#include "masterdata/Aa_chargetype.h"
#include "masterdata/Aa_company.h"
#include "masterdata/Aa_goods.h"
#include "masterdata/Aa_remark.h"
#include "masterdata/Aa_staff.h"
#include "masterdata/Aa_tree.h"
#include "masterdata/Aa_unit.h"
#include "printing/Pr_printconfig.h"
#include "queries/Ss_detail1.h"
#include "queries/Ss_history.h"
#include "queries/Ss_total1.h"
#include "receipts/Ss_sale.h"
#include "receipts/Ss_verify.h"
#include "settings/Xt_billconfig.h"
#include "settings/Xt_gridconfig.h"
#include "settings/Xt_myconfig.h"
#include "settings/Xt_syslog.h"
#include "ui/ChildForm.h"
#include "ui/Importprocess.h"
#include "ui/Xt_myhint.h"
#include "ui/Xt_sharecontrol.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <typeinfo>

namespace {
// A work window as the real ones behave.
class StandInForm : public TChildForm {
public:
    // Only forwards the caption to TChildForm; tests register it in place of the catalogue forms.
    explicit StandInForm(const QString &caption)
        : TChildForm(caption) {}
};

// The item of the main menu that reads caption, found as the user finds it.
QAction *menuItem(TForm_Main *main, const QString &caption) {
    // Walks every top-level menu and its items in order, skipping separators, and returns the
    // first item whose text equals caption exactly; nullptr when none does.
    for (QAction *menu : main->menuBar()->actions())
        for (QAction *item : menu->menu()->actions())
            if (!item->isSeparator() && item->text() == caption)
                return item;
    return nullptr;
}

// Every item of the main menu, in the menus' order.
QList<QAction *> menuItems(TForm_Main *main) {
    // Same walk as menuItem, but keeps every non-separator item.
    QList<QAction *> items;
    for (QAction *menu : main->menuBar()->actions())
        for (QAction *item : menu->menu()->actions())
            if (!item->isSeparator())
                items << item;
    return items;
}

// typeid names are implementation-defined, so they are only compared with typeid of widgets built
// in the same program.
template <typename Form> QByteArray formType() {
    return typeid(Form).name();
}
} // namespace

// Each slot gets a new GuiFixture with the clock fixed; m_main only points at the window the
// fixture returns.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The fixed clock makes the date panel of the status bar predictable.
    void init();
    void cleanup();

    void menusHoldEveryCommand_data();
    void menusHoldEveryCommand();
    void menuTitlesOpenTheirMenusOnAClick();
    void serviceWindowsStayHidden();
    void toolBarInOrder();
    void toolBarPicturesFillTheirButtonsAtTwiceTheScale();
    void refusedCommands_data();
    void refusedCommands();
    void administratorAmongOtherRoles();
    void firstShowLoadsSettingsAndStatus();
    void accountSettings_data();
    void accountSettings();
    void entryTabHasNoBlanksAndNeverCloses();
    void oneWindowPerCommand();
    void closingAWindowRemovesItsTab();
    void draggingTheSelectedTabMovesIt();
    void statusPanelsFollowTheWidth();
    void minimumSize();
    void copyReceiptRunsTheEntryCopyCommand();
    void copyReceiptHandsItsKeyToTheEntryWindow();
    void dialogCommandsOpenTheirDialogModally_data();
    void dialogCommandsOpenTheirDialogModally();
    void everyCommandOpensItsWindow_data();
    void everyCommandOpensItsWindow();
    void administratorGuardOnExactlyItsCommands();
    void secondStartExitsAtOnce();

private:
    TForm_Main *mainWithForms();
    QStringList tabCaptions() const;
    // A fresh MainPage over the current window on every call.
    MainPage page() const { return MainPage(m_main); }

    std::unique_ptr<GuiFixture> m_fx;
    TForm_Main *m_main = nullptr;
};

void MainWindowTest::init() {
    Clock::setFixed(QDateTime(QDate(2014, 1, 31), QTime(9, 0)));
    m_fx = std::make_unique<GuiFixture>();
}

// m_main is cleared so no test sees a pointer to the previous test's window.
void MainWindowTest::cleanup() {
    m_fx.reset();
    m_main = nullptr;
}

TForm_Main *MainWindowTest::mainWithForms() {
    // Work windows stand in for the forms of the catalogues; the main window opens them as
    // it opens the real ones. The real receipt entry window is open from the first show.
    m_main = m_fx->mainWindow();
    // The captions equal the menu captions, so tab checks match what the real forms would show.
    const QList<std::pair<Command, QString>> standIns{{Command::GoodsCatalogue, "商品目录"},
                                                      {Command::PayingParties, "交款单位"},
                                                      {Command::StaffCatalogue, "员工目录"}};
    for (const auto &[id, caption] : standIns)
        m_main->registerChildForm(id, [caption] { return new StandInForm(caption); });
    // Afterwards the receipt entry window is active and its tab is the only one.
    page().run(Command::ReceiptEntry);
    return m_main;
}

QStringList MainWindowTest::tabCaptions() const {
    return page().tabCaptions();
}

void MainWindowTest::menusHoldEveryCommand_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    // The title includes its "&" mnemonic; items are listed in menu order without separators.
    QTest::newRow("system") << "系统(&S)"
                            << QStringList{"公司信息",   "系统设置",   "系统日志",   "数据导入",
                                           "备份数据库", "恢复数据库", "压缩数据库", "更改登陆密码",
                                           "更换操作员", "离开锁定",   "退出系统"};
    QTest::newRow("master data") << "基础数据(&J)"
                                 << QStringList{"商品单位", "商品分类", "商品目录", "收款方式",
                                                "收据备注", "交款单位", "员工目录"};
    QTest::newRow("business") << "业务(&Y)"
                              << QStringList{"单据录入", "单据查询", "单据汇总", "单据明细", "验证收据"};
    QTest::newRow("tools") << "工具(&G)" << QStringList{"我的设置",     "打印配置", "表格列配置",
                                                        "同步标准时间", "安装目录", "计算器"};
    QTest::newRow("help") << "帮助(&H)" << QStringList{"在线升级", "常见问题", "最新功能", "官方网站",
                                                       "在线反馈", "自述文件", "关于..."};
}

void MainWindowTest::menusHoldEveryCommand() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    m_main = m_fx->mainWindow();
    QMenu *found = nullptr;
    // The last title that matches exactly wins; QVERIFY2 fails when none does.
    for (QAction *a : m_main->menuBar()->actions())
        if (a->text() == menu)
            found = a->menu();
    QVERIFY2(found, qPrintable(menu));
    QStringList captions;
    for (QAction *a : found->actions())
        if (!a->isSeparator())
            captions << a->text();
    QCOMPARE(captions, items);
    // Only the system menu row also checks the F12 shortcut of the leave-lock command.
    if (menu == "系统(&S)")
        QCOMPARE(m_main->commandAction(Command::LeaveLock)->shortcut(), QKeySequence(Qt::Key_F12));
}

void MainWindowTest::menuTitlesOpenTheirMenusOnAClick() {
    m_main = m_fx->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    QMenuBar *bar = m_main->menuBar();
    const QList<QAction *> titles = bar->actions();
    // Five titles, one per row of menusHoldEveryCommand_data.
    QCOMPARE(titles.size(), 5);
    for (QAction *title : titles) {
        // The click reaches the window as the mouse's would: whatever lies on top of the menu
        // bar at that point gets it.
        const QRect area = bar->actionGeometry(title);
        QVERIFY2(!area.isEmpty(), qPrintable(title->text()));
        // Clicked at the centre and 3 px inside the top-left corner, so a cover over part of a
        // title would be caught.
        for (const QPoint &at : {area.center(), area.topLeft() + QPoint(3, 3)}) {
            const QPoint inWindow = bar->mapTo(m_main, at);
            // Nothing may lie on top of the menu bar at either point.
            QCOMPARE(m_main->childAt(inWindow), static_cast<QWidget *>(bar));
            QTest::mouseClick(m_main->windowHandle(), Qt::LeftButton, {}, inWindow);
            QTRY_VERIFY2(title->menu()->isVisible(), qPrintable(title->text()));
            title->menu()->hide();
            // Waits until no popup remains, so the next click opens a menu instead of just closing
            // this one.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }
}

void MainWindowTest::serviceWindowsStayHidden() {
    m_main = m_fx->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    // The share-control, hint and import-progress windows exist from start-up as separate
    // top-level windows that must not appear.
    const QList<QWidget *> services{Form_XT_ShareControl, Form_XT_MyHint, Form_Importprocess};
    for (QWidget *service : services) {
        QVERIFY(service);
        QVERIFY2(service->isWindow(), qPrintable(service->objectName()));
        QVERIFY2(!service->isVisible(), qPrintable(service->objectName()));
    }
    // The image holder would take no input even if it were shown by mistake.
    QVERIFY(Form_XT_ShareControl->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(Form_XT_ShareControl->testAttribute(Qt::WA_DontShowOnScreen));
}

void MainWindowTest::toolBarInOrder() {
    m_main = m_fx->mainWindow();
    // The buttons in their groups, as the separators divide them.
    QList<QStringList> groups{{}};
    QStringList hints;
    for (QAction *a : page().toolBarActions()) {
        if (a->isSeparator()) {
            groups.append(QStringList());
            continue;
        }
        groups.last() << a->text();
        hints << a->toolTip();
        auto *button = page().toolButton(a);
        // Each button must be at least 79 pixels wide.
        QVERIFY(button && button->width() >= 79);
    }
    QCOMPARE(groups, (QList<QStringList>{{"   单据录入   ", "单据查询", "单据汇总", "单据明细"},
                                         {"打印配置", "表格列配置"},
                                         {"在线升级", "联系我们"},
                                         {"退出系统"}}));
    // Indices count buttons only, separators skipped: 0 to 3 are the first group, 4 and 5 the
    // second, 6 and 7 the third, so 1, 5 and 7 are each group's second button.
    QCOMPARE(hints[1], QString("打印、修改、复制、删除单据"));
    QCOMPARE(hints[5], QString("自定义单据录入中表格显示明细，如列宽、列名、排序等等"));
    QCOMPARE(hints[7], QString("若需帮助，请联系我们"));
}

void MainWindowTest::toolBarPicturesFillTheirButtonsAtTwiceTheScale() {
    // On a screen scaled 2x every button asks for a picture twice the icon size; one that has
    // only smaller pictures is drawn shrunken and pushes its caption out of line.
    m_main = m_fx->mainWindow();
    const QSize size = page().toolBarIconSize();
    for (QAction *a : page().toolBarActions()) {
        if (a->isSeparator())
            continue;
        // Asks for device pixel ratio 2: with a 32×32 icon size the pixmap must be 64×64 device
        // pixels yet 32×32 device-independent.
        const QPixmap pixmap = a->icon().pixmap(size, 2.0);
        QVERIFY2(pixmap.size() == 2 * size, qPrintable(a->text()));
        QVERIFY2(pixmap.deviceIndependentSize() == QSizeF(size), qPrintable(a->text()));
    }
}

void MainWindowTest::refusedCommands_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("message");
    // One refusal text serves five guarded commands; company info has its own, which adds a
    // request to contact an administrator.
    const QString refusal =
        "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请在基础数据->员工目录->员工资料中增加管理员权限！";
    QTest::newRow("supervisor: settings") << "主管" << Command::SystemSettings << refusal;
    QTest::newRow("supervisor: system log") << "主管" << Command::SystemLog << refusal;
    QTest::newRow("supervisor: import") << "主管" << Command::DataImport << refusal;
    QTest::newRow("supervisor: backup") << "主管" << Command::BackupDatabase << refusal;
    QTest::newRow("supervisor: restore") << "主管" << Command::RestoreDatabase << refusal;
    QTest::newRow("supervisor: company") << "主管" << Command::CompanyInfo
                                         << "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基"
                                            "础数据->员工目录->员工资料中增加管理员权限！";
    // Compaction is not guarded: a supervisor gets the success message instead of a refusal.
    QTest::newRow("everyone: compaction") << "主管" << Command::CompactDatabase << QString("压缩成功！");
}

void MainWindowTest::refusedCommands() {
    QFETCH(QString, type);
    QFETCH(Command, command);
    QFETCH(QString, message);
    // The type is spliced into the SQL literal; no data row contains a quote.
    TestAppDir::exec("insert into aa_staff(staffid,name,type,loginpwd)values(9,'测试员','" + type + "','')");
    m_fx->login("测试员");
    m_main = m_fx->mainWindow();
    // Messages shown during login and start-up are dropped, so only the command's message is
    // compared.
    m_fx->ui.clear();
    page().run(command);
    QCOMPARE(m_fx->ui.texts(), QStringList{message});
    QCOMPARE(m_fx->ui.shown()[0].caption, QString("提示"));
    // Only the receipt entry window, opened at the first show, is there.
    QCOMPARE(m_main->childWindows().size(), 1);
    QCOMPARE(m_main->activeChild()->windowTitle(), QString("单据录入"));
}

void MainWindowTest::administratorAmongOtherRoles() {
    TestAppDir::exec("insert into aa_staff(staffid,name,type,loginpwd)values(9,'测试员','会计,管理员','')");
    m_fx->login("测试员");
    m_main = m_fx->mainWindow();
    m_fx->ui.clear();
    page().run(Command::SystemLog);
    // The administrator role among others passes the guard: no message, and the log opens as the
    // active tab.
    QVERIFY(m_fx->ui.texts().isEmpty());
    QCOMPARE(m_main->activeChild()->windowTitle(), QString("系统日志"));
}

void MainWindowTest::firstShowLoadsSettingsAndStatus() {
    TestAppDir::exec("update xt_accountset set cfgvalues='甲公司收据' where cfgkey='softname'");
    TestAppDir::exec("update xt_userinfo set username='甲公司'");
    m_main = m_fx->mainWindow();
    // The window title comes from the softname setting, the company name from xt_userinfo.
    QCOMPARE(m_main->windowTitle(), QString("甲公司收据"));
    QCOMPARE(CompanyName, QString("甲公司"));
    QCOMPARE(RowCount, 5);
    QCOMPARE(AmountFormula, QString("数量*单价"));
    QVERIFY(MainShown);
    QCOMPARE(page().statusText(0), QString("就绪"));
    // Panel 2 follows the fixed clock from init; panel 1 is not checked.
    QCOMPARE(page().statusText(2), QString("今天是：2014-01-31 星期五 甲午(马)年正月初一"));
    QCOMPARE(page().statusText(3), QString("姓名：管理员"));
    QCOMPARE(page().statusText(4), QString("类型：管理员"));
}

void MainWindowTest::accountSettings_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("softname");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("caption");
    // A row count n gives n+1 rows: "4" gives 5 and "0" gives 1, while text that is no number
    // gives 5, the same as "4".
    QTest::newRow("4 rows") << "4"
                            << "我的收据" << 5 << false << "我的收据";
    QTest::newRow("not a number") << "abc"
                                  << "我的收据" << 5 << false << "我的收据";
    QTest::newRow("0 rows") << "0"
                            << "我的收据" << 1 << false << "我的收据";
    // A name of blanks only falls back to the built-in caption; a name with blanks around text
    // (next row) is kept untouched.
    QTest::newRow("blank name") << "4"
                                << "   " << 5 << false << "Quillo收据打印软件8.0";
    QTest::newRow("name with blanks") << "4"
                                      << " 我的收据 " << 5 << false << " 我的收据 ";
}

void MainWindowTest::accountSettings() {
    QFETCH(QString, rows);
    QFETCH(QString, softname);
    QFETCH(int, rowCount);
    QFETCH(bool, negative);
    QFETCH(QString, caption);
    // Both values are spliced into SQL literals; no data row contains a quote.
    TestAppDir::exec("update xt_accountset set cfgvalues='" + rows + "' where cfgkey='rowcnt'");
    TestAppDir::exec("update xt_accountset set cfgvalues='" + softname + "' where cfgkey='softname'");
    QCOMPARE(LoadAccountSettings(), caption);
    QCOMPARE(RowCount, rowCount);
    QCOMPARE(AllowNegative, negative);
    // LoadAccountSettings rereads the table on each call, so the changed editminus value takes
    // effect on the second call.
    TestAppDir::exec("update xt_accountset set cfgvalues='1' where cfgkey='editminus'");
    LoadAccountSettings();
    QVERIFY(AllowNegative);
}

void MainWindowTest::entryTabHasNoBlanksAndNeverCloses() {
    mainWithForms();
    QCOMPARE(tabCaptions(), QStringList{"单据录入"});
    // The close button is hidden while the entry tab is selected.
    QVERIFY(page().tabCloseButton()->isHidden());
    page().doubleClickTab(0);
    // Neither the double click nor closeActiveChild closes the entry window.
    m_main->closeActiveChild();
    QCOMPARE(tabCaptions(), QStringList{"单据录入"});
    QCOMPARE(m_main->childWindows().size(), 1);
}

void MainWindowTest::oneWindowPerCommand() {
    mainWithForms();
    page().run(Command::GoodsCatalogue);
    page().run(Command::PayingParties);
    // Other tab captions carry six trailing spaces; the entry tab's has none.
    QCOMPARE(tabCaptions(), QStringList({"单据录入", "商品目录      ", "交款单位      "}));
    QCOMPARE(m_main->activeChild()->windowTitle(), QString("交款单位"));
    // The second run brings the existing window forward: still three windows, and tab 1 selected.
    page().run(Command::GoodsCatalogue);
    QCOMPARE(m_main->childWindows().size(), 3);
    QCOMPARE(m_main->activeChild()->windowTitle(), QString("商品目录"));
    QCOMPARE(page().currentTab(), 1);
    QVERIFY(!page().tabCloseButton()->isHidden());
    const QRect selected = page().tabRect(1);
    // The button sits 19 pixels in from the tab's right edge and 2 below its top: for a tab whose
    // right is 200 its left is 200 + 1 - 19 = 182.
    QCOMPARE(page().tabCloseButton()->geometry().topLeft(),
             QPoint(selected.right() + 1 - 19, selected.top() + 2));
}

void MainWindowTest::closingAWindowRemovesItsTab() {
    mainWithForms();
    page().run(Command::GoodsCatalogue);
    page().run(Command::PayingParties);
    // Escape in a work window closes it and removes its tab.
    QTest::keyClick(m_main->activeChild(), Qt::Key_Escape);
    QCOMPARE(tabCaptions(), QStringList({"单据录入", "商品目录      "}));
    // Clicking the neighbouring tab shows its window.
    page().clickTab(0);
    QCOMPARE(m_main->activeChild()->windowTitle(), QString("单据录入"));
    page().clickTab(1);
    QCOMPARE(m_main->activeChild()->windowTitle(), QString("商品目录"));
    // The close button and a double click close the active window.
    page().tabCloseButton()->click();
    QCOMPARE(tabCaptions(), QStringList{"单据录入"});
    QCOMPARE(m_main->childWindows().size(), 1);
    page().run(Command::StaffCatalogue);
    // The staff window just opened is tab 1; the double click closes it.
    page().doubleClickTab(1);
    QCOMPARE(tabCaptions(), QStringList{"单据录入"});
    // A closed window is gone: the command opens a new one.
    page().run(Command::StaffCatalogue);
    QCOMPARE(tabCaptions(), QStringList({"单据录入", "员工目录      "}));
}

void MainWindowTest::draggingTheSelectedTabMovesIt() {
    mainWithForms();
    page().run(Command::GoodsCatalogue);
    page().run(Command::PayingParties);
    page().run(Command::StaffCatalogue);
    QTabBar *strip = page().tabStrip();
    // Drags tab 1 onto the place of tab 2.
    const QPoint from = strip->tabRect(1).center();
    const QPoint to = strip->tabRect(2).center();
    QTest::mousePress(strip, Qt::LeftButton, {}, from);
    QCOMPARE(strip->currentIndex(), 1);
    // Built by hand so the move carries the held left button in its button state, which a drag
    // needs.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), strip->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, to);
    QCOMPARE(tabCaptions(), QStringList({"单据录入", "交款单位      ", "商品目录      ", "员工目录      "}));
    // The moved tab stays selected at its new index.
    QCOMPARE(strip->currentIndex(), 2);
    // Dropping onto the selected tab itself changes nothing.
    const QPoint same = strip->tabRect(2).center();
    QTest::mousePress(strip, Qt::LeftButton, {}, same);
    // Moves 8 pixels down within the same tab; the order must not change.
    QMouseEvent wiggle(QEvent::MouseMove, QPointF(same + QPoint(0, 8)), strip->mapToGlobal(QPointF(same)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &wiggle);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, same);
    QCOMPARE(tabCaptions(), QStringList({"单据录入", "交款单位      ", "商品目录      ", "员工目录      "}));
}

void MainWindowTest::statusPanelsFollowTheWidth() {
    m_main = m_fx->mainWindow();
    m_main->resize(1000, 600);
    QList<int> widths;
    for (QLabel *panel : page().statusPanels())
        widths << panel->width();
    // At width 1000 the panels take 10%, 30%, 30%, 15% and 15%.
    QCOMPARE(widths, QList<int>({100, 300, 300, 150, 150}));
    m_main->resize(1013, 600);
    // 30% of 1013 is 303.9, cut to 303.
    QCOMPARE(page().statusPanels().at(1)->width(), 303);
    // ChildWidth follows the width of the client area after the resize.
    QCOMPARE(ChildWidth, m_main->findChild<QStackedWidget *>("ClientArea")->width());
}

void MainWindowTest::minimumSize() {
    m_main = m_fx->mainWindow();
    m_main->resize(600, 300);
    // A smaller request is clamped to the minimum of 835×500.
    QCOMPARE(m_main->size(), QSize(835, 500));
}

void MainWindowTest::copyReceiptRunsTheEntryCopyCommand() {
    mainWithForms();
    // The receipt to copy; its bill code and company must reach the entry window.
    TestAppDir::exec("insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt)"
                     "values(42,'2013-12-30','SK42','管理员','甲公司',0)");
    // Another window is active, so the copy must bring the entry window forward.
    page().run(Command::GoodsCatalogue);
    CopySaleId = 42;
    // Without an argument the receipt comes from CopySaleId.
    CopyReceiptToEntry();
    QWidget *entry = m_main->activeChild();
    QCOMPARE(entry->windowTitle(), QString("单据录入"));
    QCOMPARE(GuiFixture::find<QLineEdit>(entry, "Edit1")->text(), QString("SK42"));
    QCOMPARE(GuiFixture::find<QComboBox>(entry, "BoxCompany")->currentText(), QString("甲公司"));
}

void MainWindowTest::copyReceiptHandsItsKeyToTheEntryWindow() {
    mainWithForms();
    TestAppDir::exec("insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt)"
                     "values(42,'2013-12-30','SK42','管理员','甲公司',0)");
    TestAppDir::exec("insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt)"
                     "values(43,'2013-12-31','SK43','管理员','乙公司',0)");
    // Set to 42 so that the argument 43 is seen to replace it.
    CopySaleId = 42;
    page().run(Command::PayingParties);
    CopyReceiptToEntry(43);
    QWidget *entry = m_main->activeChild();
    QCOMPARE(entry->windowTitle(), QString("单据录入"));
    QCOMPARE(GuiFixture::find<QLineEdit>(entry, "Edit1")->text(), QString("SK43"));
    // The key stays the receipt to copy: the entry window's own "复制单据" copies it again.
    QCOMPARE(CopySaleId, 43);
    // Cleared first, so the copy action is seen to fill the field again.
    GuiFixture::find<QLineEdit>(entry, "Edit1")->clear();
    QAction *copy = GuiFixture::find<QAction>(entry, "N1");
    QVERIFY(copy);
    QCOMPARE(copy->text(), QString("复制单据"));
    copy->trigger();
    QCOMPARE(GuiFixture::find<QComboBox>(entry, "BoxCompany")->currentText(), QString("乙公司"));
    QCOMPARE(GuiFixture::find<QLineEdit>(entry, "Edit1")->text(), QString("SK43"));
}

void MainWindowTest::dialogCommandsOpenTheirDialogModally_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::newRow("about") << "关于..."
                           << "关于...";
    QTest::newRow("company") << "公司信息"
                             << "公司信息";
    QTest::newRow("units") << "商品单位"
                           << "商品单位";
    QTest::newRow("payment methods") << "收款方式"
                                     << "收款方式";
    QTest::newRow("remarks") << "收据备注"
                             << "收据备注";
}

void MainWindowTest::dialogCommandsOpenTheirDialogModally() {
    QFETCH(QString, command);
    QFETCH(QString, caption);
    m_main = m_fx->mainWindow();
    QString seen;
    bool wasModal = false;
    // The handler runs with the dialog while it is modal; expectModalHandled checks that it ran.
    m_fx->onNextModal([&](QDialog *dialog) {
        seen = dialog->windowTitle();
        wasModal = dialog->isModal();
    });
    QAction *item = menuItem(m_main, command);
    QVERIFY2(item, qPrintable(command));
    item->trigger();
    m_fx->expectModalHandled();
    QCOMPARE(seen, caption);
    QVERIFY(wasModal);
    // No modal dialog remains once the handler is done.
    QVERIFY(!QApplication::activeModalWidget());
}

void MainWindowTest::everyCommandOpensItsWindow_data() {
    // How each command is reached (the menu item's text, or a tool button's objectName) and
    // the form it opens: as a tab, or as a modal dialog.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<QByteArray>("form");
    // Adds a row whose tab flag is true; the dialog lambda below sets it false.
    const auto tab = [](const char *name, const QString &command, const QByteArray &form) {
        QTest::newRow(name) << command << true << form;
    };
    const auto dialog = [](const char *name, const QString &command, const QByteArray &form) {
        QTest::newRow(name) << command << false << form;
    };
    dialog("公司信息", "公司信息", formType<TFrm_Company>());
    dialog("系统设置", "系统设置", formType<TForm_XT_Billconfig>());
    tab("系统日志", "系统日志", formType<TForm_XT_SysLog>());
    dialog("数据导入", "数据导入", formType<TForm_AA_InToData_Excel3>());
    dialog("更改登陆密码", "更改登陆密码", formType<TForm_XT_UserChangePWD>());
    dialog("商品单位", "商品单位", formType<TForm_AA_Unit>());
    dialog("商品分类", "商品分类", formType<TForm_AA_Tree>());
    tab("商品目录", "商品目录", formType<TForm_AA_Goods>());
    dialog("收款方式", "收款方式", formType<TForm_AA_Chargetype>());
    dialog("收据备注", "收据备注", formType<TForm_AA_Remark>());
    tab("交款单位", "交款单位", formType<TForm_AA_Company>());
    tab("员工目录", "员工目录", formType<TForm_AA_Staff>());
    tab("单据录入", "单据录入", formType<TForm_SS_Sale>());
    tab("单据查询", "单据查询", formType<TForm_SS_History>());
    tab("单据汇总", "单据汇总", formType<TForm_SS_Total1>());
    tab("单据明细", "单据明细", formType<TForm_SS_Detail1>());
    dialog("验证收据", "验证收据", formType<TForm_SS_Verify>());
    dialog("我的设置", "我的设置", formType<TForm_XT_MyConfig>());
    dialog("打印配置", "打印配置", formType<TForm_PR_PrintConfig>());
    dialog("表格列配置", "表格列配置", formType<TForm_XT_GridConfig>());
    dialog("关于...", "关于...", formType<TFrm_About>());
    // Tool buttons are reached through their action's objectName, "ToolButton_" followed by the
    // caption.
    tab("button 单据录入", "ToolButton_单据录入", formType<TForm_SS_Sale>());
    tab("button 单据查询", "ToolButton_单据查询", formType<TForm_SS_History>());
    tab("button 单据汇总", "ToolButton_单据汇总", formType<TForm_SS_Total1>());
    tab("button 单据明细", "ToolButton_单据明细", formType<TForm_SS_Detail1>());
    dialog("button 打印配置", "ToolButton_打印配置", formType<TForm_PR_PrintConfig>());
    dialog("button 表格列配置", "ToolButton_表格列配置", formType<TForm_XT_GridConfig>());
}

void MainWindowTest::everyCommandOpensItsWindow() {
    QFETCH(QString, command);
    QFETCH(bool, tab);
    QFETCH(QByteArray, form);
    m_main = m_fx->mainWindow();
    QAction *action = command.startsWith("ToolButton_") ? GuiFixture::find<QAction>(m_main, command)
                                                        : menuItem(m_main, command);
    QVERIFY2(action, qPrintable(command));
    // "ToolButton_" is 11 characters: "ToolButton_单据录入".mid(11) gives "单据录入"; menu captions are
    // kept whole.
    const QString caption = command.mid(command.startsWith("ToolButton_") ? 11 : 0);
    m_fx->ui.clear();
    if (tab) {
        action->trigger();
        QWidget *child = m_main->activeChild();
        QVERIFY(child);
        QCOMPARE(QByteArray(typeid(*child).name()), form);
        QCOMPARE(child->windowTitle(), caption);
        // Tab captions carry six trailing spaces, except the receipt entry's.
        QCOMPARE(page().currentTabCaption(), caption == "单据录入" ? caption : caption + "      ");
        // A second time shows the same window.
        action->trigger();
        QCOMPARE(m_main->activeChild(), child);
        QCOMPARE(m_main->childWindows().count(child), 1);
    } else {
        QByteArray seen;
        bool wasModal = false;
        m_fx->onNextModal([&](QDialog *dialog) {
            seen = typeid(*dialog).name();
            wasModal = dialog->isModal();
        });
        action->trigger();
        m_fx->expectModalHandled();
        QCOMPARE(seen, form);
        QVERIFY(wasModal);
        // A dialog command adds no tab: only the receipt entry window is there.
        QCOMPARE(m_main->childWindows().size(), 1); // only the receipt entry window
    }
    // No command may show a message; any shown is joined into the failure text.
    QVERIFY2(m_fx->ui.texts().isEmpty(), qPrintable(m_fx->ui.texts().join('|')));
}

void MainWindowTest::administratorGuardOnExactlyItsCommands() {
    // The commands an operator who is no administrator may not run, with what he reads.
    const QString refusal =
        "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请在基础数据->员工目录->员工资料中增加管理员权限！";
    const QHash<QString, QString> guarded{
        {"公司信息",
         "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工目录->员工资料中增"
         "加管理员权限！"},
        {"系统设置", refusal},
        {"系统日志", refusal},
        {"数据导入", refusal},
        {"备份数据库", refusal},
        {"恢复数据库", refusal},
    };
    // A supervisor, so every guarded command is refused.
    TestAppDir::exec("insert into aa_staff(staffid,name,type,loginpwd)values(9,'测试员','主管','')");
    m_fx->login("测试员");
    m_main = m_fx->mainWindow();
    // Every window command opens a stand-in, so that each can run here without its form.
    QStringList opened;
    for (const CommandEntry &entry : CommandTable()) {
        const QString caption = entry.caption;
        if (entry.opens == CommandOpens::ChildWindow)
            m_main->registerChildForm(entry.id, [caption, &opened] {
                opened << caption;
                return new StandInForm(caption);
            });
        else if (entry.opens == CommandOpens::Dialog)
            m_main->registerDialog(entry.id, [caption, &opened](QWidget *) { opened << caption; });
    }
    QStringList seenGuarded;
    for (QAction *item : menuItems(m_main)) {
        const QString caption = item->text();
        Command id;
        // Every menu caption must map back to a command.
        QVERIFY2(CommandOfCaption(caption, &id), qPrintable(caption));
        const CommandEntry &entry = CommandEntryOf(id);
        const bool isGuarded = guarded.contains(caption);
        // The table's rights must be Administrator exactly for the guarded captions, and no
        // others.
        QCOMPARE(entry.rights == CommandRights::Administrator, isGuarded);
        if (isGuarded) {
            seenGuarded << caption;
            QCOMPARE(entry.refusal, guarded.value(caption));
        }
        if (entry.opens == CommandOpens::Action)
            continue; // the refusals of these are run in refusedCommands
        m_fx->ui.clear();
        opened.clear();
        item->trigger();
        if (isGuarded) {
            // A guarded command shows exactly its refusal and opens nothing.
            QCOMPARE(m_fx->ui.texts(), QStringList{guarded.value(caption)});
            QVERIFY2(opened.isEmpty(), qPrintable(caption));
        } else {
            QVERIFY2(m_fx->ui.texts().isEmpty(), qPrintable(caption));
            if (caption != "单据录入") // open since the first show: brought forward only
                QCOMPARE(opened, QStringList{caption});
        }
    }
    // Every guarded caption was met in a menu, so the hash lists no command the menus lack.
    QCOMPARE(seenGuarded.size(), guarded.size());
}

namespace {
// The database the program next to its executable works on.
QString programDatabase() {
    // QUILLO_EXECUTABLE is a compile-time path; the database file sits in the same directory.
    return QFileInfo(QStringLiteral(QUILLO_EXECUTABLE)).absolutePath() + QStringLiteral("/qlodata8.0.mdb");
}
} // namespace

void MainWindowTest::secondStartExitsAtOnce() {
    // This test holds the program's single-instance lock of the database file; the real
    // program, started by another user's temporary folder, must say why and end before it
    // touches the database.
    SingleInstance first(programDatabase());
    QString reason;
    if (!first.acquire(&reason))
        QSKIP(qPrintable(reason));
    QTemporaryDir otherTemp;
    QProcess second;
    // An offscreen platform needs no display, and a fresh TMPDIR keeps the second program out of
    // this test's temporary folder.
    second.setProcessEnvironment([&otherTemp] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", otherTemp.path());
        return env;
    }());
    second.start(QStringLiteral(QUILLO_EXECUTABLE));
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    // Reads standard error every 200 ms until the message appears, 15 seconds pass or the process
    // ends.
    while (!said.contains("不能同时运行两个副本") && waited.elapsed() < 15000 &&
           second.state() != QProcess::NotRunning) {
        second.waitForReadyRead(200);
        said += second.readAllStandardError();
    }
    // A last read catches output written between the final wait and the end of the loop.
    said += second.readAllStandardError();
    // The message must name the database path in native separators.
    QVERIFY2(QString::fromUtf8(said).contains(QDir::toNativeSeparators(programDatabase())), said.constData());
    // It holds no connection to the file: a compaction could take it.
    { const DatabaseLock maintenance(programDatabase(), DatabaseLock::Kind::Maintenance); }
    // Its message box waits for the user; nobody is there to close it.
    if (second.state() != QProcess::NotRunning) {
        // Still waiting for its message box, it is killed; a process that ended by itself must
        // have exit code 1.
        second.kill();
        second.waitForFinished();
    } else {
        QCOMPARE(second.exitCode(), 1);
    }
    // A lock held by nobody is free again.
    first.release();
    // After release a new holder gets the lock, and a second holder of the same path is refused
    // with the same message.
    SingleInstance third(programDatabase());
    QVERIFY(third.acquire());
    SingleInstance fourth(programDatabase());
    QVERIFY(!fourth.acquire(&reason));
    QVERIFY2(reason.contains("不能同时运行两个副本"), qPrintable(reason));
    // Another database is another matter.
    QTemporaryDir elsewhere;
    // A file with the same name in another directory has its own lock.
    SingleInstance other(elsewhere.filePath("qlodata8.0.mdb"));
    QVERIFY(other.acquire());
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
