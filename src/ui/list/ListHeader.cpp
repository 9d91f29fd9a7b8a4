/*
 * Flips the sort arrow Qt's header would draw, so the sorted section shows SortUp when ascending
 * and SortDown when descending.
 */
#include "ui/list/ListHeader.h"

#include <QStyleOptionHeader>

ListHeader::ListHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent) {}

void ListHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Unsorted sections, and a header hiding its indicator, keep the base class's option as it is.
    if (!isSortIndicatorShown() || sortIndicatorSection() != logicalIndex)
        return;
    option->sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp
                                                                       : QStyleOptionHeader::SortDown;
}
