/*
 * Builds the columns and SQL text of the summary and detail reports. A summary type chooses its
 * columns, its result field names and its grouping key, and these three agree in order: the last
 * two are always the quantity and the amount. The caller's condition is pasted after "where 1=1 "
 * in every statement.
 */
#include "queries/ReportStatements.h"

ListColumns SummaryColumns(SummaryType type) {
    // Quantity and amount close every column set, matching the by_qty and by_amt fields that
    // SummaryFields() puts last.
    const ListColumn qty = NumberColumn(QStringLiteral("数量"), 80);
    const ListColumn amount = NumberColumn(QStringLiteral("金额"), 80);
    switch (type) {
    case SummaryType::Goods:
        return {TextColumn(QStringLiteral("商品编号"), 100),
                TextColumn(QStringLiteral("名称"), 120),
                TextColumn(QStringLiteral("规格型号"), 120),
                TextColumn(QStringLiteral("单位"), 60),
                qty,
                amount};
    case SummaryType::Company:
        return {TextColumn(QStringLiteral("交款单位"), 120), qty, amount};
    case SummaryType::Supervisor:
        return {TextColumn(QStringLiteral("主管"), 120), qty, amount};
    case SummaryType::Accountant:
        return {TextColumn(QStringLiteral("会计"), 120), qty, amount};
    case SummaryType::Payee:
        // Payee shares the return after the switch, so a value outside the enum also gets the
        // payee columns.
        break;
    }
    return {TextColumn(QStringLiteral("收款人"), 120), qty, amount};
}

// For Goods the key is the line table's goods code. For every other type it is a receipt column,
// which SummaryStatement() takes from b.
QString SummaryKey(SummaryType type) {
    switch (type) {
    case SummaryType::Goods:
        return QStringLiteral("tablecode");
    case SummaryType::Company:
        return QStringLiteral("companyname");
    case SummaryType::Supervisor:
        return QStringLiteral("zgname");
    case SummaryType::Accountant:
        return QStringLiteral("kjname");
    case SummaryType::Payee:
        break;
    }
    return QStringLiteral("skrname");
}

// Goods rows carry six fields, and every other type three. The outer select of SummaryStatement()
// produces these names.
QStringList SummaryFields(SummaryType type) {
    if (type == SummaryType::Goods)
        return {QStringLiteral("tablecode"), QStringLiteral("name"),   QStringLiteral("goodsmodal"),
                QStringLiteral("unit_name"), QStringLiteral("by_qty"), QStringLiteral("by_amt")};
    return {SummaryKey(type), QStringLiteral("by_qty"), QStringLiteral("by_amt")};
}

QString SummaryStatement(SummaryType type, const QString &condition) {
    const QString sums =
        QStringLiteral("select IIF(a.qty is null,0,a.qty) as by_qty,IIF(a.amt is null,0,a.amt) as by_amt,");
    const QString join = QStringLiteral(",sum(qty) as qty,sum(amt) as amt from ss_saledetail a left join "
                                        "ss_sale b on a.saleid=b.saleid where 1=1 ");
    // Goods groups by a.tablecode alone and then left-joins aa_goods for the name, model and unit.
    // A goods code missing from aa_goods still gives a row, with those three fields null. Only
    // this branch has an order by.
    if (type == SummaryType::Goods)
        return sums + QStringLiteral("a.tablecode,b.name,b.goodsmodal,b.unit_name from (select a.tablecode") +
               join + condition +
               QStringLiteral(
                   " group by a.tablecode) a left join aa_goods b on a.tablecode=b.tablecode order by "
                   "b.tablecode");
    const QString key = SummaryKey(type);
    return sums + QStringLiteral("a.") + key + QStringLiteral(" from (select b.") + key + join + condition +
           QStringLiteral(" group by b.") + key + QStringLiteral(") a ");
}

// Columns 数量 and 金额 sit at indexes 16 and 18, which are DetailQtyColumn and DetailAmountColumn.
ListColumns DetailColumns() {
    return {
        TextColumn(QStringLiteral("单据编号"), 120), TextColumn(QStringLiteral("开单日期"), 85),
        TextColumn(QStringLiteral("开单人"), 80),    TextColumn(QStringLiteral("交款单位"), 120),
        TextColumn(QStringLiteral("联系人"), 80),    TextColumn(QStringLiteral("联系电话"), 100),
        TextColumn(QStringLiteral("地址"), 100),     TextColumn(QStringLiteral("主管"), 80),
        TextColumn(QStringLiteral("会计"), 80),      TextColumn(QStringLiteral("收款人"), 80),
        TextColumn(QStringLiteral("收款方式"), 80),  TextColumn(QStringLiteral("单据备注"), 120),
        TextColumn(QStringLiteral("商品编号"), 120), TextColumn(QStringLiteral("名称"), 120),
        TextColumn(QStringLiteral("规格型号"), 120), TextColumn(QStringLiteral("单位"), 40),
        NumberColumn(QStringLiteral("数量"), 80),    NumberColumn(QStringLiteral("单价"), 80),
        NumberColumn(QStringLiteral("金额"), 80),    TextColumn(QStringLiteral("明细备注"), 100),
    };
}

// a.* comes before b.*, so a name in both tables appears twice in the result. The receipt's value
// is the later of the two.
QString DetailStatement(const QString &condition) {
    return QStringLiteral(
               "select a.*,b.* from ss_saledetail a left join ss_sale b on a.saleid=b.saleid where 1=1 ") +
           condition + QStringLiteral(" order by b.billcode,a.tablecode");
}
