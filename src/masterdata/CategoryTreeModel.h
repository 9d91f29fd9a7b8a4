#pragma once

#include "masterdata/CategoryTreeNode.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <vector>

// The category tree as a model: one column, the node's name, with the closed-folder image and
// the open one for the selected node. Built in one reset from the rows of the category table
// in the order they were read (tablecode order): each row becomes the last child of its
// parent when the parent is among the rows (or, with the root, when it is a top-level
// category); a row whose parent is missing, or that would close a loop of parents, stays at
// the top level (after the root). Children keep the order of the rows.
class CategoryTreeModel : public QAbstractItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryTreeModel)

public:
    explicit CategoryTreeModel(QObject *parent = nullptr);
    ~CategoryTreeModel() override;

    void setRows(const std::vector<NODEDATA> &rows, bool withRoot);
    void clear();
    // Removes the node and everything below it.
    void removeNode(const QModelIndex &index);

    // The payload of a node; nullptr for an invalid index.
    const NODEDATA *node(const QModelIndex &index) const;
    // The node of a category id (−1: the root); invalid when it is not in the tree.
    QModelIndex indexOfId(int id) const;
    bool hasRoot() const { return m_withRoot; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node {
        NODEDATA data;
        int parent = -1;           // index into m_nodes, −1 at the top level
        int row = 0;               // position among its parent's children
        std::vector<int> children; // indices into m_nodes
        bool removed = false;      // taken out by removeNode, kept until the next reset
    };

    const std::vector<int> &childrenOf(int node) const;
    int nodeOf(const QModelIndex &index) const;

    std::vector<Node> m_nodes;
    std::vector<int> m_top;
    bool m_withRoot = false;
    QIcon m_icon;
};
