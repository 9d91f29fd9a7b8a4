/*
 * The graphics view that shows a DesignerScene and turns input into signals instead of editing the
 * document. Arrow keys emit nudges, field drags emit fieldDropped with the band and local point,
 * and placing mode's left-button drag emits placeRequested with both scene corners. The zoom is a
 * factor over true size: applyScale turns it into the view transform and emits viewChanged, as do
 * scrolls and resizes, which the rulers follow. Fit-width mode recomputes the zoom on each resize
 * until setZoom turns it off.
 */
#include "printing/designer/DesignerView.h"

#include "printing/designer/DesignerLayout.h"
#include "printing/designer/DesignerScene.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRubberBand>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

DesignerView::DesignerView(DesignerScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
    , m_scene(scene) {
    setDragMode(QGraphicsView::RubberBandDrag);
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    setAcceptDrops(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setFocusPolicy(Qt::StrongFocus);
    applyScale();
}

// At 96 dpi and zoom 1 this is 96 / 2540 ≈ 0.0378 pixels per unit, about 3.78 per millimetre.
double DesignerView::pixelsPerUnit() const {
    // True size: the screen's dots per inch over 25.4 mm, a unit being 0.01 mm.
    return m_zoom * logicalDpiX() / 2540.0;
}

void DesignerView::setZoom(double zoom) {
    m_fitWidth = false;
    // Any explicit zoom leaves fit-width mode, and the value is kept within MinZoom..MaxZoom.
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    applyScale();
}

void DesignerView::fitWidth() {
    m_fitWidth = true;
    const double width = m_scene->sceneRect().width();
    // The zoom is solved so that the scene width fills the viewport less 4 pixels. Example: a
    // scene 22200 wide, a viewport 1000 wide and 96 dpi give 996 / 22200 / 0.0378 ≈ 1.19.
    const double available = viewport()->width() - 4;
    // With an empty scene or viewport, the previous zoom stays.
    if (width > 0 && available > 0)
        m_zoom = available / width / (logicalDpiX() / 2540.0);
    applyScale();
}

void DesignerView::applyScale() {
    const double scale = pixelsPerUnit();
    setTransform(QTransform::fromScale(scale, scale));
    emit zoomChanged(m_zoom);
    emit viewChanged();
}

void DesignerView::keyPressEvent(QKeyEvent *event) {
    // A step is 1 mm, or 0.1 mm with Shift.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 100;
    switch (event->key()) {
    case Qt::Key_Left:
        emit nudge(-step, 0);
        return;
    case Qt::Key_Right:
        emit nudge(step, 0);
        return;
    case Qt::Key_Up:
        emit nudge(0, -step);
        return;
    case Qt::Key_Down:
        emit nudge(0, step);
        return;
    case Qt::Key_Escape:
        // Escape cancels placing only while placing is on; otherwise the base class handles it.
        if (m_placing) {
            emit placingCancelled();
            return;
        }
        QGraphicsView::keyPressEvent(event);
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void DesignerView::resizeEvent(QResizeEvent *event) {
    QGraphicsView::resizeEvent(event);
    // Fit-width keeps refitting on every resize; fitWidth itself emits viewChanged.
    if (m_fitWidth)
        fitWidth();
    else
        emit viewChanged();
}

void DesignerView::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    emit viewChanged();
}

void DesignerView::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasFormat(QLatin1String(FieldMimeType)))
        event->acceptProposedAction();
    else
        QGraphicsView::dragEnterEvent(event);
}

void DesignerView::dragMoveEvent(QDragMoveEvent *event) {
    if (!event->mimeData()->hasFormat(QLatin1String(FieldMimeType))) {
        QGraphicsView::dragMoveEvent(event);
        return;
    }
    // Field drags are accepted only over a band, so the cursor shows where a drop would fail.
    if (m_scene->bandAt(mapToScene(event->position().toPoint())) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignerView::dropEvent(QDropEvent *event) {
    if (!event->mimeData()->hasFormat(QLatin1String(FieldMimeType))) {
        QGraphicsView::dropEvent(event);
        return;
    }
    QPointF local;
    const int band = m_scene->bandAt(mapToScene(event->position().toPoint()), &local);
    if (band < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The payload is read as UTF-8 text and passed on unchanged with the band and band-local
    // point.
    emit fieldDropped(band, local, QString::fromUtf8(event->mimeData()->data(QLatin1String(FieldMimeType))));
}

void DesignerView::wheelEvent(QWheelEvent *event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // 120 is one wheel notch. Smaller deltas round to 0 steps and are consumed without zooming.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        event->accept();
        return;
    }
    // The point under the mouse stays under it.
    const QPointF before = mapToScene(event->position().toPoint());
    setZoom(ZoomStep(m_zoom, steps));
    const QPointF after = mapToScene(event->position().toPoint());
    // The scene point's drift is converted to pixels at the new scale, and the scroll bars are
    // moved back by it.
    const QPointF shift = (after - before) * transform().m11();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(std::lround(shift.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(std::lround(shift.y())));
    event->accept();
}

void DesignerView::showPaperCorner() {
    // Deferred until the event loop runs. The corner's content position is its viewport position
    // plus the current scroll, and the view scrolls so it sits 8 pixels inside the top-left.
    QTimer::singleShot(0, this, [this] {
        const QPointF corner = m_scene->paperRect().topLeft();
        const QPoint at =
            mapFromScene(corner) + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        horizontalScrollBar()->setValue(at.x() - 8);
        verticalScrollBar()->setValue(at.y() - 8);
    });
}

void DesignerView::setPlacing(bool placing) {
    m_placing = placing;
    viewport()->setCursor(placing ? Qt::CrossCursor : Qt::ArrowCursor);
    // Ending placing mid-drag also hides the rectangle.
    if (!placing && m_placeBand)
        m_placeBand->hide();
}

void DesignerView::mousePressEvent(QMouseEvent *event) {
    // Outside placing, the base class does rubber-band selection and item dragging.
    if (!m_placing || event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    m_placeFrom = event->position().toPoint();
    m_placeFromScene = mapToScene(m_placeFrom);
    // Created once as a child of the viewport and reused for later placements.
    if (!m_placeBand)
        m_placeBand = new QRubberBand(QRubberBand::Rectangle, viewport());
    m_placeBand->setGeometry(QRect(m_placeFrom, QSize()));
    m_placeBand->show();
    event->accept();
}

void DesignerView::mouseMoveEvent(QMouseEvent *event) {
    // Follows the mouse only during a placing drag that started here.
    if (!m_placing || !m_placeBand || !m_placeBand->isVisible()) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    m_placeBand->setGeometry(QRect(m_placeFrom, event->position().toPoint()).normalized());
    event->accept();
}

void DesignerView::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_placing || event->button() != Qt::LeftButton || !m_placeBand || !m_placeBand->isVisible()) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    m_placeBand->hide();
    event->accept();
    // The press and release corners are sent as they are, not normalized.
    emit placeRequested(m_placeFromScene, mapToScene(event->position().toPoint()));
}

void DesignerView::mouseDoubleClickEvent(QMouseEvent *event) {
    // While placing, double-clicks go to the base class instead of activating an object.
    if (m_placing || event->button() != Qt::LeftButton) {
        QGraphicsView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit objectActivated(mapToScene(event->position().toPoint()));
}

void DesignerView::contextMenuEvent(QContextMenuEvent *event) {
    // A right-click also ends placing, and the menu is still requested.
    if (m_placing)
        emit placingCancelled();
    event->accept();
    emit contextMenuRequested(event->globalPos(), mapToScene(event->pos()));
}
