#pragma once

#include "ui/list/ListColumn.h"

#include <QString>
#include <QStringList>

// The statements and columns of the receipt reports. C is the condition of ReportCondition()
// or OpeningReportCondition(), joined after "where 1=1 ".

// "汇总类型": the five keys the summary groups by, in the order of the radio group.
enum class SummaryType { Goods, Company, Supervisor, Accountant, Payee };
inline const QStringList SummaryTypeTexts{QStringLiteral("商品汇总"), QStringLiteral("单位汇总"),
                                          QStringLiteral("主管汇总"), QStringLiteral("会计汇总"),
                                          QStringLiteral("收款人汇总")};

// The list columns of a summary type: 商品编号, 名称, 规格型号, 单位, 数量, 金额 for the goods,
// the key, 数量, 金额 for the others.
ListColumns SummaryColumns(SummaryType type);
// The result fields of a summary row in column order ("tablecode", "name", …, "by_qty", "by_amt").
QStringList SummaryFields(SummaryType type);
// The receipt column a summary groups by ("companyname", "zgname", …); "tablecode" for the goods.
QString SummaryKey(SummaryType type);
QString SummaryStatement(SummaryType type, const QString &condition);

// The twenty columns of the detail list.
ListColumns DetailColumns();
inline constexpr int DetailQtyColumn = 16;
inline constexpr int DetailAmountColumn = 18;
// "select a.*,b.* from ss_saledetail a left join ss_sale b … order by b.billcode,a.tablecode".
QString DetailStatement(const QString &condition);
