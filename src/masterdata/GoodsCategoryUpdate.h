#pragma once

#include "ui/list/ListBatch.h"

#include <QList>

class ListView;

// "更新商品类别" once the category is chosen: moves the goods of the given rows of the goods
// list (indices, such as ListView::commandRows()) into the category, or out of every category
// when categoryId ≤ 0 (the root "全部"). Each row is one statement of its own; a moved row is
// read again and its item rewritten (it stays in the list, ticked or not, where it was). A row
// that fails is named by its code in the failure list ("…：修改失败！"); when none fails the
// answer is the information "修改成功！". Nothing at all without rows.
BatchResult UpdateGoodsCategory(ListView *list, const QList<int> &rows, int categoryId);
