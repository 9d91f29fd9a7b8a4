#pragma once

#include "ui/list/ListColumn.h"
#include "ui/list/ListRowSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

// The model of every list window: read-only text cells described by a ListColumns, hidden
// values per row, an optional image and, when the list is checkable, a check box per row in
// column 0 with the count of ticked rows.
//
// Fill it with setRows() (one reset), or with setRows() for the first screen and appendRows()
// for the rest in chunks. A QTreeView lays out all its rows again after each appended chunk,
// so a long stream should let its chunks grow (10,000 rows, then doubling). sort() orders the rows by the
// list sorting rule: text columns ignore the case of a-z and otherwise compare UTF-16 code units; numeric
// columns compare numbers, two numbers closer than 0.0001 counting as equal, and a cell that is not a number
// comes before every number in ascending order. Equal rows keep their order. The sort keys
// of a column are computed once, at its first sort after a fill, not per comparison.
//
// A list too long to hold is paged: setKeys() gives the keys of its rows and a ListRowSource,
// and the model keeps per row only its key, its place and its tick. The cells of the rows in
// view are read from the source in pages of PageRows rows when they are first shown, and at
// most CachedPages pages are held; a sort reads the texts of its column once, and while rows
// are still coming the sort keys of only one text column are held. Where the source can give
// a column in the engine's order of it (an index), the texts come in that order and, when it
// agrees with the rule above, they are ranked as they come instead of being sorted; where it
// does not (the engine's collation or nulls differ), they are sorted here as any others. Ticks
// stay with their rows through sorts; commands walk tickedRows() in the order shown.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListModel)

public:
    // data(index(row, c), HiddenRole + i) gives hidden value i of the row, in any column.
    static constexpr int HiddenRole = Qt::UserRole + 1000;

    explicit ListModel(const ListColumns &columns, QObject *parent = nullptr);
    ~ListModel() override;

    const ListColumns &columns() const { return m_columns; }
    // Other columns (a report whose kind decides its columns): every row goes with the old ones.
    void setColumns(const ListColumns &columns);

    // Check boxes in column 0. Switching them off clears every tick.
    void setCheckable(bool checkable);
    bool checkable() const { return m_checkable; }
    // The images rows refer to by ListRow::image (for example the receipt states).
    void setImages(const QList<QIcon> &images);

    // Replaces every row. Ticks are taken from the rows (a checkable list counts them).
    void setRows(std::vector<ListRow> rows);
    // Adds rows at the end, in their order (the rest of a long list behind its first screen).
    void appendRows(std::vector<ListRow> rows);
    // Adds rows as appendRows() does, unless the list was sorted since its last fill: then each
    // row goes to its place in that order, after the rows equal to it, so that a list the user
    // sorted while its rows were still coming stays sorted as the rest arrives.
    void appendRowsInOrder(std::vector<ListRow> rows);
    void appendRow(ListRow row);

    // A paged list: replaces every row by the rows of these keys, read from the source when
    // shown. setRows() makes the list an ordinary one again.
    void setKeys(std::shared_ptr<ListRowSource> source, std::vector<qint64> keys);
    // Adds keys at the end; when the list was sorted since its last fill, each row goes to its
    // place in that order, as appendRowsInOrder() does.
    void appendKeys(std::vector<qint64> keys);
    bool paged() const { return m_source != nullptr; }
    // The key of a row of a paged list (0 for an ordinary one), without reading its cells.
    qint64 key(int row) const;
    // Forgets the cells held for a row of a paged list, so that they are read again.
    void refreshRow(int row);
    static constexpr int PageRows = 128;
    static constexpr int CachedPages = 24;

    // What the model holds, in bytes: its rows (or keys and the pages held), ticks and sort keys.
    qint64 memoryBytes() const;
    // The number of rows whose cells are held (a paged list: the pages read and kept).
    int heldRows() const;
    // Rewrites one row (its cells, hidden values, image; its tick stays).
    void setRow(int row, ListRow value);
    void clear();

    // The row as shown; a paged list reads its page first. Valid until the next read.
    const ListRow &row(int row) const;
    QString cell(int row, int column) const;
    // Hidden value of a row; empty when the row carries fewer.
    QString hidden(int row, int index) const;
    // The first row whose hidden value index equals value; -1 when none does.
    int findHidden(int index, const QString &value) const;
    void setImage(int row, int image);

    bool ticked(int row) const;
    void setTicked(int row, bool ticked);
    // Ticks all rows ("全选") or clears all ("全清").
    void setAllTicked(bool ticked);
    // Inverts every tick ("反选").
    void invertTicks();
    int tickedCount() const { return m_tickedCount; }
    // The ticked rows, top to bottom.
    QList<int> tickedRows() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Only the check state of column 0 can be set.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void tickedCountChanged(int count);

private:
    struct SortKeys; // per column, indexed by row id

    quint32 idAt(int row) const { return m_order[static_cast<size_t>(row)]; }
    // Gives every later row an id, keeping ticks (and the row values of an ordinary list).
    void addIds(size_t count);
    // The cached row of a paged list's row, reading its page when it is not held.
    const ListRow &pagedRow(int row) const;
    void readPage(int row) const;
    void dropPages();
    // Inserts rows with ids from first on at the end, keeping the order of the last sort.
    void insertInOrder(int column, int first);
    void resetTo(std::vector<ListRow> rows, std::shared_ptr<ListRowSource> source, std::vector<qint64> keys);

    void setTickedCount(int count);
    int countTicks() const;
    void emitRowsChanged(int first, int last, const QList<int> &roles);
    // The keys of a column for every row; ranked: with the ranks of its texts as well.
    const SortKeys &keysOf(int column, bool ranked = true);
    // Fills the keys of a paged list's column from the source's ordered read of it, with their
    // ranks when that order is the list's rule; false when the source has no such read.
    bool readOrderedKeys(int column, SortKeys &keys);
    // Puts the rows in the new order (position i takes the row now at order[i]), keeping the
    // persistent indexes on their rows.
    void reorder(const std::vector<int> &order);
    void updateKeys(quint32 id, const ListRow &row);

    ListColumns m_columns;
    QList<QIcon> m_images;
    std::vector<quint32> m_order; // the id of the row at each position
    std::vector<ListRow> m_rows;  // an ordinary list's rows by id
    std::vector<qint64> m_keys;   // a paged list's keys by id
    std::vector<bool> m_ticks;    // by id
    std::shared_ptr<ListRowSource> m_source;
    // A paged list's rows read, by key, and the keys of each page held, oldest first.
    mutable QHash<qint64, ListRow> m_cache;
    mutable std::deque<std::vector<qint64>> m_pages;
    quint32 m_nextId = 0;
    bool m_checkable = false;
    int m_tickedCount = 0;
    int m_sortColumn = -1; // the column of the last sort since the fill, -1 for none
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<std::unique_ptr<SortKeys>> m_sortKeys; // per column, made at its first sort
};
