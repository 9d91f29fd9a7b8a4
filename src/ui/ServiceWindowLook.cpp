/*
 * Gives the small service windows their fixed look, places them centred on their screen and shows
 * them so that they are painted before the caller's blocking work begins.
 */
#include "ui/ServiceWindowLook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

void ApplyServiceWindowLook(QWidget *window) {
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setFixedSize(350, 150);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 350, 150), 10, 10);
    // The mask is the rounded rectangle turned into a polygon, which cuts off the corners of the
    // window.
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
    // 234 / 255 is about 0.92 opacity.
    window->setWindowOpacity(234.0 / 255.0);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(78, 124, 181));
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    // Without auto fill the blue palette colour would not paint the background.
    window->setAutoFillBackground(true);
}

void CentreOnScreen(QWidget *window) {
    // A window not yet on a screen falls back to the primary screen; with no screen at all it
    // stays where it is.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void ShowAndPaint(QWidget *window) {
    window->show();
    window->raise();
    // A window that is not yet mapped paints nothing; the work that follows keeps the event
    // loop from mapping it until the work is over.
    const auto exposed = [window] { return window->windowHandle() && window->windowHandle()->isExposed(); };
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Polls every 5 ms, up to 1000 ms in all, without taking user input.
    while (!exposed() && waited.elapsed() < 1000) {
        QThread::msleep(5);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // repaint paints at once instead of waiting for the event loop.
    window->repaint();
}
