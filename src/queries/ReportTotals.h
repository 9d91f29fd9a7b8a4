#pragma once

#include "ui/list/ListModel.h"

#include <QList>
#include <QString>
#include <array>

// The running totals of a report list: one text slot per column, "0" before a load. A summed
// column adds each row's number and keeps the sum as its general number text; any other column
// reads "-" once a row has been added. The totals row shows the slots.
class ReportTotals {
public:
    static constexpr int Slots = 150;

    ReportTotals() { reset(); }

    void reset();
    // Adds a row of a list with columnCount columns; summed names the columns that add up.
    void add(const ListRow &row, const QList<int> &summed, int columnCount);
    QString slot(int column) const;
    // The totals row: the slots of the first columnCount columns and an empty hidden value.
    ListRow row(int columnCount) const;

private:
    std::array<QString, Slots> m_slots;
};
