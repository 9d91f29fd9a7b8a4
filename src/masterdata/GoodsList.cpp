#include "masterdata/GoodsList.h"

#include "data/DbQuery.h"
#include "data/StatementRoutines.h"
#include "masterdata/CategoryTreeNode.h"

namespace GoodsList {

namespace {

const QString table = QStringLiteral("aa_goods a left join aa_goodstype b on a.goodstypeid=b.goodstypeid");
const QString fields = QStringLiteral("a.*,b.levelcode,b.name as by_goodstype");

bool isCategory(const NODEDATA *node) {
    return node && !node->isRoot();
}

QString prefixOf(const NODEDATA *node) {
    return QuoteSql(node->levelCode) + QStringLiteral("%'");
}

} // namespace

const ListColumns &Columns() {
    static const ListColumns columns{
        TextColumn(QStringLiteral("编号"), 120),     TextColumn(QStringLiteral("名称"), 200),
        TextColumn(QStringLiteral("助记码"), 100),   TextColumn(QStringLiteral("类别"), 100),
        TextColumn(QStringLiteral("规格型号"), 160), TextColumn(QStringLiteral("单位"), 60),
        NumberColumn(QStringLiteral("单价"), 80),    TextColumn(QStringLiteral("条码"), 100)};
    return columns;
}

QString Statement(const QString &filter) {
    return SelectStatement(table, fields, QStringLiteral("a.tablecode asc"),
                           QStringLiteral(" and ") + filter);
}

ListRow Row(const DbQuery &query) {
    const QString code = query.asText("tablecode");
    return ListRow{{code, query.asText("name"), query.asText("namecode"), query.asText("by_goodstype"),
                    query.asText("goodsmodal"), query.asText("unit_name"), query.asText("price"),
                    query.asText("barcode")},
                   {query.asText("goodsid"), code, QString::number(query.asInteger("goodstypeid"))},
                   -1,
                   false};
}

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

const QStringList &SearchEntries() {
    static const QStringList entries{QStringLiteral("按编号查询"), QStringLiteral("按名称查询"),
                                     QStringLiteral("按规格查询"), QStringLiteral("按单位查询"),
                                     QStringLiteral("按条码查询"), QStringLiteral("模糊查询"),
                                     QStringLiteral("显示全部")};
    return entries;
}

QString SearchFilter(int entry, const QString &text) {
    const QString k = QuoteSql(text);
    if (entry == SearchEntries().size() - 1)
        return QString();
    if (k.isEmpty())
        return QStringLiteral(" 1=1");
    const QString like = QStringLiteral(" like '%") + k + QStringLiteral("%'");
    const QString name = QStringLiteral(" (a.name") + like + QStringLiteral(" or a.namecode") + like + u')';
    switch (entry) {
    case 0:
        return QStringLiteral(" a.tablecode") + like;
    case 1:
        return name;
    case 2:
        return QStringLiteral(" a.goodsmodal") + like;
    case 3:
        return QStringLiteral(" (a.unit_name") + like + u')';
    case 4:
        return QStringLiteral(" a.barcode") + like + u' ';
    default:
        return QStringLiteral(" (a.tablecode") + like + QStringLiteral(" or ") + name +
               QStringLiteral(" or") + QStringLiteral(" a.unit_name") + like + QStringLiteral(" or") +
               QStringLiteral(" a.barcode") + like + u')';
    }
}

} // namespace GoodsList
