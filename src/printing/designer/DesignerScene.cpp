/*
 * Builds and keeps the graphics items of one report page: a BandItem per band, stacked by restack,
 * each holding an ObjectItem per object. objectsChanged from the document resyncs only the named
 * items; pageChanged for this page rebuilds every item and carries the selection over by object
 * name. The scene keeps its own selection order next to Qt's selection. It records positions on
 * mouse press and, on release, turns the drag into a single moveObjects call, resyncing the items
 * when the document refuses. bandPaperTop works out where each band lies on a full printed sheet,
 * so the background scan lines up.
 */
#include "printing/designer/DesignerScene.h"

#include "printing/designer/BandItem.h"
#include "printing/designer/DesignerDocument.h"
#include "printing/designer/ObjectItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <algorithm>
#include <cmath>

DesignerScene::DesignerScene(DesignerDocument &document, int page, QObject *parent)
    : QGraphicsScene(parent)
    , m_document(document)
    , m_page(page) {
    setBackgroundBrush(QColor(0xc8, 0xcc, 0xd2));
    setItemIndexMethod(QGraphicsScene::NoIndex); // few items, moved often
    connect(&document, &DesignerDocument::objectsChanged, this, &DesignerScene::objectsChanged);
    // Only changes to this scene's own page rebuild it.
    connect(&document, &DesignerDocument::pageChanged, this, [this](int changed) {
        if (changed == m_page)
            rebuild();
    });
    connect(this, &QGraphicsScene::selectionChanged, this, &DesignerScene::trackSelection);
    rebuild();
}

DesignerScene::~DesignerScene() {
    // The items go while this object is still whole: no selection signal from a half-gone scene.
    blockSignals(true);
    clear();
}

int DesignerScene::bandWidth() const {
    return m_document.report().pages.at(m_page).bandWidth();
}

void DesignerScene::setGridVisible(bool visible) {
    m_gridVisible = visible;
    for (BandItem *band : m_bands)
        band->update(); // drawn anew, not from the item's cache
}

int DesignerScene::snap(int units) const {
    if (!m_snap || m_gridStep <= 0)
        return units;
    // Rounds to the nearest step, halves away from zero. With step 100: 249 → 200, 250 → 300, -150
    // → -200.
    return int(std::lround(double(units) / m_gridStep)) * m_gridStep;
}

void DesignerScene::setBackgroundVisible(bool visible) {
    m_backgroundVisible = visible;
    for (BandItem *band : m_bands)
        band->update();
}

int DesignerScene::bandPaperTop(int band) const {
    const ReportPage &page = m_document.report().pages.at(m_page);
    const auto shown = [&page](int i) {
        const ReportBand &b = page.bands.at(i);
        return b.visible ? b.height : 0;
    };
    // Page footers stack upward from the bottom margin. The band's own height and every later
    // footer's height are subtracted, so later footers sit lower. Example: paper 29700, bottom
    // margin 1000, footers 3 (500 high) and 5 (800 high): band 3 gets 27400, band 5 gets 27900.
    if (page.bands.at(band).kind == BandKind::PageFooter) {
        int top = page.paperHeight - page.bottomMargin;
        for (int i = 0; i < page.bands.size(); ++i)
            if (page.bands.at(i).kind == BandKind::PageFooter)
                top -= i < band ? 0 : shown(i);
        return top;
    }
    // A full sheet: a data band that fills its pages shows its first row, its filler band the
    // second, and the rows up to the page's count follow before the next band.
    QList<int> tops(page.bands.size(), -1);
    int y = page.topMargin;
    for (int i = 0; i < page.bands.size(); ++i) {
        const ReportBand &b = page.bands.at(i);
        if (b.kind == BandKind::PageFooter || tops.at(i) >= 0)
            continue;
        tops[i] = y;
        // A hidden band takes no room on the sheet.
        y += shown(i);
        // The filler is found by name, ignoring case. A name with no match yields bands.size(),
        // which the check below rejects.
        const int filler =
            b.rowsPerPage > 0 && !page.rollPaper && !b.fillerBand.isEmpty()
                ? int(std::find_if(page.bands.cbegin(), page.bands.cend(),
                                   [&b](const ReportBand &f) {
                                       return f.name.compare(b.fillerBand, Qt::CaseInsensitive) == 0;
                                   }) -
                      page.bands.cbegin())
                : -1;
        // Example: a data band 600 high at 1000 with 5 rows per page and a filler 600 high. The
        // data band gets 1000, the filler 1600, and the next band 1600 + 4 × 600 = 4000.
        if (filler >= 0 && filler < page.bands.size() && filler != i && tops.at(filler) < 0) {
            tops[filler] = y;
            y += (b.rowsPerPage - 1) * shown(filler);
        }
    }
    // Every band other than a page footer gets a top in the loop, so this is never -1 here.
    return tops.at(band);
}

