#pragma once

#include "app/Commands.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QTabBar;
class QTimer;
class QToolButton;
class QWidget;
class TForm_Main;

// The main window as an operator works it: commands by their id, as a click on their menu
// item runs them, the tab strip, the tool bar and the status panels. Every control is found by
// its objectName; a missing control fails the test.
class MainPage {
public:
    explicit MainPage(TForm_Main *main);

    TForm_Main *window() const { return m_main; }
    // Runs a command as a click on its menu item would.
    void run(Command id) const;
    // The work window of the selected tab.
    QWidget *activeWindow() const;

    // The tab strip: captions as shown, the selected tab, a tab's place in the strip.
    QTabBar *tabStrip() const;
    QStringList tabCaptions() const;
    int currentTab() const;
    QString currentTabCaption() const;
    QRect tabRect(int index) const;
    void clickTab(int index) const;
    void doubleClickTab(int index) const;
    // The small close button on the selected tab.
    QToolButton *tabCloseButton() const;

    // The tool bar: its actions (separators included), a command's button, the picture size.
    QList<QAction *> toolBarActions() const;
    QToolButton *toolButton(QAction *action) const;
    QSize toolBarIconSize() const;

    // The status bar's panels, from 0 (the hint) to 4 (the operator's type).
    QList<QLabel *> statusPanels() const;
    QString statusText(int panel) const;

    // The idle lock's timer.
    QTimer *lockTimer() const;

    // What the wait banner says while it is shown.
    static QString bannerText();

private:
    TForm_Main *m_main;
};
