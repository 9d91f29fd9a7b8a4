/*
 * A tab bar whose tabs each carry a Command in their tab data, so the main window finds a window's
 * tab by command and never by caption. It paints its own tabs and sizes each to its caption in
 * bold. One close button is moved over the current tab after every current-index change, layout
 * change and command assignment. Mouse handling adds dragging the current tab to another place on
 * release, and turns a left double click into closeRequested, the same signal the close button
 * emits.
 */
#include "app/PageControlEx.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int StripHeight = 23;
}

TPageControlEx::TPageControlEx(QWidget *parent)
    : QTabBar(parent) {
    setObjectName(QStringLiteral("PageControlEx"));
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setFixedHeight(StripHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Until this assignment SpdClose is null, which is what placeCloseButton checks before doing
    // anything.
    SpdClose = new QToolButton(this);
    SpdClose->setObjectName(QStringLiteral("SpdClose"));
    SpdClose->setText(QStringLiteral("X"));
    SpdClose->setToolTip(QStringLiteral("关闭当前窗体"));
    SpdClose->setFixedSize(16, 16);
    SpdClose->setAutoRaise(true);
    SpdClose->setFocusPolicy(Qt::NoFocus);
    SpdClose->setStyleSheet(QStringLiteral("QToolButton { color: grey; font-weight: bold; border: none; }"
                                           "QToolButton:hover { color: red; }"));
    SpdClose->hide();
    connect(SpdClose, &QToolButton::clicked, this, &TPageControlEx::closeRequested);
    connect(this, &QTabBar::currentChanged, this, &TPageControlEx::placeCloseButton);
}

void TPageControlEx::placeCloseButton() {
    if (!SpdClose)
        return; // still being built
    const int index = currentIndex();
    // The button is hidden when there is no current tab (-1 on an empty bar) or on the receipt
    // entry tab. A tab without a command gives an empty optional, which never equals ReceiptEntry.
    if (index < 0 || tabCommand(index) == Command::ReceiptEntry) {
        SpdClose->hide();
        return;
    }
    const QRect r = tabRect(index);
    // Puts the 16 px button 19 px left of the tab's right edge and 2 px down, inside the tab's
    // right padding; for a tab at x=100 with width 80, the button goes to x=161.
    SpdClose->move(r.x() + r.width() - 19, r.y() + 2);
    SpdClose->show();
}

void TPageControlEx::tabLayoutChange() {
    QTabBar::tabLayoutChange();
    placeCloseButton();
}

void TPageControlEx::setTabCommand(int index, Command id) {
    // Stored as an int and cast back by tabCommand. Placing the button again hides it at once if
    // this tab is now the receipt entry one.
    setTabData(index, static_cast<int>(id));
    placeCloseButton();
}

std::optional<Command> TPageControlEx::tabCommand(int index) const {
    const QVariant data = tabData(index);
    // Tabs never given a command have no data, so findTab never matches them.
    if (!data.isValid())
        return std::nullopt;
    return static_cast<Command>(data.toInt());
}

int TPageControlEx::findTab(Command id) const {
    for (int i = 0; i < count(); ++i)
        if (tabCommand(i) == id)
            return i;
    return -1;
}

QSize TPageControlEx::tabSizeHint(int index) const {
    QFont bold = font();
    bold.setBold(true);
    // The bold width is used even for unselected tabs, so a tab keeps its width when it becomes
    // current; 14 px of padding is added. The minimum hint is the same, so tabs never shrink and
    // the scroll buttons appear instead.
    return {QFontMetrics(bold).horizontalAdvance(tabText(index)) + 14, StripHeight};
}

void TPageControlEx::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // WA_OpaquePaintEvent promises that every pixel is painted, so the whole strip is filled
    // first.
    p.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const QString text = tabText(i).left(99);
        if (i == currentIndex()) {
            p.fillRect(r, palette().color(QPalette::Light));
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            p.setPen(Qt::blue);
            p.drawText(r.adjusted(6, 6, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        } else {
            p.fillRect(r, palette().color(QPalette::Button));
            p.setFont(font());
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r.adjusted(4, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        }
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

void TPageControlEx::mousePressEvent(QMouseEvent *event) {
    QTabBar::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position().toPoint();
}

void TPageControlEx::mouseMoveEvent(QMouseEvent *event) {
    // The drag only starts once the pointer has moved the platform's drag distance since the
    // press, so a small wobble stays a click.
    if (m_pressed &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
    QTabBar::mouseMoveEvent(event);
}

void TPageControlEx::mouseReleaseEvent(QMouseEvent *event) {
    QTabBar::mouseReleaseEvent(event);
    // The base press has already made the pressed tab current, so the current tab is the one
    // moved, onto the tab under the release point; a release off every tab moves nothing.
    if (m_dragging) {
        const int target = tabAt(event->position().toPoint());
        if (target >= 0 && target != currentIndex())
            moveTab(currentIndex(), target);
    }
    m_pressed = false;
    m_dragging = false;
}

void TPageControlEx::mouseDoubleClickEvent(QMouseEvent *event) {
    // The base handler is not called. Only a left double click asks to close, and the listener
    // decides what actually closes.
    if (event->button() == Qt::LeftButton)
        emit closeRequested();
}
