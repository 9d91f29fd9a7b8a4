#pragma once

#include <QGraphicsItem>
#include <QList>

class DesignerScene;
class ObjectItem;

// A band: its labelled strip (name, kind, data set, rows per page) above a white body of the
// band's size with the grid; its objects are child items. The bottom edge is dragged to
// change the band's height.
class BandItem : public QGraphicsItem {
public:
    BandItem(DesignerScene &scene, int band);

    int band() const { return m_band; }
    QList<ObjectItem *> &objects() { return m_objects; }
    qreal shownHeight() const; // the height while its edge is dragged, else the band's

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool onBottomEdge(const QPointF &pos) const;

    DesignerScene &m_scene;
    int m_band;
    QList<ObjectItem *> m_objects;
    bool m_resizing = false;
    qreal m_dragHeight = 0;
};
