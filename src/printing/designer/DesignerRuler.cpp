/*
 * Draws a millimetre ruler beside the designer view, across the bands' width or down each band's
 * height. The constructor fixes the ruler's thickness and repaints it whenever the view zooms,
 * scrolls or resizes, or the scene restacks its bands. paintEvent draws the edge line and hands
 * each span of scene units to paintSpan. paintSpan maps every millimetre through the view into the
 * ruler's own pixels and draws ticks and labels spaced to suit the zoom.
 */
#include "printing/designer/DesignerRuler.h"

#include "printing/designer/DesignerScene.h"
#include "printing/designer/DesignerView.h"

#include <QPainter>
#include <cmath>

DesignerRuler::DesignerRuler(Qt::Orientation orientation, DesignerView *view, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_view(view) {
    if (orientation == Qt::Horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
    // qOverload<> picks the argument-free update(). The view emits viewChanged on each scale
    // change, scroll and resize.
    connect(view, &DesignerView::viewChanged, this, qOverload<>(&QWidget::update));
    connect(view->designerScene(), &DesignerScene::layoutChanged, this, qOverload<>(&QWidget::update));
}

QSize DesignerRuler::sizeHint() const {
    return m_orientation == Qt::Horizontal ? QSize(200, Thickness) : QSize(Thickness, 200);
}

void DesignerRuler::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xf0, 0xf0, 0xf0));
    painter.setPen(QColor(0x90, 0x90, 0x90));
    if (m_orientation == Qt::Horizontal) {
        painter.drawLine(0, height() - 1, width(), height() - 1);
        paintSpan(painter, 0, m_view->designerScene()->bandWidth());
    } else {
        painter.drawLine(width() - 1, 0, width() - 1, height());
        // One span per band, so the downward scale restarts at 0 at each band's top.
        for (const auto &[top, length] : m_view->designerScene()->bandSpans())
            paintSpan(painter, top, length);
    }
}

void DesignerRuler::paintSpan(QPainter &painter, qreal from, qreal length) {
    // The view gives pixels per hundredth of a millimetre, so times 100 is pixels per millimetre.
    // For example, zoom 1 at 96 dpi gives about 3.78, which means a tick every 1 mm and a label
    // every 20 mm.
    const double perMm = m_view->pixelsPerUnit() * 100;
    if (perMm <= 0)
        return;
    // The spacings pair so that labels always fall on a tick: 10/1, 20/1, 20/5, 50/5 and 50/10.
    const int labelEvery = perMm >= 8 ? 10 : perMm >= 2 ? 20 : 50;
    const int tickEvery = perMm >= 3 ? 1 : perMm >= 1 ? 5 : 10;
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const bool across = m_orientation == Qt::Horizontal;
    // The ruler's own offset from the view's viewport.
    const QPoint offset =
        m_view->viewport()->mapTo(parentWidget(), QPoint()) - mapTo(parentWidget(), QPoint());
    for (int mm = 0; mm * 100 <= length; mm += tickEvery) {
        const QPointF scenePoint = across ? QPointF(mm * 100, 0) : QPointF(0, from + mm * 100);
        const QPointF p = m_view->mapFromScene(scenePoint) + offset;
        const int at = int(across ? p.x() : p.y());
        // Millimetres scrolled out of the ruler are skipped, not clipped.
        if (at < 0 || at > (across ? width() : height()))
            continue;
        // With a 5 or 10 mm tick step, only the 6 and 10 lengths ever occur.
        const int size = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
        if (across)
            painter.drawLine(at, Thickness - size, at, Thickness - 1);
        else
            painter.drawLine(Thickness - size, at, Thickness - 1, at);
        if (mm % labelEvery == 0) {
            const QString text = QString::number(mm);
            if (across)
                painter.drawText(at + 2, 10, text);
            else
                painter.drawText(1, at + 10, text);
        }
    }
}
