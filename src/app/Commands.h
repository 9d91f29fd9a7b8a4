#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStyle>

// Every command of the main window's menus and tool bar. Code keys commands, their guards and
// their windows by these identifiers; the captions are only what the user reads.
enum class Command {
    // 系统
    CompanyInfo,
    SystemSettings,
    SystemLog,
    DataImport,
    BackupDatabase,
    RestoreDatabase,
    CompactDatabase,
    ChangePassword,
    ChangeOperator,
    LeaveLock,
    ExitProgram,
    // 基础数据
    GoodsUnits,
    GoodsTypes,
    GoodsCatalogue,
    PaymentMethods,
    ReceiptRemarks,
    PayingParties,
    StaffCatalogue,
    // 业务
    ReceiptEntry,
    ReceiptQuery,
    ReceiptTotals,
    ReceiptDetails,
    VerifyReceipt,
    // 工具
    MySettings,
    PrintConfig,
    GridConfig,
    SyncStandardTime,
    InstallFolder,
    Calculator,
    // 帮助
    OnlineUpdate,
    Faq,
    News,
    Website,
    Feedback,
    ReadMe,
    About,
};

// How a command opens what it opens.
enum class CommandOpens {
    Action,      // the main window does it itself
    ChildWindow, // a work window in a tab of the main window, at most once
    Dialog,      // a registered modal dialog
};

// Who may run a command.
enum class CommandRights {
    Everyone,
    Administrator, // others read the command's refusal
};

// A tool button of a command: its text, its hint (empty: the text) and its picture.
struct CommandButton {
    QString text;
    QString hint;
    QStyle::StandardPixmap standardIcon = QStyle::SP_CustomBase; // SP_CustomBase: drawnIcon
    QString drawnIcon;
};

struct CommandEntry {
    Command id;
    QString caption; // the menu item's text
    int menu;        // index into MainMenuTitles()
    bool separatorBefore = false;
    CommandOpens opens = CommandOpens::Action;
    CommandRights rights = CommandRights::Everyone;
    QString refusal; // what a refused operator reads
    QKeySequence shortcut;
    QString toolTip;
    CommandButton button; // text empty: no tool button
};

// The titles of the main menus, in the menu bar's order.
const QStringList &MainMenuTitles();
// Every command in menu order.
const QList<CommandEntry> &CommandTable();
const CommandEntry &CommandEntryOf(Command id);
// The tool bar: groups of commands, divided by separators.
const QList<QList<Command>> &ToolBarGroups();
// The command whose menu item reads caption; false when there is none.
bool CommandOfCaption(const QString &caption, Command *id);
