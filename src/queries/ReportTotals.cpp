/*
 * Keeps the running totals row of a report list, as text, in a fixed set of per-column slots.
 */
#include "queries/ReportTotals.h"

#include "data/NumberText.h"

void ReportTotals::reset() {
    m_slots.fill(QStringLiteral("0"));
}

// With the slot at "0" and rows giving "2" and "3.5", the slot becomes "5.5". Text that is not a
// number adds 0. Columns from Slots (150) on are ignored.
void ReportTotals::add(const ListRow &row, const QList<int> &summed, int columnCount) {
    for (int i = 0; i < columnCount && i < Slots; ++i) {
        QString &slot = m_slots[static_cast<size_t>(i)];
        if (summed.contains(i))
            slot = GeneralNumberText(slot.toDouble() + row.cells.value(i).toDouble());
        else
            slot = QStringLiteral("-");
    }
}

QString ReportTotals::slot(int column) const {
    return column >= 0 && column < Slots ? m_slots[static_cast<size_t>(column)] : QString();
}

ListRow ReportTotals::row(int columnCount) const {
    ListRow totals;
    for (int i = 0; i < columnCount && i < Slots; ++i)
        totals.cells.append(m_slots[static_cast<size_t>(i)]);
    // The hidden value is added empty, so the totals row has the same shape as a data row.
    totals.hidden.append(QString());
    return totals;
}
