#include "printing/designer/ObjectItem.h"

#include "printing/designer/DesignerDocument.h"
#include "printing/designer/DesignerScene.h"
#include "printing/report/BarcodeSymbol.h"
#include "printing/report/FontTextMeasurer.h"
#include "printing/report/MemoText.h"
#include "printing/report/PrintObjectLayout.h"
#include "printing/report/ReportFonts.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportPainter.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

const QColor UnknownFieldColor(220, 0, 0);

// Printed rules thinner than a screen pixel still show.
QPen penOf(const ReportPen &pen, qreal pixel) {
    QPen shown = ReportQPen(pen);
    if (shown.style() != Qt::NoPen)
        shown.setWidthF(std::max<qreal>(pen.width, pixel));
    return shown;
}

// A field reference shows as [Field]: the data set's name would leave no room for the field's
// in the narrow boxes of a receipt. The property editor shows the text as it is.
QString shortFields(const QString &text) {
    static const QRegularExpression field(QStringLiteral("\\[[^\\]\\[\"]+\\.\"([^\"]*)\"\\]"));
    return QString(text).replace(field, QStringLiteral("[\\1]"));
}

QString shownText(const MemoObject &memo) {
    return memo.allowExpressions ? shortFields(memo.text) : memo.text;
}

// The text measured with the screen's fonts, as the preview and printing measure it.
const FontTextMeasurer &measurer() {
    static const FontTextMeasurer shared;
    return shared;
}