void DesignerScene::paintBackground(QPainter *painter, int band, const QRectF &body) const {
    if (!m_backgroundVisible || m_background.isNull())
        return;
    const ReportPage &page = m_document.report().pages.at(m_page);
    const ReportRect r = page.backgroundBox();
    painter->save();
    // Each band shows only its own slice of the scan.
    painter->setClipRect(body, Qt::IntersectClip);
    painter->setOpacity(0.7); // lighter than what prints, so that the objects stand out
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The scan's box is shifted by the left margin and the band's paper top, so that it lands in
    // band coordinates.
    painter->drawImage(QRectF(r.left - page.leftMargin, r.top - bandPaperTop(band), r.width, r.height),
                       m_background);
    painter->restore();
}

ObjectRefs DesignerScene::selectedRefs() const {
    ObjectRefs refs;
    for (ObjectItem *item : m_selectionOrder)
        refs.append(item->ref());
    return refs;
}

// Signals stay blocked while the selection changes, so trackSelection cannot rebuild the order
// from Qt's unordered list. Refs without an item are skipped. selectionOrderChanged is emitted
// once, even for an empty list.
void DesignerScene::select(const ObjectRefs &refs) {
    {
        const QSignalBlocker blocker(this);
        clearSelection();
        // Items of the old selection repaint, since their handles depend on the whole selection.
        for (ObjectItem *item : std::as_const(m_selectionOrder))
            item->update();
        m_selectionOrder.clear();
        for (const ObjectRef &ref : refs)
            if (ObjectItem *item = objectItem(ref)) {
                item->setSelected(true);
                m_selectionOrder.append(item);
            }
    }
    if (!refs.isEmpty())
        setCurrentBand(refs.first().band);
    emit selectionOrderChanged();
}

void DesignerScene::setCurrentBand(int band) {
    // The same band again does nothing and emits nothing.
    if (band == m_currentBand)
        return;
    if (BandItem *old = bandItem(m_currentBand))
        old->update();
    m_currentBand = band;
    if (BandItem *now = bandItem(band))
        now->update();
    emit currentBandChanged(band);
}

ObjectItem *DesignerScene::objectItem(const ObjectRef &ref) const {
    // Refs to another page or to a missing band give null; QList::value also gives null for an
    // index out of range.
    if (ref.page != m_page || ref.band < 0 || ref.band >= m_bands.size())
        return nullptr;
    return m_bands[ref.band]->objects().value(ref.index);
}

// Bands are tried in stack order. Each band's hit area includes its label strip above it, and a
// local y inside the strip is clamped to 0.
int DesignerScene::bandAt(const QPointF &scenePos, QPointF *local) const {
    for (BandItem *band : m_bands) {
        const QPointF p = band->mapFromScene(scenePos);
        if (p.x() >= 0 && p.x() <= bandWidth() && p.y() >= -BandHeaderHeight &&
            p.y() <= band->shownHeight()) {
            if (local)
                *local = QPointF(p.x(), std::max<qreal>(0, p.y()));
            return band->band();
        }
    }
    return -1;
}

QList<QPair<qreal, qreal>> DesignerScene::bandSpans() const {
    QList<QPair<qreal, qreal>> spans;
    for (BandItem *band : m_bands)
        spans.append({band->pos().y(), band->shownHeight()});
    return spans;
}

// Each band gets its strip, then its body, then a gap. Example: bodies 2000 and 1000 high give
// band 0 at 450 and band 1 at 450 + 2000 + 300 + 450 = 3200, with the stack bottom at 4200.
void DesignerScene::restack() {
    qreal y = 0;
    m_stackBottom = 0;
    for (BandItem *band : m_bands) {
        y += BandHeaderHeight;
        band->setPos(0, y);
        m_stackBottom = y + band->shownHeight();
        y += band->shownHeight() + BandGap;
    }
    // The scene reaches Margin beyond the paper on every side, so the view can scroll past the
    // sheet's edges.
    setSceneRect(paperRect().adjusted(-Margin, -Margin, Margin, Margin));
    update();
    emit layoutChanged();
}

QRectF DesignerScene::paperRect() const {
    const ReportPage &page = m_document.report().pages.at(m_page);
    return QRectF(-page.leftMargin, -page.topMargin, page.leftMargin + bandWidth() + page.rightMargin,
                  page.topMargin + m_stackBottom + page.bottomMargin);
}

void DesignerScene::drawBackground(QPainter *painter, const QRectF &rect) {
    QGraphicsScene::drawBackground(painter, rect);
    const QRectF paper = paperRect();
    // One screen pixel in scene units, with the scale floored to avoid a division by zero. The
    // shadow is offset by 3 pixels at any zoom.
    const qreal pixel = 1 / std::max(0.0001, pixelsPerUnit());
    painter->fillRect(paper.translated(3 * pixel, 3 * pixel), QColor(0x9c, 0xa2, 0xaa)); // shadow
    painter->fillRect(paper, Qt::white);
    // The margins: what lies outside these lines never prints.
    painter->setPen(QPen(QColor(0x70, 0x90, 0xc0), 0, Qt::DashLine));
    const qreal right = bandWidth();
    painter->drawLine(QPointF(0, paper.top()), QPointF(0, paper.bottom()));
    painter->drawLine(QPointF(right, paper.top()), QPointF(right, paper.bottom()));
    painter->drawLine(QPointF(paper.left(), 0), QPointF(paper.right(), 0));
    painter->drawLine(QPointF(paper.left(), m_stackBottom), QPointF(paper.right(), m_stackBottom));
}

