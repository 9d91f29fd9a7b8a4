/*
 * The goods catalogue window, with a category tree on a side tab that steers three things: which
 * rows the list shows, which rows a search may find, and which category a new row starts in. A
 * click on the tree replaces CurrentFilter and reloads the list. Searches and "show all" wrap the
 * catalogue's own filters in the selected node. The list's popup gains a copy command and a
 * category update. The category update takes the rows to act on first, then asks for a target
 * category in TForm_AA_Tree's Choose mode, and moves the rows only when one was chosen.
 */
#include "masterdata/Aa_goods.h"

#include "masterdata/Aa_goods_edit1.h"
#include "masterdata/Aa_tree.h"
#include "masterdata/CategoryTreeLoad.h"
#include "masterdata/CategoryTreeNode.h"
#include "masterdata/CategoryTreeView.h"
#include "masterdata/GoodsCategoryUpdate.h"
#include "masterdata/GoodsList.h"
#include "masterdata/MasterDataEntities.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

TForm_AA_Goods::TForm_AA_Goods(QWidget *parent)
    : TCatalogueWindow(
          GoodsCatalogue(),
          [this](ListView *list, RecordMode editMode, QWidget *owner) {
              // A new row starts in the category selected in the tree (none for the root).
              auto dialog = std::make_unique<TForm_AA_Goods_Edit1>(list, editMode, owner);
              // selectedNode() may be null when nothing is selected, so a new row then keeps the
              // editor's default category of 0.
              const NODEDATA *node = TreeView1->selectedNode();
              if (node && !node->isRoot()) {
                  dialog->DefaultCategoryId = node->id;
                  dialog->DefaultCategoryName = node->name;
              }
              return std::unique_ptr<TEditDialog>(std::move(dialog));
          },
          parent) {
    TreeView1 = new CategoryTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setToolTip(QStringLiteral("单击右键刷新类别"));
    TreeView1->setFrameStyle(QFrame::NoFrame);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(TreeView1, QStringLiteral("类别"));
    PageControl1->setFixedWidth(160);
    addSidePanel(PageControl1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N6 = PopupMenu2->addAction(QStringLiteral("刷新类别"));
    N6->setObjectName(QStringLiteral("N6"));

    // 复制商品 and 更新商品类别 stand between the tick commands and 导出Excel.
    const QList<QAction *> items = PopupMenu1->actions();
    // The action just before N5, or N5 itself when N5 is first or absent (index −1 or −2 falls
    // back to the default); the separator and the two new actions go in front of it.
    QAction *beforeExport = items.value(items.indexOf(N5) - 1, N5);
    N7 = new QAction(QStringLiteral("复制商品"), this);
    N7->setObjectName(QStringLiteral("N7"));
    N8 = new QAction(QStringLiteral("更新商品类别"), this);
    N8->setObjectName(QStringLiteral("N8"));
    PopupMenu1->insertSeparator(beforeExport);
    PopupMenu1->insertActions(beforeExport, {N7, N8});

    connect(TreeView1, &QAbstractItemView::clicked, this, &TForm_AA_Goods::TreeView1Click);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(TreeView1->viewport()->mapToGlobal(at)); });
    connect(N6, &QAction::triggered, this, &TForm_AA_Goods::N6Click);
    connect(N7, &QAction::triggered, this, &TForm_AA_Goods::N7Click);
    connect(N8, &QAction::triggered, this, &TForm_AA_Goods::N8Click);

    // The first argument is true, as the category dialog passes in its Choose mode, where the tree
    // carries the root "全部".
    LoadCategoryTree(true, TreeView1);
}

void TForm_AA_Goods::TreeView1Click() {
    const NODEDATA *node = TreeView1->selectedNode();
    // A click that leaves nothing selected keeps the current filter and list.
    if (!node)
        return;
    CurrentFilter = GoodsList::CategoryFilter(node);
    LoadList();
}

void TForm_AA_Goods::N6Click() {
    LoadCategoryTree(true, TreeView1);
}

void TForm_AA_Goods::N7Click() {
    // Copying takes the same path as the catalogue's edit command.
    SpBtEditClick();
}

void TForm_AA_Goods::N8Click() {
    // An empty list or no rows to act on returns before the category dialog opens, so no choice is
    // ever asked for in vain.
    if (ListView1->listModel()->rowCount() == 0)
        return;
    const QList<int> rows = ListView1->commandRows();
    if (rows.isEmpty())
        return;
    TForm_AA_Tree dialog(TForm_AA_Tree::Choose, QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
                         QStringLiteral("商品分类"), this);
    dialog.exec();
    // chosen() stays false when the dialog is closed without a choice, and then no row changes;
    // choosing the root passes −1 on to UpdateGoodsCategory.
    if (dialog.chosen())
        UpdateGoodsCategory(ListView1, rows, dialog.chosenId());
}

std::optional<QString> TForm_AA_Goods::searchFilter(int entry, const QString &typed) const {
    const std::optional<QString> filter = TCatalogueWindow::searchFilter(entry, typed);
    // No filter from the catalogue means no search, and that is passed through untouched.
    if (!filter)
        return filter;
    return GoodsList::RestrictToCategory(*filter, TreeView1->selectedNode());
}

QString TForm_AA_Goods::showAllFilter() const {
    // The selected node may be null here; GoodsList decides what that means for "show all".
    return GoodsList::ShowAllFilter(TreeView1->selectedNode());
}
