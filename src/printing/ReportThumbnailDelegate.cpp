/*
 * Lays out each outline row as a margin, the page picture centred across the row, half a margin,
 * one line holding the page number, and a final margin. sizeHint and paint must keep to this same
 * geometry.
 */
#include "printing/ReportThumbnailDelegate.h"

#include <QIcon>
#include <QPainter>

ReportThumbnailDelegate::ReportThumbnailDelegate(QSize pictureSize, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pictureSize(pictureSize) {}

QSize ReportThumbnailDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // For example, a 120×170 picture with 16-pixel text gives a row of 132 × (6 + 170 + 3 + 16 +
    // 6), which is 132×201.
    return {m_pictureSize.width() + 2 * Margin,
            Margin + m_pictureSize.height() + Margin / 2 + option.fontMetrics.height() + Margin};
}

void ReportThumbnailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    const bool shown = option.state & QStyle::State_Selected;
    const QRect picture(option.rect.left() + (option.rect.width() - m_pictureSize.width()) / 2,
                        option.rect.top() + Margin, m_pictureSize.width(), m_pictureSize.height());
    index.data(Qt::DecorationRole)
        .value<QIcon>()
        .paint(painter, picture, Qt::AlignCenter, shown ? QIcon::Selected : QIcon::Normal);

    const QString number = index.data(Qt::DisplayRole).toString();
    // The number's box is its text width plus one margin, so the highlight behind a selected
    // number reaches a little past the digits.
    const int width = option.fontMetrics.horizontalAdvance(number) + Margin;
    const QRect label(option.rect.left() + (option.rect.width() - width) / 2,
                      picture.bottom() + 1 + Margin / 2, width, option.fontMetrics.height());
    painter->save();
    if (shown) {
        painter->fillRect(label, option.palette.brush(QPalette::Active, QPalette::Highlight));
        painter->setPen(option.palette.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        painter->setPen(option.palette.color(QPalette::Text));
    }
    painter->drawText(label, Qt::AlignCenter, number);
    painter->restore();
}
