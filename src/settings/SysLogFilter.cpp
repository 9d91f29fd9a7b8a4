/*
 * Turns the log viewer's range choice and keyword into Jet SQL condition text, describes the
 * xt_log list for the paged table, and reads keys or deletes rows through the data layer.
 * SysLogRangeOf maps a combo index to a range. SysLogRangeCondition gives a stand-alone test, and
 * SysLogRangeSuffix gives the same test led by " and " so that SysLogSearchCondition can append it
 * to a keyword test. The resulting condition text is what ReadSysLogKeys hands to a TableKeyReader
 * opened on SysLogListShape.
 */
#include "settings/SysLogFilter.h"

#include "data/DbQuery.h"
#include "data/OperationLog.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

// Only indexes 1 and 2 pick a wider range; every other index, including -1 for no selection, falls
// back to Today.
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

// Today compares opdate formatted as text with today's date in yyyy-MM-dd form between # marks;
// All still returns a condition, logid>0, so the result is never empty text.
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

// Gives the same three tests as SysLogRangeCondition, each with a leading " and ", so the result
// can only follow another condition.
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
    // The emptiness test runs on the quoted keyword; an empty one gives 1=1, so the suffix's
    // leading "and" still has a left side.
    const QString t = QuoteSql(keyword);
    QString condition;
    if (t.isEmpty()) {
        condition = QStringLiteral("1=1");
    } else {
        // For a keyword ab this builds (billcode like '%ab%' or opdate like '%ab%' or opcontent
        // like '%ab%' or opname like '%ab%'), and the range suffix follows the closing bracket.
        const QString like = QStringLiteral(" like '%") + t + QStringLiteral("%'");
        condition = QStringLiteral("(billcode") + like + QStringLiteral(" or opdate") + like +
                    QStringLiteral(" or opcontent") + like + QStringLiteral(" or opname") + like + u')';
    }
    return condition + SysLogRangeSuffix(range, today);
}

TableListShape SysLogListShape() {
    TableListShape shape;
    shape.table = QStringLiteral("xt_log");
    shape.key = QStringLiteral("logid");
    shape.order = QStringLiteral("logid desc");
    shape.fields = {QStringLiteral("opname"), QStringLiteral("opdate"), QStringLiteral("billcode"),
                    QStringLiteral("opcontent")};
    // Visible cells follow the order of fields; the second list holds the hidden values at index 0
    // (logid) and index 1 (billcode).
    shape.rowOf = [](const DbQuery &query) {
        const QString code = query.asText("billcode");
        return ListRow{{query.asText("opname"), query.asText("opdate"), code, query.asText("opcontent")},
                       {query.asText("logid"), code}};
    };
    return shape;
}

std::optional<std::vector<qint64>> ReadSysLogKeys(const QString &condition) {
    TableKeyReader reader;
    if (!reader.open(SysLogListShape(), condition))
        return std::nullopt;
    // An exception from readAll becomes nullopt, the same result as a failed open, so callers see
    // a single form of failure.
    try {
        return reader.readAll();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool DeleteSysLogRow(int logId) {
    // The chain keeps a record of the removed row, so that the gap is accounted for.
    return DeleteLogRow(logId);
}