// A memo draws what the report engine puts on paper for it (wrapped, shrunk and cut to its box
// as printed), with its fields as written; rules thinner than a pixel are widened to one.
void paintMemo(QPainter *painter, const ReportPage &page, const ObjectRef &ref, const MemoObject &memo,
               const QRectF &box, qreal pixel) {
    QList<PreparedItem> items = MemoItems(page, ref.band, ref.index, shownText(memo), measurer());
    for (PreparedItem &item : items) {
        if (item.kind == PreparedItem::Kind::Line && item.pen.width > 0)
            item.pen.width = std::max(item.pen.width, int(std::ceil(pixel)));
    }
    painter->save();
    painter->translate(-memo.rect.left, -memo.rect.top);
    PaintItems(*painter, items);
    painter->restore();
    // The box itself, so that an empty or frameless memo can be seen and picked.
    painter->setPen(QPen(QColor(0x9a, 0xb0, 0xd0), 0, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
}

void paintPicture(QPainter *painter, const PictureObject &picture, const QRectF &box) {
    QImage image;
    if (!picture.imageData.isEmpty())
        image.loadFromData(picture.imageData);
    if (image.isNull()) {
        painter->setPen(QPen(QColor(0x9a, 0xb0, 0xd0), 0, Qt::DashLine));
        painter->drawRect(box);
        painter->drawLine(box.topLeft(), box.bottomRight());
        painter->drawLine(box.topRight(), box.bottomLeft());
        return;
    }
    QRectF target = box;
    if (picture.keepAspect) {
        QSizeF size = image.size();
        size.scale(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                        size.width(), size.height());
    }
    painter->drawImage(target, image);
}

// The object's box, dotted, so that it can be seen and picked whatever it draws.
void paintOutline(QPainter *painter, const QRectF &box) {
    painter->setPen(QPen(QColor(0x9a, 0xb0, 0xd0), 0, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
}

// A bar code of a fixed text draws as it prints (or with the reason it cannot); one of data
// fields shows its kind and fields, as the text is known only when printing.
void paintBarcode(QPainter *painter, const BarcodeObject &barcode, const QRectF &box) {
    const ReportRect rect{0, 0, int(box.width()), int(box.height())};
    if (!HasDataFields(barcode.text)) {
        PaintItems(*painter, BarcodeItems(barcode, barcode.text, rect, measurer()));
    } else {
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
        ReportFont font;
        font.pointSize = 7;
        painter->setFont(ReportQFont(font));
        painter->setPen(QColor(0x40, 0x40, 0x40));
        painter->drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                          BarcodeKindLabel(barcode.kind) + u'\n' + shortFields(barcode.text));
        painter->restore();
    }
    paintOutline(painter, box);
}

// A check box shows its mark, as it prints when ticked.
void paintCheckBox(QPainter *painter, const CheckBoxObject &checkBox, const QRectF &box) {
    PaintItems(*painter, CheckBoxItems(checkBox, true, {0, 0, int(box.width()), int(box.height())}));
}

// Rich text is laid out as it prints; its fields show as written.
void paintRichText(QPainter *painter, const RichTextObject &richText, const QRectF &box) {
    PaintItems(*painter, RichTextItems(richText, ParseRichText(richText.text),
                                       {0, 0, int(box.width()), int(box.height())}, measurer()));
    paintOutline(painter, box);
}

} // namespace

ObjectItem::ObjectItem(DesignerScene &scene, const ObjectRef &ref, QGraphicsItem *band)
    : QGraphicsItem(band)
    , m_scene(scene)
    , m_ref(ref) {
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setCacheMode(DeviceCoordinateCache); // a drag moves the picture, the text is not drawn anew
    sync();
}

void ObjectItem::sync() {
    const ReportObject &object = m_scene.document().object(m_ref);
    m_name = ObjectName(object);
    m_unknownFields = m_scene.document().unknownFields(m_ref);
    setToolTip(m_unknownFields.isEmpty()
                   ? QString()
                   : QStringLiteral("未知字段：") + m_unknownFields.join(QStringLiteral("、")) +
                         QStringLiteral("（打印时为空）"));
    const ReportRect &rect = ObjectRect(object);
    prepareGeometryChange();
    m_size = QSizeF(rect.width, rect.height);
    m_syncing = true;
    setPos(rect.left, rect.top);
    m_syncing = false;
    update();
}

qreal ObjectItem::handleSize() const {
    return 5 / std::max(0.0001, m_scene.pixelsPerUnit());
}

QRectF ObjectItem::boundingRect() const {
    const qreal margin = handleSize() + 20;
    return QRectF(QPointF(0, 0), m_size).normalized().adjusted(-margin, -margin, margin, margin);
}

QPainterPath ObjectItem::shape() const {
    QPainterPath path;
    QRectF box = QRectF(QPointF(0, 0), m_size).normalized();
    // A rule is picked within a few pixels of it.
    const qreal pick = handleSize() * 0.6;
    if (box.width() < pick)
        box.adjust(-pick, 0, pick, 0);
    if (box.height() < pick)
        box.adjust(0, -pick, 0, pick);
    if (isSelected())
        box.adjust(0, 0, handleSize(), handleSize());
    path.addRect(box);
    return path;
}

void ObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
    const ReportObject &object = m_scene.document().object(m_ref);
    const qreal pixel = 1 / std::max(0.0001, painter->worldTransform().m11());
    const QRectF box(QPointF(0, 0), m_size);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (const auto *memo = std::get_if<MemoObject>(&object)) {
        paintMemo(painter, m_scene.document().report().pages.at(m_ref.page), m_ref, *memo, box, pixel);
    } else if (const auto *line = std::get_if<LineObject>(&object)) {
        painter->setPen(penOf(line->pen, pixel));
        painter->drawLine(QPointF(0, 0), QPointF(m_size.width(), m_size.height()));
    } else if (const auto *rectangle = std::get_if<RectangleObject>(&object)) {
        painter->setPen(penOf(rectangle->pen, pixel));
        painter->setBrush(rectangle->fill.isValid() ? QBrush(rectangle->fill) : QBrush(Qt::NoBrush));
        painter->drawRect(box);
        painter->setBrush(Qt::NoBrush);
    } else if (const auto *picture = std::get_if<PictureObject>(&object)) {
        paintPicture(painter, *picture, box);
    } else if (const auto *barcode = std::get_if<BarcodeObject>(&object)) {
        paintBarcode(painter, *barcode, box);
    } else if (const auto *checkBox = std::get_if<CheckBoxObject>(&object)) {
        paintCheckBox(painter, *checkBox, box);
    } else if (const auto *richText = std::get_if<RichTextObject>(&object)) {
        paintRichText(painter, *richText, box);
    }
    if (!m_unknownFields.isEmpty()) {
        painter->setPen(QPen(UnknownFieldColor, 2 * pixel, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box.normalized());
    }
    if (!isSelected())
        return;
    painter->setPen(QPen(QColor(0x20, 0x60, 0xe0), 2 * pixel));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box.normalized());
    if (m_scene.selectedRefs().size() == 1) {
        const qreal h = handleSize();
        painter->setBrush(QColor(0x20, 0x60, 0xe0));
        painter->drawRect(QRectF(box.right() - h / 2, box.center().y() - h / 2, h, h));
        painter->drawRect(QRectF(box.center().x() - h / 2, box.bottom() - h / 2, h, h));
        painter->drawRect(QRectF(box.right() - h / 2, box.bottom() - h / 2, h, h));
    }
}

QVariant ObjectItem::itemChange(GraphicsItemChange change, const QVariant &value) {
    // A drag moves all selected objects by the same distance, a whole number of grid steps.
    if (change == ItemPositionChange && !m_syncing && m_resizing == NoHandle) {
        const QPointF delta = value.toPointF() - m_pressPos;
        return m_pressPos +
               QPointF(m_scene.snap(int(std::lround(delta.x()))), m_scene.snap(int(std::lround(delta.y()))));
    }
    if (change == ItemSelectedHasChanged)
        prepareGeometryChange(); // the handles widen the shape
    return QGraphicsItem::itemChange(change, value);
}

ObjectItem::Handle ObjectItem::handleAt(const QPointF &pos) const {
    if (!isSelected() || m_scene.selectedRefs().size() != 1)
        return NoHandle;
    const qreal h = handleSize();
    const bool right = std::abs(pos.x() - m_size.width()) <= h;
    const bool bottom = std::abs(pos.y() - m_size.height()) <= h;
    const bool inX = pos.x() >= -h && pos.x() <= m_size.width() + h;
    const bool inY = pos.y() >= -h && pos.y() <= m_size.height() + h;
    if (right && bottom)
        return Corner;
    if (right && inY && std::abs(pos.y() - m_size.height() / 2) <= h)
        return RightEdge;
    if (bottom && inX && std::abs(pos.x() - m_size.width() / 2) <= h)
        return BottomEdge;
    return NoHandle;
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event) {
    switch (handleAt(event->pos())) {
    case Corner:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case RightEdge:
        setCursor(Qt::SizeHorCursor);
        break;
    case BottomEdge:
        setCursor(Qt::SizeVerCursor);
        break;
    case NoHandle:
        setCursor(Qt::SizeAllCursor);
        break;
    }
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *event) {
    m_resizing = event->button() == Qt::LeftButton ? handleAt(event->pos()) : NoHandle;
    if (m_resizing == NoHandle) {
        QGraphicsItem::mousePressEvent(event);
        return;
    }
    m_resizeStart = event->pos();
    m_resizeFrom = m_size;
    event->accept();
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
    if (m_resizing == NoHandle) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = event->pos() - m_resizeStart;
    QSizeF size = m_resizeFrom;
    const ReportObject &object = m_scene.document().object(m_ref);
    const bool line = std::holds_alternative<LineObject>(object);
    // A rule keeps its direction: only its length changes.
    if ((m_resizing & RightEdge) && !(line && m_resizeFrom.width() == 0))
        size.setWidth(std::max(0, m_scene.snap(int(std::lround(m_resizeFrom.width() + delta.x())))));
    if ((m_resizing & BottomEdge) && !(line && m_resizeFrom.height() == 0))
        size.setHeight(std::max(0, m_scene.snap(int(std::lround(m_resizeFrom.height() + delta.y())))));
    prepareGeometryChange();
    m_size = size;
    update();
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) {
    if (m_resizing == NoHandle) {
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    m_resizing = NoHandle;
    ReportRect rect = ObjectRect(m_scene.document().object(m_ref));
    rect.width = int(std::lround(m_size.width()));
    rect.height = int(std::lround(m_size.height()));
    if (!m_scene.document().setObjectRect(m_ref, rect))
        sync();
}
