/*
 * Wraps the main window for tests. Each method looks its control up again by objectName through
 * PageControl, so results follow the window's current state and nothing is cached. The method then
 * reads the control, calls it directly, or drives it with QTest mouse events. The tab helpers all
 * go through tabStrip(), and clicks aim at the centre of tabRect so they land on the tab itself.
 */
#include "MainPage.h"

#include "GuiFixture.h"
#include "PageControl.h"

#include "app/Main.h"
#include "ui/Xt_myhint.h"

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

MainPage::MainPage(TForm_Main *main)
    : m_main(main) {}

void MainPage::run(Command id) const {
    m_main->runCommand(id);
}

QWidget *MainPage::activeWindow() const {
    return m_main->activeChild();
}

QTabBar *MainPage::tabStrip() const {
    return PageControl<QTabBar>(m_main, QStringLiteral("PageControlEx"));
}

QStringList MainPage::tabCaptions() const {
    QStringList captions;
    const QTabBar *strip = tabStrip();
    for (int i = 0; i < strip->count(); ++i)
        captions << strip->tabText(i);
    return captions;
}

int MainPage::currentTab() const {
    return tabStrip()->currentIndex();
}

QString MainPage::currentTabCaption() const {
    return tabStrip()->tabText(currentTab());
}

QRect MainPage::tabRect(int index) const {
    return tabStrip()->tabRect(index);
}

// The point is in the strip's own coordinates, which is what QTest::mouseClick expects for the
// widget it is given.
void MainPage::clickTab(int index) const {
    QTest::mouseClick(tabStrip(), Qt::LeftButton, {}, tabRect(index).center());
}

void MainPage::doubleClickTab(int index) const {
    QTest::mouseDClick(tabStrip(), Qt::LeftButton, {}, tabRect(index).center());
}

// The close button is looked up under the tab strip, not the whole window.
QToolButton *MainPage::tabCloseButton() const {
    return PageControl<QToolButton>(tabStrip(), QStringLiteral("SpdClose"));
}

QList<QAction *> MainPage::toolBarActions() const {
    return PageControl<QToolBar>(m_main, QStringLiteral("ToolBar1"))->actions();
}

QToolButton *MainPage::toolButton(QAction *action) const {
    return qobject_cast<QToolButton *>(
        PageControl<QToolBar>(m_main, QStringLiteral("ToolBar1"))->widgetForAction(action));
}

QSize MainPage::toolBarIconSize() const {
    return PageControl<QToolBar>(m_main, QStringLiteral("ToolBar1"))->iconSize();
}

// Panels are named StatusPanel0, StatusPanel1, and so on, and the loop stops at the first missing
// number. With panels 0 to 4 present and no StatusPanel5, it returns five labels. It uses
// GuiFixture::find rather than PageControl so that the absent panel ending the loop does not fail
// the test.
QList<QLabel *> MainPage::statusPanels() const {
    QList<QLabel *> panels;
    for (int i = 0;; ++i) {
        auto *panel = GuiFixture::find<QLabel>(m_main, QStringLiteral("StatusPanel%1").arg(i));
        if (!panel)
            return panels;
        panels << panel;
    }
}

// Unlike statusPanels, a missing panel here fails the test and gives empty text.
QString MainPage::statusText(int panel) const {
    auto *label = PageControl<QLabel>(m_main, QStringLiteral("StatusPanel%1").arg(panel));
    return label ? label->text() : QString();
}

QTimer *MainPage::lockTimer() const {
    return PageControl<QTimer>(m_main, QStringLiteral("LockTM"));
}

// Static because it reads the global Form_XT_MyHint. It gives empty text, without failing, when
// that form does not exist or has no StaticText1.
QString MainPage::bannerText() {
    if (!Form_XT_MyHint)
        return QString();
    auto *text = GuiFixture::find<QLabel>(Form_XT_MyHint, QStringLiteral("StaticText1"));
    return text ? text->text() : QString();
}
