#pragma once

#include "ui/edit/CatalogueWindow.h"

class CategoryTreeView;
class QTabWidget;

// "商品目录": the goods (aa_goods) as a catalogue tab with the category tree on its left. A
// click on a category lists it and everything below it; a search keeps to the selected
// category. Besides the catalogue's commands the list's popup has "复制商品" (open the row
// to save it again under another code) and "更新商品类别" (move the ticked rows, or the
// selected one, into a category chosen in the category dialog).
class TForm_AA_Goods : public TCatalogueWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_AA_Goods)

public:
    static inline const QString Caption = QStringLiteral("商品目录");

    // Reached by the catalogue benchmark.
    CategoryTreeView *TreeView1;

    explicit TForm_AA_Goods(QWidget *parent = nullptr);

public slots:
    void TreeView1Click();
    void N6Click();
    void N7Click();
    void N8Click();

protected:
    std::optional<QString> searchFilter(int entry, const QString &typed) const override;
    QString showAllFilter() const override;

private:
    QTabWidget *PageControl1;
    QMenu *PopupMenu2;
    QAction *N6; // 刷新类别
    QAction *N7; // 复制商品
    QAction *N8; // 更新商品类别
};
