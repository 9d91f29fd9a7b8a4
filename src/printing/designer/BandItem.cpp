/*
 * Draws one band of the designer page as a graphics item: a labelled strip above the band's white
 * body with its grid and a handle on the bottom edge. paint reads the band from the scene's
 * document each time, so the label and colours follow the document without the item holding a
 * copy. Dragging the bottom edge runs press (left button, on the edge), move (snapped height,
 * scene restacked) and release. Release hands the new height to the document through a queued
 * call, because the change rebuilds the items, this one included. While the drag runs, shownHeight
 * gives the dragged height instead of the stored one.
 */
#include "printing/designer/BandItem.h"

#include "printing/designer/DesignerDocument.h"
#include "printing/designer/DesignerProperties.h"
#include "printing/designer/DesignerScene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <cmath>

namespace {

const ReportBand &bandOf(DesignerScene &scene, int band) {
    // Looks the band up on the scene's current page; the index must be valid for that page, since
    // at() is used at both levels.
    return scene.document().band(scene.page(), band);
}

// A data set by the caption the field list shows it with ("收据明细"), else by its name.
QString dataSetCaption(DesignerScene &scene, const QString &name) {
    // Names match case-insensitively, and a set with an empty caption is passed over; with no
    // match the name itself is shown.
    for (const ReportDataSet &data : scene.document().dataSets())
        if (data.name.compare(name, Qt::CaseInsensitive) == 0 && !data.caption.isEmpty())
            return data.caption;
    return name;
}

} // namespace

BandItem::BandItem(DesignerScene &scene, int band)
    : m_scene(scene)
    , m_band(band) {
    setAcceptHoverEvents(true);
    // Stacked under sibling items that keep the default z-value of 0.
    setZValue(-1);
    // The strip, the body and the grid change seldom: painted once per zoom, not per frame.
    setCacheMode(DeviceCoordinateCache);
}

qreal BandItem::shownHeight() const {
    // While resizing, the height is not yet in the document, so the dragged value is shown
    // instead.
    return m_resizing ? m_dragHeight : bandOf(m_scene, m_band).height;
}

QRectF BandItem::boundingRect() const {
    // Covers the strip above y = 0, the body and 60 units below it; it depends on shownHeight, so
    // every change of m_dragHeight is preceded by prepareGeometryChange.
    return QRectF(0, -DesignerScene::BandHeaderHeight, m_scene.bandWidth(),
                  DesignerScene::BandHeaderHeight + shownHeight() + 60);
}

void BandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) {
    const ReportBand &band = bandOf(m_scene, m_band);
    const qreal width = m_scene.bandWidth();
    const qreal height = shownHeight();
    // Scene units per device pixel, from the horizontal scale and clamped to avoid dividing by
    // zero; at a scale of 2 a pixel is 0.5 units.
    const qreal pixel = 1 / std::max(0.0001, painter->worldTransform().m11());

    // The label strip.
    const QRectF strip(0, -DesignerScene::BandHeaderHeight, width, DesignerScene::BandHeaderHeight);
    // The current band gets the warm strip and border colours, the others the cool ones.
    const bool current = m_scene.currentBand() == m_band;
    painter->fillRect(strip, current ? QColor(0xf5, 0xd7, 0x8e) : QColor(0xdd, 0xe6, 0xf0));
    QString label = band.name + QStringLiteral("：") + BandKindLabel(band.kind);
    if (!band.dataSet.isEmpty())
        label += QStringLiteral("  数据集 ") + dataSetCaption(m_scene, band.dataSet);
    if (band.rowsPerPage > 0)
        label += QStringLiteral("  每页 %1 行").arg(band.rowsPerPage) +
                 (band.fillerBand.isEmpty() ? QString() : QStringLiteral("，空行用 ") + band.fillerBand);
    if (!band.visible)
        label += QStringLiteral("  （不打印）");
    QFont font = painter->font();
    // The label is 62% of the strip height in pixels, never below 1.
    font.setPixelSize(std::max(1, int(DesignerScene::BandHeaderHeight * 0.62)));
    painter->setFont(font);
    painter->setPen(QColor(0x33, 0x33, 0x33));
    painter->drawText(strip.adjusted(80, 0, -80, 0), Qt::AlignVCenter | Qt::AlignLeft, label);

    // The body with the grid.
    const QRectF body(0, 0, width, height);
    painter->fillRect(body, Qt::white);
    // The scene paints its background over the white fill, and the grid and border go on top.
    m_scene.paintBackground(painter, m_band, body);
    if (m_scene.gridVisible() && m_scene.gridStep() > 0 && height > 0) {
        qreal step = m_scene.gridStep();
        // Coarsens the grid fivefold until dots lie at least 6 device pixels apart: a step of 10
        // units at 5 units per pixel is 2 pixels, so it becomes 50 units, or 10 pixels.
        while (step / pixel < 6)
            step *= 5;
        // Only dots inside the repainted part of the body are made; each loop starts at the first
        // multiple of step at or after the edge, so a left edge of 23 with a step of 10 starts at
        // 30.
        const QRectF exposed = option->exposedRect.intersected(body);
        QList<QPointF> dots;
        for (qreal x = std::ceil(exposed.left() / step) * step; x <= exposed.right(); x += step)
            for (qreal y = std::ceil(exposed.top() / step) * step; y <= exposed.bottom(); y += step)
                dots.append(QPointF(x, y));
        // A pen width of 0 is cosmetic: one device pixel wide at any zoom.
        painter->setPen(QPen(QColor(0xa0, 0xa8, 0xb4), 0));
        painter->drawPoints(dots.constData(), int(dots.size()));
    }
    painter->setPen(QPen(current ? QColor(0xd0, 0x90, 0x10) : QColor(0x80, 0x90, 0xa8), 0));
    // The edge handle below is sized in device pixels through pixel, so it keeps the same look at
    // every zoom.
    painter->drawRect(body);
    // The bottom edge is the handle for the height.
    painter->fillRect(QRectF(width / 2 - 16 * pixel, height - pixel, 32 * pixel, 3 * pixel),
                      QColor(0x80, 0x90, 0xa8));
}

bool BandItem::onBottomEdge(const QPointF &pos) const {
    // Four device pixels converted to scene units; at 2 pixels per unit a press within 2 units
    // above or below the bottom edge counts.
    const qreal tolerance = 4 / std::max(0.0001, m_scene.pixelsPerUnit());
    return std::abs(pos.y() - shownHeight()) <= tolerance && pos.x() >= 0 && pos.x() <= m_scene.bandWidth();
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event) {
    // The cursor shows beforehand where a press would start a resize.
    setCursor(onBottomEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !onBottomEdge(event->pos())) {
        event->ignore(); // the view draws a rubber band
        return;
    }
    m_resizing = true;
    // The drag starts from the stored height, so a press without movement changes nothing.
    m_dragHeight = bandOf(m_scene, m_band).height;
    event->accept();
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
    if (!m_resizing)
        return;
    prepareGeometryChange();
    // The pointer's y is rounded to whole units, passed through the scene's snap and kept at 0 or
    // more; 47.6 becomes 48 before snapping.
    m_dragHeight = std::max<qreal>(0, m_scene.snap(int(std::lround(event->pos().y()))));
    // Restacked on every move so the scene's layout follows the dragged height as it changes.
    m_scene.restack();
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *) {
    if (!m_resizing)
        return;
    // The document stores whole-unit heights, so the drag value is rounded once here.
    const int height = int(std::lround(m_dragHeight));
    prepareGeometryChange();
    m_resizing = false;
    // An unchanged height pushes no command; restacking puts the layout back to the stored height.
    if (height == bandOf(m_scene, m_band).height) {
        m_scene.restack();
        return;
    }
    // The change rebuilds the items, this one too: not inside its own event.
    DesignerScene *scene = &m_scene;
    const int band = m_band;
    QMetaObject::invokeMethod(
        scene,
        [scene, band, height] {
            // When the document refuses the height it emits no page change, so the scene is
            // restacked here to show the stored height again.
            if (!scene->document().setBandHeight(scene->page(), band, height))
                scene->restack();
        },
        Qt::QueuedConnection);
}
