#pragma once

#include "ui/list/ListColumn.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One row of a list: the texts of its cells and the values it carries without showing them.
struct ListRow {
    QStringList cells;  // one text per column, in column order; missing cells show empty
    QStringList hidden; // values without a column (the key, a receipt number), read back by index
    int image = -1;     // index into the model's images, shown in column 0; -1 for none
    bool ticked = false;
};

// Where a paged list reads what it shows. The list kit knows no database: a window that
// lists more than it can hold gives its model the keys of its rows and a source, and the
// model asks the source for the rows in view (and a margin), a page at a time, and for the
// texts of one column when the list is sorted by it. A source reports a failing read by
// returning fewer rows or texts (or false); it does not throw.
class ListRowSource {
public:
    virtual ~ListRowSource() = default;

    // The rows of these keys, in this order; a key not found gives a row without cells.
    virtual std::vector<ListRow> rowsOf(const std::vector<qint64> &keys) = 0;
    // The texts of a column for these keys, the sort keys of the column, given one by one to
    // text(place, text), place being the key's place in keys; a key not found is left out and
    // keeps an empty text. The keys come in the order the list's rows were first given, so a
    // source can read them in one pass of its statement, and a text need not outlive its call:
    // a million of them are never held at once.
    virtual void columnOf(int column, const std::vector<qint64> &keys,
                          const std::function<void(size_t place, const QString &text)> &text) = 0;
    // The rows of the list's condition with the texts of a column, given one by one to
    // row(key, text) in the order the engine keeps that column (an index), where it keeps one:
    // a read of the index instead of the table, and rows already close to sorted. The engine's
    // order need not be the list's rule (its collation, its nulls), so the model checks it.
    // False when the column has no such order or the read failed; the model then reads the
    // column with columnOf().
    virtual bool orderedColumnOf(int column,
                                 const std::function<void(qint64 key, const QString &text)> &row) {
        Q_UNUSED(column);
        Q_UNUSED(row);
        return false;
    }
};
