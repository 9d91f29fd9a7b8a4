/*
 * Builds the outlined drop-down frame around one borderless category tree; the tree copies the
 * frame's tooltip so the double-click hint shows over either widget.
 */
#include "masterdata/Aa_tree_select1.h"

#include "masterdata/CategoryTreeView.h"

#include <QVBoxLayout>

TForm_AA_Tree_Select1::TForm_AA_Tree_Select1(QWidget *parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("Form_AA_Tree_Select1"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setToolTip(QStringLiteral("提示：双击选择。选择全部则类别为空。"));
    TreeView1 = new CategoryTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setFrameStyle(QFrame::NoFrame);
    TreeView1->setToolTip(toolTip());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(TreeView1);
    // Starts hidden at this size; the category picker later moves it below its box and resizes it
    // before showing it.
    resize(220, 240);
    hide();
}
