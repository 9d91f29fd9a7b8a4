/*
 * Implements the list view. The constructor joins a ListModel, a ListRowPainter and a ListHeader,
 * and turns off the tree view's own sorting, striping and editing so that the sorting rule and the
 * painter do that work. m_lastCurrent tracks the current row. It is updated from currentChanged
 * and from model resets, removals and layout changes, so currentRowChanged fires once for each
 * real change. Ticks go through the model: toggleTick spreads a flip over the selection, and the
 * three bulk commands emit aboutToTickAll before touching the model. dataChanged turns tick and
 * image changes over many rows into a plain repaint.
 */
#include "ui/list/ListView.h"

#include "ui/list/ListHeader.h"
#include "ui/list/ListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

ListView::ListView(const ListColumns &columns, QWidget *parent)
    : QTreeView(parent)
    , m_model(new ListModel(columns, this))
    , m_painter(new ListRowPainter(this)) {
    setHeader(new ListHeader(this));
    setModel(m_model);
    setItemDelegate(m_painter);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);    // row heights are not measured: fills and scrolls stay fast
    setAllColumnsShowFocus(false); // the row colours show the selection: no translucent focus frame over them
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false); // the painter stripes
    setSortingEnabled(false);       // the sorting rule sorts, on header clicks
    QHeaderView *head = header();
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
    head->setStretchLastSection(false);
    head->setSortIndicatorShown(false);
    // Runs after setModel, so the header already has one section for each column to resize.
    applyWidths();
    connect(head, &QHeaderView::sectionClicked, this, &ListView::headerClicked);
    connect(m_painter, &ListRowPainter::tickClicked, this, &ListView::toggleTick);
    // A reload or a removal can change the current row without currentChanged().
    const auto follow = [this] {
        const int row = currentRow();
        if (row != m_lastCurrent) {
            m_lastCurrent = row;
            emit currentRowChanged(row);
        }
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, follow);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, follow);
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { header()->setSortIndicatorShown(false); }); // a new load is in query order
}

void ListView::applyWidths() {
    const ListColumns &columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c)
        header()->resizeSection(c, columns[c].width);
}

void ListView::widenToShow(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Example: a cell whose hint is 118 wide needs 120, so a 100-wide section grows to 120 and
        // a 150-wide one is left alone.
        const int needed = sizeHintForIndex(m_model->index(row, c)).width() + 2; // the grid line
        if (header()->sectionSize(c) < needed)
            header()->resizeSection(c, needed);
    }
}

void ListView::setColumns(const ListColumns &columns) {
    m_model->setColumns(columns);
    applyWidths();
}

void ListView::setStripe(const QColor &stripe) {
    m_painter->setStripe(stripe);
    viewport()->update();
}

void ListView::setSelectionLook(ListRowPainter::Selection selection) {
    m_painter->setSelection(selection);
    viewport()->update();
}

void ListView::setCheckable(bool checkable) {
    m_model->setCheckable(checkable);
}

void ListView::setMultiSelection(bool multi) {
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListView::setPopupMenu(QMenu *popup) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint &pos) { popup->popup(viewport()->mapToGlobal(pos)); });
}

int ListView::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListView::selectRow(int row) {
    // QItemSelectionModel::clear drops the current index as well as the selection, so
    // currentChanged then reports -1 for any out-of-range row, -1 included.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    // ClearAndSelect with Rows makes the row current and the only selected one in a single step.
    // It selects the whole row even though the index points at column 0.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void ListView::toggleTick(int row) {
    if (!m_model->checkable() || row < 0 || row >= m_model->rowCount())
        return;
    // The new state is taken once, from the clicked row. Selected rows are then set to it, not
    // flipped, so a mixed selection ends uniform. Example: with rows 2 and 5 selected, row 2
    // unticked and row 5 ticked, clicking row 2 ticks both.
    const bool ticked = !m_model->ticked(row);
    m_model->setTicked(row, ticked);
    const QModelIndexList selected = selectionModel()->selectedRows();
    // The state spreads only when the clicked row is itself part of a selection of two or more
    // rows. A click on the box of an unselected row changes that row alone.
    if (selected.size() < 2 || !selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    for (const QModelIndex &index : selected)
        m_model->setTicked(index.row(), ticked);
}

void ListView::tickAll() {
    // Emitted before the model changes, so a listener can read the remaining rows first and the
    // bulk change then covers them.
    emit aboutToTickAll();
    m_model->setAllTicked(true);
}

void ListView::clearTicks() {
    emit aboutToTickAll();
    m_model->setAllTicked(false);
}

void ListView::invertTicks() {
    emit aboutToTickAll();
    m_model->invertTicks();
}

QList<int> ListView::commandRows() const {
    if (m_model->tickedCount() > 0)
        return m_model->tickedRows();
    const int row = currentRow();
    // A current row that is not selected, for example after a ctrl-click deselects it, gives no
    // rows.
    if (row < 0 || !selectionModel()->isRowSelected(row, QModelIndex()))
        return {};
    return {row};
}

void ListView::keyPressEvent(QKeyEvent *event) {
    // Only an unmodified Space on a checkable list is taken here. Every other key, and Space with
    // a modifier, goes to QTreeView.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && m_model->checkable()) {
        toggleTick(currentRow());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ListView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTreeView::currentChanged(current, previous);
    const int row = current.isValid() ? current.row() : -1;
    if (row != m_lastCurrent) {
        m_lastCurrent = row;
        emit currentRowChanged(row);
    }
}

void ListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles) {
    // Ticks and images of many rows at once ("全选" over 100,000 rows): the tree view would
    // walk every row to refresh its height cache and child marks, though list rows have one
    // height and no children. Repainting is all they need.
    const bool paintOnly = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [](int role) {
        return role == Qt::CheckStateRole || role == Qt::DecorationRole;
    });
    // An empty roles list means any role may have changed, so it falls through. A change limited
    // to one row also goes through QTreeView; only multi-row changes of paint-only roles are
    // shortcut.
    if (paintOnly && topLeft.row() != bottomRight.row()) {
        viewport()->update();
        return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void ListView::headerClicked(int section) {
    // The rule reorders the model itself. The indicator then shows the clicked section with the
    // order the rule chose.
    m_sortRule.click(*m_model, section);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(section, m_sortRule.order());
}