double DesignerScene::pixelsPerUnit() const {
    const QList<QGraphicsView *> all = views();
    // Without a view, 0.04 is used; otherwise the first view's horizontal scale.
    return all.isEmpty() ? 0.04 : all.first()->transform().m11();
}

void DesignerScene::rebuild() {
    ++m_rebuilds;
    // The selection follows its objects by name: after a removal another object may stand at
    // a selected one's place.
    QStringList selected;
    for (ObjectItem *item : std::as_const(m_selectionOrder))
        selected.append(item->name());
    {
        // clear() deletes the items, so every list of item pointers is emptied with it. m_pressed
        // would otherwise dangle in mouseReleaseEvent.
        const QSignalBlocker blocker(this);
        m_selectionOrder.clear();
        m_pressed.clear();
        clear();
        m_bands.clear();
    }
    const ReportPage &page = m_document.report().pages.at(m_page);
    // Data that cannot be decoded gives a null image, so hasBackground is false.
    m_background = page.backgroundImage.isEmpty() ? QImage() : QImage::fromData(page.backgroundImage);
    for (int b = 0; b < page.bands.size(); ++b) {
        auto *band = new BandItem(*this, b);
        addItem(band);
        m_bands.append(band);
        for (int i = 0; i < page.bands.at(b).objects.size(); ++i)
            band->objects().append(new ObjectItem(*this, {m_page, b, int(i)}, band));
    }
    // A current band that no longer exists is dropped.
    if (m_currentBand >= m_bands.size())
        m_currentBand = -1;
    restack();
    // What stays of the selection stays selected (an object removed drops out).
    ObjectRefs keep;
    // Names match ignoring case, and every matching object is kept. The new order follows the old
    // selection order.
    for (const QString &name : std::as_const(selected))
        for (BandItem *band : std::as_const(m_bands))
            for (ObjectItem *item : band->objects())
                if (item->name().compare(name, Qt::CaseInsensitive) == 0)
                    keep.append(item->ref());
    select(keep);
}

void DesignerScene::objectsChanged(const ObjectRefs &refs) {
    // Items are updated in place; refs to other pages find no item and are ignored.
    for (const ObjectRef &ref : refs)
        if (ObjectItem *item = objectItem(ref))
            item->sync();
}

// Objects still selected keep their earlier order, and newly selected ones are appended in the
// order selectedItems gives them. This makes the first of the order the anchor.
void DesignerScene::trackSelection() {
    QList<ObjectItem *> order;
    for (ObjectItem *item : m_selectionOrder)
        if (item->isSelected())
            order.append(item);
    for (QGraphicsItem *item : selectedItems())
        if (auto *object = dynamic_cast<ObjectItem *>(item); object && !order.contains(object))
            order.append(object);
    // The resize handles show only on a single selected object.
    for (ObjectItem *item : std::as_const(m_selectionOrder))
        item->update();
    for (ObjectItem *item : order)
        item->update();
    m_selectionOrder = order;
    if (!order.isEmpty())
        setCurrentBand(order.first()->ref().band);
    emit selectionOrderChanged();
}

void DesignerScene::mousePressEvent(QGraphicsSceneMouseEvent *event) {
    // The band is made current even when the click hits no object.
    const int band = bandAt(event->scenePos());
    if (band >= 0)
        setCurrentBand(band);
    QGraphicsScene::mousePressEvent(event);
    // Positions are taken after the base class has updated the selection, so pressing an
    // unselected object starts the drag with that object.
    m_pressed.clear();
    for (QGraphicsItem *item : selectedItems())
        if (auto *object = dynamic_cast<ObjectItem *>(item)) {
            object->setPressPos(object->pos());
            m_pressed.append({object, object->pos()});
        }
}

void DesignerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) {
    QGraphicsScene::mouseReleaseEvent(event);
    if (m_pressed.isEmpty())
        return;
    const auto pressed = std::exchange(m_pressed, {});
    // Qt moves all selected items together, so the first item's move stands for all of them,
    // rounded to whole units. For example, a move of (149.6, -0.4) gives dx 150, dy 0.
    const QPointF delta = pressed.first().first->pos() - pressed.first().second;
    const int dx = int(std::lround(delta.x()));
    const int dy = int(std::lround(delta.y()));
    // A click without movement sends nothing to the document.
    if (dx == 0 && dy == 0)
        return;
    ObjectRefs refs;
    for (const auto &[item, from] : pressed)
        refs.append(item->ref());
    // One call moves the whole group. If the document refuses, the items snap back to its
    // positions.
    if (!m_document.moveObjects(refs, dx, dy))
        for (const auto &[item, from] : pressed)
            item->sync(); // refused: back where the model has it
}
