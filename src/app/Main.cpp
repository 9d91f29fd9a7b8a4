/*
 * Hosts the program's main window. Menus and the tool bar are built from the shared command table,
 * and every action runs through a rights check and RunCommand. Child windows from registered
 * factories sit in a stacked widget inside a scroll area. m_openChildren maps commands to open
 * windows and the tab strip mirrors them; openChild, forgetChild and the tab handlers keep the
 * three in step. The first show loads the book, opens receipt entry, fills the status bar and
 * starts the idle lock timer, which the lock, operator change and exit prompts stop and restart.
 */
#include "app/Main.h"

#include "app/About.h"
#include "app/AccountSettings.h"
#include "app/BookChoice.h"
#include "app/Company.h"
#include "app/CompanyInfo.h"
#include "app/DatabaseCommands.h"
#include "app/LastInput.h"
#include "app/LunarDate.h"
#include "app/OnlineUpdate.h"
#include "app/OperatorLogin.h"
#include "app/PageControlEx.h"
#include "app/ProgramIcon.h"
#include "app/TimeSync.h"
#include "app/Xt_userchangepwd.h"
#include "app/Xt_userlogin.h"
#include "data/Clock.h"
#include "data/Globals.h"
#include "receipts/Ss_sale.h"
#include "ui/ChildForm.h"
#include "ui/CommandGuard.h"
#include "ui/Importprocess.h"
#include "ui/UiServices.h"
#include "ui/Xt_myhint.h"
#include "ui/Xt_sharecontrol.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Status bar panels as shares of the window width, in percent.
constexpr int PanelPercent[] = {10, 30, 30, 15, 15};
} // namespace

TForm_Main::TForm_Main(QWidget *parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(AppTitle);
    setMinimumSize(835, 500);

    buildMenus();
    buildToolBar();

    // The idle lock looks every 10 seconds, from the first showing of the window on.
    LockTM = new QTimer(this);
    LockTM->setObjectName(QStringLiteral("LockTM"));
    LockTM->setInterval(10000);
    connect(LockTM, &QTimer::timeout, this, &TForm_Main::LockTMTimer);
    m_lastInput = new LastInput(this);

    PageControlEx = new TPageControlEx(this);
    connect(PageControlEx, &QTabBar::currentChanged, this, &TForm_Main::PageControlExChange);
    connect(PageControlEx, &TPageControlEx::closeRequested, this, &TForm_Main::closeActiveChild);

    // Child windows fill the area below the tab strip; one smaller than a child's minimum size
    // scrolls instead of squeezing it.
    m_children = new QStackedWidget(this);
    m_children->setObjectName(QStringLiteral("ClientArea"));
    m_childArea = new QScrollArea(this);
    m_childArea->setWidgetResizable(true);
    m_childArea->setFrameShape(QFrame::NoFrame);
    m_childArea->setWidget(m_children);

    StatusBar1 = new QWidget(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto *statusLayout = new QHBoxLayout(StatusBar1);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(0);
    // HintPanel, TodayPanel and the other panel indices select from StatusPanels in the order the
    // panels are created here.
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        panel->setMinimumWidth(0);
        statusLayout->addWidget(panel);
        StatusPanels.append(panel);
    }
    statusLayout->addStretch();
    StatusPanels[HintPanel]->setText(QStringLiteral("就绪"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControlEx);
    layout->addWidget(m_childArea, 1);
    layout->addWidget(StatusBar1);
    setCentralWidget(central);

    ChildTabHost::install(this);
}

TForm_Main::~TForm_Main() {
    // The host is cleared only if it still points at this window, so a host installed later is
    // left in place.
    if (ChildTabHost::current() == this)
        ChildTabHost::install(nullptr);
    // The service windows are children of this window and go with it.
    Form_XT_ShareControl = nullptr;
    Form_XT_MyHint = nullptr;
    Form_Importprocess = nullptr;
}

// Commands with fixed behaviour are matched first, and every other command is routed by its table
// entry. An Action entry with no case here falls to the not-yet-available message. For example,
// CompanyInfo opens the company form with the saved message on and reloads company info only after
// a save.
std::function<void()> TForm_Main::actionOf(Command id) {
    switch (id) {
    case Command::CompanyInfo:
        return [this] {
            TFrm_Company form(this);
            form.setShowSavedMessage(true);
            form.exec();
            if (form.saved())
                LoadCompanyInfo();
        };
    case Command::BackupDatabase:
        return BackupDatabaseCommand;
    case Command::RestoreDatabase:
        return RestoreDatabaseCommand;
    case Command::CompactDatabase:
        return CompactDatabaseCommand;
    case Command::ChangePassword:
        return [this] {
            TForm_XT_UserChangePWD form(this);
            form.exec();
        };
    case Command::ChangeOperator:
        return [this] { changeOperator(); };
    case Command::LeaveLock:
        return [this] { lockProgram(); };
    case Command::ExitProgram:
        return [this] { close(); };
    case Command::SyncStandardTime:
        return SyncStandardTime;
    case Command::InstallFolder:
        return [] { OpenWithSystem(AppDir); };
    case Command::Calculator:
        return [this] { startCalculator(); };
    case Command::OnlineUpdate:
        return [] { CheckForUpdate(QStringLiteral(QUILLO_UPDATE_URL), QStringLiteral(QUILLO_VERSION)); };
    case Command::Faq:
        return [this] { openHelpPage(QStringLiteral("faq.html")); };
    case Command::News:
        return [this] { openHelpPage(QStringLiteral("news.html")); };
    case Command::Website:
        return [this] { openHelpPage(QStringLiteral("index.html")); };
    case Command::Feedback:
        return [this] { openHelpPage(QStringLiteral("feedback.html")); };
    case Command::ReadMe:
        return [] { OpenWithSystem(AppDir + QStringLiteral("/自述文件.txt")); };
    case Command::About:
        return [this] {
            TFrm_About about(this);
            about.exec();
        };
    default:
        break;
    }
    switch (CommandEntryOf(id).opens) {
    case CommandOpens::ChildWindow:
        return [this, id] { openChild(id); };
    case CommandOpens::Dialog:
        return [this, id] { openDialog(id); };
    case CommandOpens::Action:
        break;
    }
    return [this] { notYetAvailable(); };
}

void TForm_Main::buildMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QList<QMenu *> menus;
    for (const QString &title : MainMenuTitles())
        menus.append(bar->addMenu(title));

    // Each entry's menu index picks one of the menus made from MainMenuTitles, so table order sets
    // the order within each menu.
    for (const CommandEntry &entry : CommandTable()) {
        QMenu *menu = menus[entry.menu];
        if (entry.separatorBefore)
            menu->addSeparator();
        QAction *action = menu->addAction(entry.caption);
        action->setObjectName(entry.caption);
        action->setShortcut(entry.shortcut);
        if (!entry.toolTip.isEmpty()) {
            action->setToolTip(entry.toolTip);
            menu->setToolTipsVisible(true);
        }
        // The lambda holds a reference to the table entry, so CommandTable's entries must stay in
        // place for the window's life. The rights check runs at trigger time, so tool bar buttons
        // and runCommand, which trigger these same actions, are refused the same way.
        connect(action, &QAction::triggered, this, [&entry, run = actionOf(entry.id)] {
            if (entry.rights == CommandRights::Administrator && !IsAdministrator()) {
                ShowInfo(entry.refusal);
                return;
            }
            RunCommand(run);
        });
        // runCommand finds actions only through m_actions, so a command missing from the table
        // does nothing there.
        m_actions.insert(entry.id, action);
    }
}

