/*
 * The category dialog of one tree table, given as a table and its key column. Manage mode shows
 * add, edit and delete buttons and "全部删除". Choose mode shows only "开始更新" and records the picked
 * node. The tree loads on the first show; it reloads after any save in TForm_AA_Tree_Edit1 and on
 * "刷新". Deletions change the table first and then the model, so the two stay in step without a
 * reload.
 */
#include "masterdata/Aa_tree.h"

#include "data/DbFailureReason.h"
#include "data/StatementRoutines.h"
#include "masterdata/Aa_tree_edit1.h"
#include "masterdata/CategoryTreeLoad.h"
#include "masterdata/CategoryTreeModel.h"
#include "masterdata/CategoryTreeView.h"
#include "ui/UiServices.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // NoFocus lets a click on a button leave keyboard focus, and so the current index, on the
    // tree.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TForm_AA_Tree::TForm_AA_Tree(Mode mode, const QString &table, const QString &keyColumn,
                             const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_table(table)
    , m_keyColumn(keyColumn) {
    setObjectName(QStringLiteral("Form_AA_Tree"));
    setWindowTitle(caption);
    setMinimumSize(470, 500);

    SpBtAdd1 = toolButton(this, "SpBtAdd1", QStringLiteral("新增同级"));
    SpBtAdd2 = toolButton(this, "SpBtAdd2", QStringLiteral("新增下级"));
    SpBtEdit = toolButton(this, "SpBtEdit", QStringLiteral("修改"));
    SpBtDelete = toolButton(this, "SpBtDelete", QStringLiteral("删除"));
    SpeedButton1 = toolButton(this, "SpeedButton1", QStringLiteral("开始更新"));
    SpBtClose = toolButton(this, "SpBtClose", QStringLiteral("退出"));

    TreeView1 = new CategoryTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setToolTip(QStringLiteral("单击右键操作"));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("刷新"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::Key_F5));
    N1->setShortcutContext(Qt::WindowShortcut);
    // Added to the dialog as well, so F5 works without the popup being open.
    addAction(N1);
    N2 = PopupMenu1->addAction(QStringLiteral("全部删除"));
    N2->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addSeparator();
    N3 = PopupMenu1->addAction(QStringLiteral("展开全部"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = PopupMenu1->addAction(QStringLiteral("只显示第一级"));
    N4->setObjectName(QStringLiteral("N4"));

    auto *bar = new QHBoxLayout;
    for (QToolButton *button : {SpBtAdd1, SpBtAdd2, SpBtEdit, SpBtDelete})
        bar->addWidget(button);
    bar->addStretch();
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpBtClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(TreeView1);

    const bool choose = m_mode == Choose;
    for (QToolButton *button : {SpBtAdd1, SpBtAdd2, SpBtEdit, SpBtDelete})
        button->setVisible(!choose);
    // N2Click checks the mode too, so the shortcut-free action stays inert in Choose mode.
    N2->setVisible(!choose);
    SpeedButton1->setVisible(choose);

    connect(SpBtAdd1, &QToolButton::clicked, this, &TForm_AA_Tree::SpBtAdd1Click);
    connect(SpBtAdd2, &QToolButton::clicked, this, &TForm_AA_Tree::SpBtAdd2Click);
    connect(SpBtEdit, &QToolButton::clicked, this, &TForm_AA_Tree::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TForm_AA_Tree::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_AA_Tree::SpeedButton1Click);
    connect(N1, &QAction::triggered, this, &TForm_AA_Tree::N1Click);
    connect(N2, &QAction::triggered, this, &TForm_AA_Tree::N2Click);
    connect(N3, &QAction::triggered, TreeView1, &QTreeView::expandAll);
    connect(N4, &QAction::triggered, TreeView1, &QTreeView::collapseAll);
    connect(TreeView1, &QTreeView::doubleClicked, this, &TForm_AA_Tree::TreeView1DblClick);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
}

void TForm_AA_Tree::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only the first show loads, and only Choose mode passes true so that the root "全部" is
    // included.
    if (!m_firstShow.take(event))
        return;
    LoadCategoryTree(m_mode == Choose, TreeView1, m_table, m_keyColumn);
}

