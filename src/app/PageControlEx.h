#pragma once

#include "app/Commands.h"

#include <QTabBar>
#include <optional>

class QToolButton;

// The tab strip of the main window: tabs as wide as their text, the selected one in bold blue
// with a small close button on it (never on the receipt entry tab), a double click asks to close
// the active window, and dragging the selected tab onto another moves it there.
class TPageControlEx : public QTabBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPageControlEx)

public:
    explicit TPageControlEx(QWidget *parent = nullptr);

    QToolButton *SpdClose = nullptr;

    // The command whose window a tab shows; the caption is only what the user reads.
    void setTabCommand(int index, Command id);
    std::optional<Command> tabCommand(int index) const;
    // Index of the first tab of this command; -1 when none.
    int findTab(Command id) const;

signals:
    void closeRequested();

protected:
    void tabLayoutChange() override;
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The close button sits on the selected tab, except on the receipt entry tab.
    void placeCloseButton();

    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_dragging = false;
};
