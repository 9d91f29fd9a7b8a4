#pragma once

#include <QObject>

class CategoryTreeCombo;
class QWidget;
class TForm_AA_Tree_Select1;

// Choosing a category in a dialog: the category box and the hidden tree below it. Only a
// double-click on a node chooses; a typed name never does (leaving the box without a chosen
// category empties it). The chosen category is categoryId(), 0 for none.
class CategoryTreePicker : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryTreePicker)

public:
    // next is the field that follows the box (Enter and a choice move the focus there).
    CategoryTreePicker(CategoryTreeCombo *box, TForm_AA_Tree_Select1 *tree, QWidget *next, QObject *parent);

    int categoryId() const { return m_categoryId; }
    // A category given by the caller (a loaded row, a new row's default category).
    void setCategory(int id, const QString &name);

    void showTree();
    void hideTree();
    bool treeShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int TreeHeight = 240; // the tree's height where the window has room
    void toggleTree();
    void chooseNode();
    bool isBox(QObject *object) const;

    CategoryTreeCombo *m_box;
    TForm_AA_Tree_Select1 *m_tree;
    QWidget *m_next;
    int m_categoryId = 0;
};