void TForm_AA_Tree::reload() {
    // reload passes false whatever the mode.
    LoadCategoryTree(false, TreeView1, m_table, m_keyColumn);
}

int TForm_AA_Tree::siblingParentId() const {
    const QModelIndex current = TreeView1->currentIndex();
    // For a top-level node the parent index is invalid, which yields −1.
    if (!TreeView1->selectedNode() || !current.parent().isValid())
        return -1;
    return TreeView1->treeModel()->node(current.parent())->id;
}

void TForm_AA_Tree::openEditor(TForm_AA_Tree_Edit1::Mode mode, int parentId) {
    TForm_AA_Tree_Edit1 editor(mode, parentId, m_table, m_keyColumn, this);
    if (mode == TForm_AA_Tree_Edit1::Edit) {
        const NODEDATA *node = TreeView1->selectedNode();
        // Edit mode needs a selected node; SpBtEditClick checks that before calling.
        editor.setRecord(node->id, node->name, node->code);
    }
    editor.exec();
    // saved() is true after any successful save, including several "save new" clicks, and only
    // then is the tree reloaded.
    if (editor.saved())
        reload();
}

void TForm_AA_Tree::SpBtAdd1Click() {
    openEditor(TForm_AA_Tree_Edit1::NewSibling, siblingParentId());
}

void TForm_AA_Tree::SpBtAdd2Click() {
    const NODEDATA *node = TreeView1->selectedNode();
    // With nothing selected the new node goes to the top level (−1).
    openEditor(TForm_AA_Tree_Edit1::NewChild, node ? node->id : -1);
}

void TForm_AA_Tree::SpBtEditClick() {
    if (!TreeView1->selectedNode())
        return;
    openEditor(TForm_AA_Tree_Edit1::Edit, siblingParentId());
}

void TForm_AA_Tree::SpBtDeleteClick() {
    const NODEDATA *node = TreeView1->selectedNode();
    if (!node)
        return;
    if (!AskYesNo(QStringLiteral("是否确定删除数据？")))
        return;
    const QModelIndex current = TreeView1->currentIndex();
    // Children are counted in the loaded model, and only after the user has confirmed.
    if (TreeView1->treeModel()->rowCount(current) > 0) {
        ShowInfo(QStringLiteral("该类别包含下级分类，请先删除下级分类！"));
        return;
    }
    // The condition is key=id, and on success only that node leaves the model.
    if (DeleteRows(m_table, m_keyColumn + u'=' + QString::number(node->id)))
        TreeView1->treeModel()->removeNode(current);
    else
        ShowInfo(FailureMessage(QStringLiteral("删除失败！"), LastStatementFailure()));
}

void TForm_AA_Tree::N1Click() {
    reload();
}

void TForm_AA_Tree::N2Click() {
    if (m_mode == Choose)
        return;
    if (!AskYesNo(QStringLiteral("是否确定删除所有数据？")))
        return;
    // An empty condition deletes every row of the table.
    if (DeleteRows(m_table, QString())) {
        TreeView1->treeModel()->clear();
    } else {
        ShowInfo(FailureMessage(QStringLiteral("删除失败！"), LastStatementFailure()));
        // After a failed delete the tree is read again from the table.
        reload();
    }
}

void TForm_AA_Tree::SpeedButton1Click() {
    if (m_mode != Choose)
        return;
    const NODEDATA *node = TreeView1->selectedNode();
    if (!node) {
        ShowInfo(QStringLiteral("请先选择类别！"));
        return;
    }
    m_chosen = true;
    // The root "全部" yields −1 here.
    m_chosenId = node->id;
    accept();
}

void TForm_AA_Tree::TreeView1DblClick() {
    // A double-click in Manage mode does nothing, because SpeedButton1Click returns there.
    SpeedButton1Click();
}
