#pragma once

#include "masterdata/Aa_tree_edit1.h"
#include "ui/FirstShow.h"

#include <QDialog>

class CategoryTreeView;
class QAction;
class QMenu;
class QToolButton;

// The category dialog "商品分类": Manage edits the tree of a category table;
// Choose shows the tree with the root "全部" and lets the user pick a node with a
// double-click or "开始更新". The caller reads chosen() and chosenId() after it closes.
class TForm_AA_Tree : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Tree)

public:
    enum Mode { Manage = 0, Choose = 1 };

    TForm_AA_Tree(Mode mode, const QString &table, const QString &keyColumn, const QString &caption,
                  QWidget *parent = nullptr);

    bool chosen() const { return m_chosen; }
    // The chosen node's id (−1 for the root "全部"); meaningful when chosen().
    int chosenId() const { return m_chosenId; }

    void SpBtAdd1Click();
    void SpBtAdd2Click();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void SpeedButton1Click();
    void N1Click();
    void N2Click();
    void TreeView1DblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The parent of a new sibling or of the edited node: the selected node's parent, −1 when
    // nothing is selected or it is at the top level.
    int siblingParentId() const;
    void openEditor(TForm_AA_Tree_Edit1::Mode mode, int parentId);
    void reload();

    Mode m_mode;
    QString m_table;
    QString m_keyColumn;
    FirstShow m_firstShow;
    bool m_chosen = false;
    int m_chosenId = 0;

    QToolButton *SpBtAdd1;
    QToolButton *SpBtAdd2;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    QToolButton *SpeedButton1;
    CategoryTreeView *TreeView1;
    QMenu *PopupMenu1;
    QAction *N1; // 刷新
    QAction *N2; // 全部删除
    QAction *N3; // 展开全部
    QAction *N4; // 只显示第一级
};
