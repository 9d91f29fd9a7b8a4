#pragma once

#include "app/Commands.h"
#include "ui/ChildTabHost.h"
#include "ui/FirstShow.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class LastInput;
class QStackedWidget;
class QTimer;
class QToolBar;
class TPageControlEx;

// The main window: menus and tool bar open every other window, work windows live as tabs
// of its tab strip, the status bar shows the date and the operator.
class TForm_Main : public QMainWindow, public ChildTabHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_Main)

public:
    explicit TForm_Main(QWidget *parent = nullptr);
    ~TForm_Main() override;

    using ChildFactory = std::function<QWidget *()>;
    using DialogRunner = std::function<void(QWidget *owner)>;
    // The windows of the commands. A command whose window is not registered says so.
    void registerChildForm(Command id, ChildFactory factory);
    void registerDialog(Command id, DialogRunner runner);

    // Runs a command as a click on its menu item would.
    void runCommand(Command id);
    QAction *commandAction(Command id) const { return m_actions.value(id); }

    // The child windows in the frame's order, and the active one.
    QList<QWidget *> childWindows() const;
    // Closes every work window as its close command would (each asks what it asks then); false,
    // with the rest left open, when one stays open.
    bool closeWorkWindows();
    QWidget *activeChild() const;

    // ChildTabHost
    bool activateChild(const QString &caption) override;
    void addChildTab() override;
    void showChildTab(bool show, QWidget *child) override;
    void closeActiveChild() override;
    void copyReceiptToEntry(int saleId) override;

    // The status bar's panels.
    enum StatusPanel {
        HintPanel = 0,
        BookPanel = 1,
        TodayPanel = 2,
        OperatorNamePanel = 3,
        OperatorTypePanel = 4
    };

public slots:
    void PageControlExChange(int index);
    void LockTMTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QToolBar *ToolBar1;
    TPageControlEx *PageControlEx;
    QWidget *StatusBar1;
    QList<QLabel *> StatusPanels;
    // The idle lock's timer: every 10 s while the window is in use.
    QTimer *LockTM;

    void FormFirstShow();
    // What the window takes from the open book: company information, settings and caption, and
    // the receipt entry window.
    void loadBook();
    void buildMenus();
    void buildToolBar();
    std::function<void()> actionOf(Command id);
    void openChild(Command id);
    void openDialog(Command id);
    bool activateChild(Command id);
    void notYetAvailable();
    void showChild(QWidget *child);
    QWidget *findChildWindow(Command id) const;
    bool commandOfChild(const QWidget *child, Command *id) const;
    void forgetChild(QWidget *child);
    void updateStatusWidths();
    void showOperator();
    void changeOperator();
    void lockProgram();
    void openHelpPage(const QString &file);
    void startCalculator();

    QStackedWidget *m_children;
    QScrollArea *m_childArea;
    QHash<Command, QAction *> m_actions;
    QHash<Command, ChildFactory> m_childFactories;
    QHash<Command, DialogRunner> m_dialogs;
    // The open child window of each child-window command.
    QHash<Command, QPointer<QWidget>> m_openChildren;
    LastInput *m_lastInput;
    FirstShow m_firstShow;
};
