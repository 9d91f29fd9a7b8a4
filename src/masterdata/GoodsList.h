#pragma once

#include <QString>

struct NODEDATA;

// The conditions of the goods list that follow the category tree. A level code is a prefix
// code, so a like-match on a level code followed by "%" selects a category and everything
// below it.
namespace GoodsList {

// The filter of a click on a category node: the category and everything below it by its
// level code; the root (or no node) shows every goods row.
QString CategoryFilter(const NODEDATA *node);
// The filter of the search entry "显示全部": everything, or the selected category and below.
QString ShowAllFilter(const NODEDATA *node);
// The search filter with the restriction to the selected category (not the root) added.
QString RestrictToCategory(const QString &filter, const NODEDATA *node);

} // namespace GoodsList
