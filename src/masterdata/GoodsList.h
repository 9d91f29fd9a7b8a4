#pragma once

#include "ui/list/ListColumn.h"
#include "ui/list/ListModel.h"

#include <QString>

class DbQuery;
struct NODEDATA;

// The goods list: its columns, its statement and its rows. A row shows code, name, spell
// code, category name, specification, unit, price and bar code, and carries hidden the key,
// the code again (named in failure texts) and the category id.
namespace GoodsList {

enum Hidden { Key = 0, Code = 1, CategoryId = 2 };

const ListColumns &Columns();

// "select a.*,b.levelcode,b.name as by_goodstype from aa_goods a left join aa_goodstype b
// on … where 1=1  and " + filter + " order by a.tablecode asc".
QString Statement(const QString &filter);

// The row of the query's current record.
ListRow Row(const DbQuery &query);

// The filter of a click on a category node: the category and everything below it by its
// level code; the root (or no node) shows every goods row.
QString CategoryFilter(const NODEDATA *node);
// The filter of the search entry "显示全部": everything, or the selected category and below.
QString ShowAllFilter(const NODEDATA *node);
// The search filter with the restriction to the selected category (not the root) added.
QString RestrictToCategory(const QString &filter, const NODEDATA *node);

// The search entries of the goods window in order; the last two are "模糊查询" and "显示全部".
const QStringList &SearchEntries();
// The filter of a search: " 1=1" for an empty text, otherwise the entry's fragment around the
// quoted text; empty for "显示全部" (which does not search).
QString SearchFilter(int entry, const QString &text);

} // namespace GoodsList
