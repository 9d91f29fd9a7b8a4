#pragma once

#include <QTreeView>

class CategoryTreeModel;
struct NODEDATA;

// The tree of the category windows over its own CategoryTreeModel: read-only, no header,
// tooltip-yellow background, and the selection stays visible when the tree loses the focus.
class CategoryTreeView : public QTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryTreeView)

public:
    explicit CategoryTreeView(QWidget *parent = nullptr);

    CategoryTreeModel *treeModel() const { return m_model; }
    // The selected node's payload; nullptr when nothing is selected.
    const NODEDATA *selectedNode() const;
    // Makes the node of a category id (−1: the root) current and selected; false when absent.
    bool selectId(int id);

private:
    CategoryTreeModel *m_model;
};
