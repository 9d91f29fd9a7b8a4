#pragma once

#include <QHeaderView>

// The header of a list. The arrow on the sorted column points the way the values run down the
// list: up (▲) when they ascend, down (▼) when they descend. Qt's header hands the style the
// opposite arrow for each order.
class ListHeader : public QHeaderView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListHeader)

public:
    explicit ListHeader(QWidget *parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
};
