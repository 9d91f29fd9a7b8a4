/*
 * Builds the goods-list conditions that follow the category tree. The root node, or no node at
 * all, gives a condition that matches every row. A real category gives a like-match on its level
 * code as a prefix.
 */
#include "masterdata/GoodsList.h"

#include "data/StatementRoutines.h"
#include "masterdata/CategoryTreeNode.h"

namespace GoodsList {

namespace {

bool isCategory(const NODEDATA *node) {
    return node && !node->isRoot();
}

// Closes the literal that the callers open. The result is the level code passed through QuoteSql,
// then % and the closing quote, so the match covers this code and every longer code that starts
// with it.
QString prefixOf(const NODEDATA *node) {
    return QuoteSql(node->levelCode) + QStringLiteral("%'");
}

} // namespace

QString CategoryFilter(const NODEDATA *node) {
    if (!isCategory(node))
        return QStringLiteral("goodsid>0");
    return QStringLiteral(" (levelcode like '") + prefixOf(node) + u')';
}

QString ShowAllFilter(const NODEDATA *node) {
    if (!isCategory(node))
        return QStringLiteral("1=1");
    return QStringLiteral("levelcode like '") + prefixOf(node);
}

QString RestrictToCategory(const QString &filter, const NODEDATA *node) {
    if (!isCategory(node))
        return filter;
    return filter + QStringLiteral(" and b.levelcode like '") + prefixOf(node);
}

} // namespace GoodsList
