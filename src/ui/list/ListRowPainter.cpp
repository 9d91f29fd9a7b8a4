/*
 * Paints each cell by choosing its background from the row's position, selection and tick, then
 * letting the current style draw the item with the selection and focus states removed, so only
 * these colours show. sizeHint measures a sample of tall Chinese and Latin text with descenders,
 * so every row fits such text. editorEvent catches left clicks on the check box of a checkable
 * cell, takes the press and double click, and reports the release through tickClicked without
 * changing the model.
 */
#include "ui/list/ListRowPainter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ListRowPainter::ListRowPainter(QObject *parent)
    : QStyledItemDelegate(parent) {}

// The order of the checks decides the colour: in the DarkBlue and Blue looks, selection wins;
// otherwise a selected or ticked row is aqua. For an unselected, unticked row, row 3 gets the
// stripe and row 4 gets base.
QColor ListRowPainter::background(int row, bool selected, bool ticked, const QColor &base) const {
    if (m_selection == Selection::DarkBlue && selected)
        return DarkBlue;
    if (m_selection == Selection::Blue && selected)
        return Blue;
    if (selected || ticked)
        return Aqua;
    return row % 2 == 1 ? m_stripe : base;
}

void ListRowPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    // The tick is read from column 0, so every cell of a ticked row gets the same background.
    const bool ticked = index.siblingAtColumn(0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QColor back = background(index.row(), selected, ticked, opt.palette.color(QPalette::Base));
    // White text goes only with the dark selection colours; aqua keeps black text.
    const QColor text = m_selection != Selection::Aqua && selected ? QColor(Qt::white) : QColor(Qt::black);
    // The style paints our colours, never its own highlight.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.backgroundBrush = back;
    opt.palette.setColor(QPalette::Text, text);
    opt.palette.setColor(QPalette::WindowText, text);
    // Filling the whole cell first means any area the style leaves unpainted still shows the
    // chosen colour.
    painter->fillRect(option.rect, back);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // Only the bottom and right edges are drawn; the neighbouring cells' lines supply the top and
    // left.
    if (m_gridLines) {
        painter->save();
        painter->setPen(QColor(192, 192, 192));
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
}

QSize ListRowPainter::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem tallest(option);
    initStyleOption(&tallest, index);
    // The sample is measured with this cell's own font and icon, so a row of plain Latin text
    // still gets the height of Chinese text.
    tallest.text = QStringLiteral("汉字_Ág");
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int textHeight =
        style->sizeFromContents(QStyle::CT_ItemViewItem, &tallest, QSize(), widget).height();
    // For example, if the base hint is 17 and the sample is 19, the row becomes 20.
    size.setHeight(std::max({size.height(), textHeight, MinimumRowHeight}));
    return size;
}

bool ListRowPainter::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) {
    Q_UNUSED(model);
    // Returning false hands cells without a check box back to the view's normal handling.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false; // Space is the view's
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The box is computed from the same style option that paint uses, so the hit area matches the
    // drawn box.
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->position().toPoint()))
        return false;
    // Press and double click on the box are taken so that they neither select nor open the row.
    if (type == QEvent::MouseButtonRelease)
        emit tickClicked(index.row());
    return true;
}