void TForm_Main::buildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    // A separator goes before every group except the first, because the bar is still empty then.
    for (const QList<Command> &group : ToolBarGroups()) {
        if (!ToolBar1->actions().isEmpty())
            ToolBar1->addSeparator();
        for (const Command id : group) {
            const CommandButton &b = CommandEntryOf(id).button;
            // A named drawn icon takes precedence over the style's standard icon.
            const QIcon icon =
                b.drawnIcon.isEmpty() ? style()->standardIcon(b.standardIcon) : DrawnIcon(b.drawnIcon);
            QAction *action = ToolBar1->addAction(icon, b.text);
            action->setObjectName(QStringLiteral("ToolButton_") + b.text.trimmed());
            action->setToolTip(b.hint.isEmpty() ? b.text.trimmed() : b.hint);
            connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
            if (auto *button = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(action)))
                button->setMinimumWidth(79);
        }
    }
}

void TForm_Main::registerChildForm(Command id, ChildFactory factory) {
    m_childFactories.insert(id, std::move(factory));
}

void TForm_Main::registerDialog(Command id, DialogRunner runner) {
    m_dialogs.insert(id, std::move(runner));
}

void TForm_Main::runCommand(Command id) {
    if (QAction *action = m_actions.value(id))
        action->trigger();
}

void TForm_Main::notYetAvailable() {
    ShowInfo(QStringLiteral("此功能尚未提供，敬请期待！"));
}

