#pragma once

#include "masterdata/CategoryTreeNode.h"

#include <QString>
#include <optional>
#include <vector>

class CategoryTreeView;

// The rows of a category table in tablecode order, one query for the whole tree; nothing when
// the query fails, with the reason in the operator's words in failure (when given).
std::optional<std::vector<NODEDATA>> ReadCategoryRows(const QString &table, const QString &keyColumn,
                                                      QString *failure = nullptr);

// Fills the tree from the table, with or without the root "全部" above the top-level
// categories, then collapses every node and, with the root, expands the root. When the
// table cannot be read the tree keeps its nodes and the answer is false (the reason in
// failure, when given).
bool LoadCategoryTree(bool withRoot, CategoryTreeView *tree,
                      const QString &table = QStringLiteral("aa_goodstype"),
                      const QString &keyColumn = QStringLiteral("goodstypeid"), QString *failure = nullptr);
