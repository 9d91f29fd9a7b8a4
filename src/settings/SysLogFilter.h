#pragma once

#include "ui/TablePages.h"
#include "ui/list/ListModel.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The conditions of the system log viewer and the reading of its rows. Every text is Jet SQL;
// the keyword goes in only through QuoteSql.

enum class SysLogRange { Today, ThisMonth, All };
inline const QStringList SysLogRangeTexts{QStringLiteral("今日日志"), QStringLiteral("本月日志"),
                                          QStringLiteral("全部日志")};
SysLogRange SysLogRangeOf(int index);

// The range's condition on its own, and appended to a keyword condition. "本月日志" compares
// the month number only, so it takes in the same month of every year.
QString SysLogRangeCondition(SysLogRange range, const QDate &today);
QString SysLogRangeSuffix(SysLogRange range, const QDate &today);
// "查询": the keyword in any of billcode, opdate, opcontent and opname (or every row when it
// is empty), within the range.
QString SysLogSearchCondition(const QString &keyword, SysLogRange range, const QDate &today);

// Hidden values of a log row.
inline constexpr int SysLogHiddenLogId = 0;
inline constexpr int SysLogHiddenBillCode = 1;

// The log list, paged: the rows of xt_log, newest first: 操作员, 操作时间, 单据编号, 事件, with
// logid and billcode hidden.
TableListShape SysLogListShape();
// The keys of the rows of xt_log under the condition, newest first. Nothing when the select
// failed.
std::optional<std::vector<qint64>> ReadSysLogKeys(const QString &condition);

// Deletes one log row in a transaction of its own, with the chained "【删除日志】" row that
// accounts for the gap; false when the database refused.
bool DeleteSysLogRow(int logId);
