/*
 * Holds the category tree as a flat vector of nodes linked by their positions, built in one reset
 * by setRows. Each model index stores its node's position in m_nodes as the internal id. Each node
 * records its parent and its row among siblings, so index() and parent() are direct lookups.
 * removeNode unlinks a subtree and marks it without shrinking the vector, which keeps other
 * indices' ids valid until the next setRows or clear.
 */
#include "masterdata/CategoryTreeModel.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

CategoryTreeModel::CategoryTreeModel(QObject *parent)
    : QAbstractItemModel(parent) {
    // Style icons need a QApplication; under a plain core application the icon stays null and
    // data() returns no decoration.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QStyle *style = QApplication::style();
        m_icon = style->standardIcon(QStyle::SP_DirClosedIcon);
        // The open folder is registered for the Selected mode, so views draw it on the selected
        // node.
        m_icon.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    }
}

CategoryTreeModel::~CategoryTreeModel() = default;

void CategoryTreeModel::setRows(const std::vector<NODEDATA> &rows, bool withRoot) {
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    m_withRoot = withRoot;
    // The extra slot is for the root.
    m_nodes.reserve(rows.size() + 1);

    QHash<int, int> byId; // category id → node index
    byId.reserve(static_cast<qsizetype>(rows.size()) + 1);
    if (withRoot) {
        // The root's parentId -1 finds the root itself in byId; the isRoot test below keeps it
        // from becoming its own child.
        m_nodes.push_back(Node{NODEDATA{-1, -1, CategoryRootName, QStringLiteral("-1"), QStringLiteral("-1")},
                               -1,
                               0,
                               {},
                               false});
        byId.insert(-1, 0);
    }
    for (const NODEDATA &row : rows) {
        // QHash::insert replaces on a repeated id, so children attach to the last row carrying
        // that id.
        byId.insert(row.id, static_cast<int>(m_nodes.size()));
        m_nodes.push_back(Node{row, -1, 0, {}, false});
    }

    const auto place = [this](int node, int parent) {
        Node &n = m_nodes[static_cast<size_t>(node)];
        n.parent = parent;
        std::vector<int> &siblings = parent < 0 ? m_top : m_nodes[static_cast<size_t>(parent)].children;
        n.row = static_cast<int>(siblings.size());
        siblings.push_back(node);
    };
    for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i) {
        const Node &n = m_nodes[static_cast<size_t>(i)];
        // A parentid not among the rows falls back to the top level. Without the root this
        // includes -1, since then -1 is not in byId.
        int parent = byId.value(n.data.parentId, -1);
        // A row naming itself as its own parent also goes to the top level.
        if (n.data.isRoot() || parent == i)
            parent = -1;
        // Parents are placed before their children in this walk only when they come first
        // in the rows; a later parent is attached here already (it is in byId), so walking
        // up the chain placed so far finds loops without recursion.
        for (int up = parent; up >= 0; up = m_nodes[static_cast<size_t>(up)].parent) {
            // Worked example: rows A (parent B) then B (parent A). A goes under B while B is still
            // unplaced. For B, walking up from A reaches B itself, so B goes to the top level with
            // A under it.
            if (up == i) {
                parent = -1;
                break;
            }
        }
        place(i, parent);
    }
    endResetModel();
}

void CategoryTreeModel::clear() {
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    endResetModel();
}

void CategoryTreeModel::removeNode(const QModelIndex &index) {
    // Only the node's own sibling list is changed. Later siblings shift down by one and are
    // renumbered, so index() and parent() still agree.
    const int node = nodeOf(index);
    if (node < 0)
        return;
    const int parent = m_nodes[static_cast<size_t>(node)].parent;
    const int row = index.row();
    // The index's parent and row are taken before anything changes, as beginRemoveRows requires.
    beginRemoveRows(index.parent(), row, row);
    std::vector<int> &siblings = parent < 0 ? m_top : m_nodes[static_cast<size_t>(parent)].children;
    siblings.erase(siblings.begin() + row);
    for (size_t r = static_cast<size_t>(row); r < siblings.size(); ++r)
        m_nodes[static_cast<size_t>(siblings[r])].row = static_cast<int>(r);
    // The removed nodes stay in m_nodes, marked, until the next reset: indices of the others
    // stay valid that way.
    std::vector<int> pending{node};
    // Marks the whole subtree through an explicit stack; indexOfId then skips the marked nodes.
    while (!pending.empty()) {
        Node &n = m_nodes[static_cast<size_t>(pending.back())];
        pending.pop_back();
        n.removed = true;
        pending.insert(pending.end(), n.children.begin(), n.children.end());
    }
    endRemoveRows();
}

const NODEDATA *CategoryTreeModel::node(const QModelIndex &index) const {
    const int n = nodeOf(index);
    return n < 0 ? nullptr : &m_nodes[static_cast<size_t>(n)].data;
}

QModelIndex CategoryTreeModel::indexOfId(int id) const {
    // A linear scan over every node that skips removed ones; with duplicate ids the first
    // unremoved node wins.
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node &n = m_nodes[i];
        if (n.data.id == id && !n.removed)
            return createIndex(n.row, 0, static_cast<quintptr>(i));
    }
    return QModelIndex();
}

const std::vector<int> &CategoryTreeModel::childrenOf(int node) const {
    return node < 0 ? m_top : m_nodes[static_cast<size_t>(node)].children;
}

int CategoryTreeModel::nodeOf(const QModelIndex &index) const {
    // Indices of another model are rejected, so a foreign internal id is never read as a node
    // position here.
    if (!index.isValid() || index.model() != this)
        return -1;
    return static_cast<int>(index.internalId());
}

QModelIndex CategoryTreeModel::index(int row, int column, const QModelIndex &parent) const {
    // Only column 0 exists, and an index in any other column has no children.
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    // An invalid parent gives node -1, whose children are the top-level list.
    const std::vector<int> &children = childrenOf(nodeOf(parent));
    if (row >= static_cast<int>(children.size()))
        return QModelIndex();
    return createIndex(row, 0, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex CategoryTreeModel::parent(const QModelIndex &child) const {
    const int n = nodeOf(child);
    if (n < 0)
        return QModelIndex();
    const int p = m_nodes[static_cast<size_t>(n)].parent;
    if (p < 0)
        return QModelIndex();
    // The parent's index uses its stored row, which setRows and removeNode keep current.
    return createIndex(m_nodes[static_cast<size_t>(p)].row, 0, static_cast<quintptr>(p));
}

int CategoryTreeModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(childrenOf(nodeOf(parent)).size());
}

int CategoryTreeModel::columnCount(const QModelIndex &) const {
    return 1;
}

QVariant CategoryTreeModel::data(const QModelIndex &index, int role) const {
    const NODEDATA *n = node(index);
    if (!n)
        return QVariant();
    if (role == Qt::DisplayRole)
        return n->name;
    // The icon is present only when the constructor found a style.
    if (role == Qt::DecorationRole && !m_icon.isNull())
        return m_icon;
    return QVariant();
}

Qt::ItemFlags CategoryTreeModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items are never editable in place; every valid node can be selected.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
