/*
 * Ties a category combo box to the drop-down tree frame through one event filter on the box, its
 * line edit and the tree. Typing clears the chosen id and opens the tree. Only a double-click on a
 * node sets m_categoryId and the box text, and leaving the box with no chosen id empties it. The
 * drop-down button toggles the tree, Esc and Tab fold it, and Enter moves the focus to the next
 * field.
 */
#include "masterdata/CategoryTreePicker.h"

#include "masterdata/Aa_tree_select1.h"
#include "masterdata/CategoryTreeCombo.h"
#include "masterdata/CategoryTreeNode.h"
#include "masterdata/CategoryTreeView.h"
#include "ui/EnterWalk.h"
#include "ui/LookupCloser.h"

#include <QKeyEvent>
#include <QLineEdit>

CategoryTreePicker::CategoryTreePicker(CategoryTreeCombo *box, TForm_AA_Tree_Select1 *tree, QWidget *next,
                                       QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_tree(tree)
    , m_next(next) {
    // Keys and focus changes may reach either the box or its line edit, so both are watched, and
    // the tree is watched for Esc.
    m_box->installEventFilter(this);
    m_tree->TreeView1->installEventFilter(this);
    if (QLineEdit *edit = m_box->lineEdit()) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            // Any typed change forgets the chosen category, so a name typed but never picked is
            // dropped on focus-out.
            m_categoryId = 0;
            showTree();
        });
    }
    // A mouse button anywhere but on the tree (or on the box while it has the focus) hides it.
    new LookupCloser(m_tree, m_box, this);
    connect(m_box, &CategoryTreeCombo::dropDownRequested, this, &CategoryTreePicker::toggleTree);
    connect(m_tree->TreeView1, &QAbstractItemView::doubleClicked, this, &CategoryTreePicker::chooseNode);
}

void CategoryTreePicker::setCategory(int id, const QString &name) {
    m_categoryId = id;
    m_box->setEditText(name);
}

bool CategoryTreePicker::treeShown() const {
    return m_tree->isVisible();
}

void CategoryTreePicker::showTree() {
    if (treeShown())
        return;
    QWidget *host = m_tree->parentWidget();
    if (host) {
        // Below the box, as wide as it, and no taller than the window leaves room for.
        const QPoint at = m_box->mapTo(host, QPoint(0, m_box->height() - 1));
        m_tree->move(at);
        m_tree->resize(qMax(m_tree->width(), m_box->width()),
                       qBound(80, host->height() - at.y() - 2, TreeHeight));
    }
    // The tree opens on the category chosen now, its branch unfolded.
    if (m_categoryId > 0)
        m_tree->TreeView1->selectId(m_categoryId);
    // raise puts the frame above the sibling widgets it overlaps in the host.
    m_tree->raise();
    m_tree->show();
}

void CategoryTreePicker::hideTree() {
    m_tree->hide();
}

void CategoryTreePicker::toggleTree() {
    if (treeShown())
        hideTree();
    else
        showTree();
    // Leaves the cursor at the end of the text, with no selection.
    if (QLineEdit *edit = m_box->lineEdit())
        edit->end(false);
}

void CategoryTreePicker::chooseNode() {
    const NODEDATA *node = m_tree->TreeView1->selectedNode();
    if (!node)
        return;
    // The root (id -1) stands for no category: it is stored as 0 and empties the box.
    m_categoryId = node->id < 0 ? 0 : node->id;
    m_box->setEditText(node->isRoot() ? QString() : node->name);
    hideTree();
    if (m_next)
        m_next->setFocus();
}

bool CategoryTreePicker::isBox(QObject *object) const {
    return object == m_box || object == m_box->lineEdit();
}

bool CategoryTreePicker::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Esc folds the tree away; only with the tree hidden does it reach the dialog.
        if ((isBox(watched) || watched == m_tree->TreeView1) &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && treeShown()) {
            hideTree();
            m_box->setFocus();
            return true;
        }
        if (isBox(watched)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Tab is not consumed, so the focus still moves, with the tree folded first.
            if (key == Qt::Key_Tab && treeShown())
                hideTree();
            // Enter on the box is consumed even when there is no next field, so it never reaches
            // the dialog.
            if (EnterWalk::isEnter(key)) {
                if (m_next)
                    m_next->setFocus();
                return true;
            }
        }
        break;
    case QEvent::FocusOut:
        // A typed but unchosen name is cleared, keeping the box text in step with categoryId().
        if (isBox(watched) && m_categoryId == 0)
            m_box->setEditText(QString());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
