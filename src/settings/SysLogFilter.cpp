#include "settings/SysLogFilter.h"

#include "data/OperationLog.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

SysLogRange SysLogRangeOf(int index) {
    switch (index) {
    case 1:
        return SysLogRange::ThisMonth;
    case 2:
        return SysLogRange::All;
    default:
        return SysLogRange::Today;
    }
}

QString SysLogRangeCondition(SysLogRange range, const QDate &today) {
    switch (range) {
    case SysLogRange::Today:
        return QStringLiteral("format(opdate,'yyyy-mm-dd')=#") +
               today.toString(QStringLiteral("yyyy-MM-dd")) + u'#';
    case SysLogRange::ThisMonth:
        return QStringLiteral("Month(opdate)=Month(Now())");
    case SysLogRange::All:
        break;
    }
    return QStringLiteral("logid>0");
}

QString SysLogRangeSuffix(SysLogRange range, const QDate &today) {
    switch (range) {
    case SysLogRange::Today:
        return QStringLiteral(" and format(opdate,'yyyy-mm-dd')=#") +
               today.toString(QStringLiteral("yyyy-MM-dd")) + u'#';
    case SysLogRange::ThisMonth:
        return QStringLiteral(" and Month(opdate)=Month(now())");
    case SysLogRange::All:
        break;
    }
    return QStringLiteral(" and logid>0");
}

QString SysLogSearchCondition(const QString &keyword, SysLogRange range, const QDate &today) {
    const QString t = QuoteSql(keyword);
    QString condition;
    if (t.isEmpty()) {
        condition = QStringLiteral("1=1");
    } else {
        const QString like = QStringLiteral(" like '%") + t + QStringLiteral("%'");
        condition = QStringLiteral("(billcode") + like + QStringLiteral(" or opdate") + like +
                    QStringLiteral(" or opcontent") + like + QStringLiteral(" or opname") + like + u')';
    }
    return condition + SysLogRangeSuffix(range, today);
}

std::optional<std::vector<ListRow>> ReadSysLog(const QString &condition) {
    if (!SelectRows(QStringLiteral("xt_log"), QStringLiteral("*"), QStringLiteral("logid desc"),
                    QStringLiteral(" and ") + condition))
        return std::nullopt;
    DbQuery &query = ShareDM1->ShareQuery1;
    std::vector<ListRow> rows;
    try {
        const int opName = query.fieldIndex("opname");
        const int opDate = query.fieldIndex("opdate");
        const int billCode = query.fieldIndex("billcode");
        const int opContent = query.fieldIndex("opcontent");
        const int logId = query.fieldIndex("logid");
        for (; !query.eof(); query.next()) {
            const QString code = query.textAt(billCode);
            rows.push_back(
                ListRow{{query.textAt(opName), query.textAt(opDate), code, query.textAt(opContent)},
                        {query.textAt(logId), code}});
        }
    } catch (const std::exception &) {
        query.close();
        return std::nullopt;
    }
    query.close();
    return rows;
}

bool DeleteSysLogRow(int logId) {
    // The chain keeps a record of the removed row, so that the gap is accounted for.
    return DeleteLogRow(logId);
}