void TForm_Main::openChild(Command id) {
    // An existing window, or an existing tab, is brought forward instead of making a second
    // window.
    if (activateChild(id))
        return;
    const ChildFactory factory = m_childFactories.value(id);
    if (!factory) {
        notYetAvailable();
        return;
    }
    QWidget *child = factory();
    // The table caption becomes the window title and, through addChildTab, the tab text.
    child->setWindowTitle(CommandEntryOf(id).caption);
    m_openChildren.insert(id, child);
    // A closed window leaves the frame at once, so that it is never found again.
    if (auto *form = qobject_cast<TChildForm *>(child))
        connect(form, &TChildForm::formClosed, this, [this, child] { forgetChild(child); });
    m_children->addWidget(child);
    showChild(child);
    // addChildTab reads the current stacked widget, so it must come after showChild.
    addChildTab();
}

void TForm_Main::openDialog(Command id) {
    const DialogRunner runner = m_dialogs.value(id);
    if (!runner) {
        notYetAvailable();
        return;
    }
    runner(this);
}

QList<QWidget *> TForm_Main::childWindows() const {
    QList<QWidget *> children;
    for (int i = 0; i < m_children->count(); ++i)
        children.append(m_children->widget(i));
    return children;
}

bool TForm_Main::closeWorkWindows() {
    // childWindows returns a list built before any window closes, so forgetting windows does not
    // disturb the loop. The first refusal stops it, leaving earlier windows closed.
    for (QWidget *child : childWindows()) {
        if (!child->close())
            return false;
        forgetChild(child);
    }
    return true;
}

QWidget *TForm_Main::activeChild() const {
    return m_children->currentWidget();
}

QWidget *TForm_Main::findChildWindow(Command id) const {
    QWidget *child = m_openChildren.value(id);
    // A map entry counts only while its window is still in the stack; otherwise the result is
    // nullptr.
    return child && m_children->indexOf(child) >= 0 ? child : nullptr;
}

// The search is linear over the open windows; a null child never matches, and id is written only
// when true is returned.
bool TForm_Main::commandOfChild(const QWidget *child, Command *id) const {
    for (auto it = m_openChildren.cbegin(); it != m_openChildren.cend(); ++it)
        if (child && it.value() == child) {
            *id = it.key();
            return true;
        }
    return false;
}

void TForm_Main::forgetChild(QWidget *child) {
    // The window's tab is not removed here; showChildTab(false) does that.
    m_children->removeWidget(child);
    Command id;
    if (commandOfChild(child, &id))
        m_openChildren.remove(id);
}

void TForm_Main::showChild(QWidget *child) {
    m_children->setUpdatesEnabled(false);
    m_children->setCurrentWidget(child);
    child->show();
    m_children->setUpdatesEnabled(true);
}

bool TForm_Main::activateChild(Command id) {
    // The entry window's tab follows when the window shows itself.
    const int tab = id == Command::ReceiptEntry ? -1 : PageControlEx->findTab(id);
    if (tab >= 0)
        PageControlEx->setCurrentIndex(tab);
    QWidget *child = findChildWindow(id);
    if (!child)
        return tab >= 0;
    showChild(child);
    return true;
}

bool TForm_Main::activateChild(const QString &caption) {
    Command id;
    return CommandOfCaption(caption, &id) && activateChild(id);
}

void TForm_Main::addChildTab() {
    QWidget *child = activeChild();
    Command id;
    if (!commandOfChild(child, &id))
        return;
    // Six blanks make room for the close button, which the receipt entry tab never has.
    const QString caption = CommandEntryOf(id).caption;
    // A normal tab's text is its caption plus six blanks, so a four-character caption becomes ten
    // characters; receipt entry keeps its bare caption.
    const int index =
        PageControlEx->addTab(id == Command::ReceiptEntry ? caption : caption + QStringLiteral("      "));
    PageControlEx->setTabCommand(index, id);
    PageControlEx->setCurrentIndex(index);
}

void TForm_Main::showChildTab(bool show, QWidget *child) {
    Command id;
    if (!commandOfChild(child, &id))
        return;
    const int index = PageControlEx->findTab(id);
    if (index < 0)
        return;
    if (show)
        PageControlEx->setCurrentIndex(index);
    else
        PageControlEx->removeTab(index);
}

void TForm_Main::closeActiveChild() {
    QWidget *child = activeChild();
    Command id;
    // Receipt entry is never closed from its tab. Any other window is forgotten only if it agrees
    // to close.
    if (!child || (commandOfChild(child, &id) && id == Command::ReceiptEntry))
        return;
    if (child->close())
        forgetChild(child);
}

void TForm_Main::PageControlExChange(int index) {
    if (index < 0)
        return;
    if (const std::optional<Command> id = PageControlEx->tabCommand(index))
        if (QWidget *child = findChildWindow(*id))
            showChild(child);
}

