/*
 * Turns the choices of the receipt query's search panel into Jet SQL conditions and statements.
 * HistoryRangeOf maps a range box text to its range, and RangeCondition and RangeSuffix render
 * that range on its own or after " and ". BuildHistorySearch joins a field condition, built from
 * the quoted user text, with the range suffix. The statement helpers wrap a finished filter or a
 * key in SelectStatement on ss_sale or ss_saledetail.
 */
#include "queries/HistoryFilter.h"

#include "data/DateText.h"
#include "data/StatementRoutines.h"

#include <QRegularExpression>

// The order has to follow HistoryField, since a field is its index in this list: seventeen texts
// for seventeen enumerators.
const QStringList HistoryFieldTexts{
    QStringLiteral("按单据编号查询"), QStringLiteral("按开单日期查询"), QStringLiteral("按开单人查询"),
    QStringLiteral("按交款单位查询"), QStringLiteral("按联系人查询"),   QStringLiteral("按联系电话查询"),
    QStringLiteral("按地址查询"),     QStringLiteral("按主管查询"),     QStringLiteral("按会计查询"),
    QStringLiteral("按收款人查询"),   QStringLiteral("按收款方式查询"), QStringLiteral("按总金额查询"),
    QStringLiteral("按备注查询"),     QStringLiteral("按商品编号查询"), QStringLiteral("按商品名称查询"),
    QStringLiteral("按商品备注查询"), QStringLiteral("显示全部"),
};

HistoryRange HistoryRangeOf(const QString &text) {
    const qsizetype index = HistoryRangeTexts.indexOf(text);
    // indexOf gives -1 for an unknown text, which falls back to Today; "本月业务" is index 1 and so
    // gives ThisMonth.
    return index < 0 ? HistoryRange::Today : static_cast<HistoryRange>(index);
}

QString RangeCondition(HistoryRange range, const QDate &today) {
    switch (range) {
    case HistoryRange::Today:
        return QStringLiteral("billdate=#") + DateText(today) + u'#';
    case HistoryRange::ThisMonth:
        return QStringLiteral("Month(billdate)=Month(Now())");
    case HistoryRange::All:
        break;
    }
    // All, and any value outside the enumerators, gets a condition that holds for every receipt
    // with a positive key, so callers can still join it with " and ".
    return QStringLiteral("saleid>0");
}

QString RangeSuffix(HistoryRange range, const QDate &today) {
    switch (range) {
    case HistoryRange::Today:
        return QStringLiteral(" and billdate=#") + DateText(today) + u'#';
    case HistoryRange::ThisMonth:
        return QStringLiteral(" and Month(billdate)=Month(now())");
    case HistoryRange::All:
        break;
    }
    return QStringLiteral(" and saleid>0");
}

bool IsAmountText(const QString &text) {
    // Static, so the pattern is compiled once. It matches " 12.5 ", "-3", ".5", "5." and "1e3",
    // and rejects "", "1.2.3" and "12a".
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

namespace {

// A condition on one of the receipt's own columns.
QString like(const QString &column, const QString &t) {
    return QStringLiteral(" (") + column + QStringLiteral(" like '%") + t + QStringLiteral("%')");
}

// A condition on the receipt's lines.
QString lineLike(const QString &column, const QString &t) {
    return QStringLiteral(
               " exists (select 1 from ss_saledetail where ss_sale.saleid=ss_saledetail.saleid and "
               "(ss_saledetail.") +
           column + QStringLiteral(" like '%") + t + QStringLiteral("%'))");
}

} // namespace

HistorySearch BuildHistorySearch(HistoryField field, const QString &text, HistoryRange range,
                                 const QDate &today) {
    // The empty test, the amount test and every condition all work on the quoted text.
    const QString t = QuoteSql(text);
    HistorySearch search;
    // An empty text gives a condition that holds for any row, whatever the field. So even "显示全部"
    // gets the range suffix and outcome Filter.
    if (t.isEmpty()) {
        search.filter = QStringLiteral(" 1=1");
    } else {
        // Checked before the switch because the amount goes into the statement without quotes; it
        // must pass IsAmountText first.
        if (field == HistoryField::Amount && !IsAmountText(t)) {
            search.outcome = HistorySearch::Outcome::NotANumber;
            return search;
        }
        switch (field) {
        case HistoryField::BillCode:
            search.filter = QStringLiteral(" billcode like '%") + t + QStringLiteral("%'");
            break;
        case HistoryField::BillDate:
            search.filter = QStringLiteral(" billdate like '%") + t + QStringLiteral("%'");
            break;
        case HistoryField::Operator:
            search.filter = like(QStringLiteral("opname"), t);
            break;
        case HistoryField::Company:
            search.filter = like(QStringLiteral("companyname"), t);
            break;
        case HistoryField::Contact:
            search.filter = like(QStringLiteral("linkman"), t);
            break;
        case HistoryField::Phone:
            search.filter = like(QStringLiteral("phone"), t);
            break;
        case HistoryField::Address:
            search.filter = like(QStringLiteral("adr"), t);
            break;
        case HistoryField::Manager:
            search.filter = like(QStringLiteral("zgname"), t);
            break;
        case HistoryField::Accountant:
            search.filter = like(QStringLiteral("kjname"), t);
            break;
        case HistoryField::Payee:
            search.filter = like(QStringLiteral("skrname"), t);
            break;
        case HistoryField::PaymentKind:
            search.filter = like(QStringLiteral("skfsname"), t);
            break;
        case HistoryField::Amount:
            search.filter = QStringLiteral(" totalamt=") + t;
            break;
        case HistoryField::Remark:
            search.filter = like(QStringLiteral("remark"), t);
            break;
        case HistoryField::GoodsCode:
            // Matches a receipt when any of its lines matches, through the exists subquery on
            // saleid.
            search.filter = lineLike(QStringLiteral("tablecode"), t);
            break;
        case HistoryField::GoodsName:
            search.filter = lineLike(QStringLiteral("name"), t);
            break;
        case HistoryField::GoodsRemark:
            search.filter = lineLike(QStringLiteral("remark"), t);
            break;
        case HistoryField::ShowAll: // works through its change event
        default:                    // an index outside the box
            // Returns before the range is appended, keeping the default outcome Nothing and an
            // empty filter.
            return search;
        }
    }
    search.outcome = HistorySearch::Outcome::Filter;
    // Example: field Company, a text that QuoteSql leaves as abc, and range All give "
    // (companyname like '%abc%') and saleid>0".
    search.filter += RangeSuffix(range, today);
    return search;
}

QString HistoryStatement(const QString &filter) {
    return SelectStatement(QStringLiteral("ss_sale"), QStringLiteral("*"), QStringLiteral("saleid desc"),
                           QStringLiteral(" and ") + filter);
}

QString HistoryRowStatement(int saleId) {
    return SelectStatement(QStringLiteral("ss_sale"), QStringLiteral("*"), QStringLiteral("saleid desc"),
                           QStringLiteral(" and saleid=") + QString::number(saleId));
}

// Lines come in ascending line key, unlike receipts, which come newest first.
QString HistoryLinesStatement(int saleId) {
    return SelectStatement(QStringLiteral("ss_saledetail"), QStringLiteral("*"),
                           QStringLiteral("saledetailid asc"),
                           QStringLiteral("and saleid=") + QString::number(saleId));
}
