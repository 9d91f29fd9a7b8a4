/*
 * A read-only, single-selection tree view that owns its CategoryTreeModel. It offers helpers to
 * read the selected node's payload and to select a node by category id.
 */
#include "masterdata/CategoryTreeView.h"

#include "masterdata/CategoryTreeModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QToolTip>

CategoryTreeView::CategoryTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new CategoryTreeModel(this)) {
    setModel(m_model);
    setHeaderHidden(true);
    // A narrow pane scrolls sideways to names deep in the tree instead of cutting them short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    QPalette look = palette();
    // The base color comes from the tooltip background, and the inactive highlight copies the
    // active one, so the selected node stays highlighted without focus.
    look.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        look.setColor(QPalette::Inactive, role, look.color(QPalette::Active, role));
    setPalette(look);
}

const NODEDATA *CategoryTreeView::selectedNode() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // With single selection and one column, the first selected index is the only one.
    return selected.isEmpty() ? nullptr : m_model->node(selected.first());
}

bool CategoryTreeView::selectId(int id) {
    const QModelIndex index = m_model->indexOfId(id);
    if (!index.isValid())
        return false;
    // Under single selection, setCurrentIndex also selects the node. scrollTo then expands
    // collapsed ancestors so the node can be seen.
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}