void TForm_Main::copyReceiptToEntry(int saleId) {
    runCommand(Command::ReceiptEntry);
    // If the command was refused or another window is current, the cast fails and no receipt is
    // copied.
    if (auto *entry = qobject_cast<TForm_SS_Sale *>(activeChild()))
        entry->copyReceipt(saleId);
}

void TForm_Main::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (m_firstShow.take(event)) {
        FormFirstShow();
    }
}

void TForm_Main::loadBook() {
    // Each step is guarded on its own, so a failed company-info load still lets the account
    // settings load and set the title.
    RunCommand([] { LoadCompanyInfo(); });
    RunCommand([this] { setWindowTitle(LoadAccountSettings()); });
    if (m_childFactories.contains(Command::ReceiptEntry))
        openChild(Command::ReceiptEntry);
}

void TForm_Main::FormFirstShow() {
    loadBook();
    StatusPanels[TodayPanel]->setText(TodayPanelText(Clock::today()));
    showOperator();
    LockTM->start();
    // MainShown is set last; the connection dialog reads it to reconnect in place instead of
    // connecting from scratch.
    MainShown = true;
}

void TForm_Main::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    updateStatusWidths();
    // ChildWidth and ChildHeight take the scroll area's viewport size, not the window's.
    ChildWidth = m_childArea->viewport()->width();
    ChildHeight = m_childArea->viewport()->height();
}

void TForm_Main::updateStatusWidths() {
    for (int i = 0; i < StatusPanels.size(); ++i) {
        QLabel *panel = StatusPanels[i];
        // At 1000 pixels wide the panels get 100, 300, 300, 150 and 150. At 1003, integer division
        // leaves 3 pixels to the stretch.
        panel->setFixedWidth(width() * PanelPercent[i] / 100);
        // Centred while the text fits; otherwise its start stays readable and the whole text
        // is in the tool tip.
        const bool fits = panel->fontMetrics().horizontalAdvance(panel->text()) + 6 <= panel->width();
        panel->setAlignment(i > 0 && fits ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        panel->setToolTip(fits ? QString() : panel->text());
    }
}

void TForm_Main::closeEvent(QCloseEvent *event) {
    // Stopping the timer keeps the idle lock from firing while the question is open; it restarts
    // if the operator stays.
    LockTM->stop();
    if (!AskYesNo(QStringLiteral("是否确定退出？"))) {
        LockTM->start();
        event->ignore();
        return;
    }
    // A failed exit backup has already been shown by WriteExitBackup and does not stop the exit.
    WriteExitBackup();
    event->accept();
}

void TForm_Main::LockTMTimer() {
    // IdleLockDue is given IdleMinutes, the current tick count and the ticks of the last input.
    if (IdleLockDue(IdleMinutes, Clock::tickCount(), m_lastInput->ticks()))
        lockProgram();
}

void TForm_Main::changeOperator() {
    LockTM->stop();
    // The open book's string is kept so that afterwards the code can tell whether the dialog
    // switched books.
    const QString book = ConnString;
    RunLoginDialog(LoginMode::ChangeOperator, this);
    // The operator who stays after a cancelled change is protected by the lock as well.
    LockTM->start();
    // Another book was chosen in the dialog ("数据库连接…"): the work windows were closed for it
    // and an operator of that book has logged in (or the switch failed after they closed).
    if (ConnString != book || childWindows().isEmpty())
        loadBook();
    if (LoginOk)
        showOperator();
}

void TForm_Main::showOperator() {
    // Which book is open: the file's name, or the server and its database.
    StatusPanels[BookPanel]->setText(QStringLiteral("数据库：") + BookCaption(ConnString));
    StatusPanels[OperatorNamePanel]->setText(QStringLiteral("姓名：") + OperatorName);
    StatusPanels[OperatorTypePanel]->setText(QStringLiteral("类型：") + OperatorType);
    updateStatusWidths();
}

void TForm_Main::lockProgram() {
    // The timer is restarted only after a successful login; after a failed one it stays stopped.
    LockTM->stop();
    RunLoginDialog(LoginMode::LeaveLock, this);
    if (LoginOk) {
        // Unlocking is input: the count starts again from here.
        m_lastInput->touch();
        LockTM->start();
    }
}

void TForm_Main::openHelpPage(const QString &file) {
    OpenWithSystem(AppDir + QStringLiteral("/help/") + file);
}

void TForm_Main::startCalculator() {
    // The first of these programs found by QStandardPaths::findExecutable, in this order, is
    // started; if none is found, a message is shown.
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty()) {
            StartProgram(path);
            return;
        }
    }
    ShowInfo(QStringLiteral("没有找到计算器程序。"));
}
