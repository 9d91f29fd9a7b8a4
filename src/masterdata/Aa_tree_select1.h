#pragma once

#include <QFrame>

class CategoryTreeView;

// The drop-down category tree of the goods dialog: a frame with a one-pixel outline around a
// borderless tree, hidden until the category box opens it.
class TForm_AA_Tree_Select1 : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Tree_Select1)

public:
    explicit TForm_AA_Tree_Select1(QWidget *parent = nullptr);

    CategoryTreeView *TreeView1;
};
