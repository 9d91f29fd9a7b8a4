#pragma once

#include "printing/designer/ObjectRef.h"

#include <QGraphicsItem>
#include <QStringList>

class DesignerScene;

// One object of a band, drawn as it will print (memos show their text with the field
// references as written). Moved with the mouse by the view (all selected objects together,
// the move snapped to the grid); a single selected object shows handles on its right and
// bottom edges to resize it. Changes reach the model on release, as one command.
class ObjectItem : public QGraphicsItem {
public:
    ObjectItem(DesignerScene &scene, const ObjectRef &ref, QGraphicsItem *band);

    const ObjectRef &ref() const { return m_ref; }
    // The object's name when the item last took it from the model.
    const QString &name() const { return m_name; }
    // Takes name, position and size from the model again.
    void sync();
    void setPressPos(const QPointF &pos) { m_pressPos = pos; }
    // The field references the report's data sets do not hold: the item is framed in red and
    // its tool tip names them.
    const QStringList &unknownFields() const { return m_unknownFields; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    enum Handle { NoHandle = 0, RightEdge = 1, BottomEdge = 2, Corner = 3 };
    Handle handleAt(const QPointF &pos) const;
    qreal handleSize() const; // scene units for a few screen pixels

    DesignerScene &m_scene;
    ObjectRef m_ref;
    QString m_name;
    QStringList m_unknownFields;
    QSizeF m_size;
    bool m_syncing = false;
    QPointF m_pressPos;
    Handle m_resizing = NoHandle;
    QPointF m_resizeStart;
    QSizeF m_resizeFrom;
};
