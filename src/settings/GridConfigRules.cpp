/*
 * Reads, checks and writes the receipt line grid's rows in g_config through the shared data
 * module's queries. ReadGridConfig returns every value as stored text. CheckGridConfig is meant to
 * pass before SaveGridConfig, because the save turns width and position into numbers with
 * toLongLong, and text that does not parse becomes 0.
 */
#include "settings/GridConfigRules.h"

#include "data/DbFailureReason.h"
#include "data/DbTransaction.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

namespace {

// Parses as 64-bit, then demands the int range: "3000000000" parses but is rejected. value is
// written even when the answer is false.
bool wholeNumber(const QString &text, qlonglong &value) {
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

QString fault(const QString &column, const QString &what) {
    // fault("编号", "不能为空！") gives "保存失败！列名(编号)不能为空！".
    return QStringLiteral("保存失败！列名(") + column + QStringLiteral(")") + what;
}

} // namespace

std::vector<GridConfigRow> ReadGridConfig() {
    DbQuery &query = ShareDM1->ShareQuery1;
    query.open(
        QStringLiteral("select defaultcaption,colcaption,colwidth,colno from g_config where gridname='") +
        QuoteSql(LineGridName) + QStringLiteral("' order by colno asc,recid asc"));
    std::vector<GridConfigRow> rows;
    for (; !query.eof(); query.next())
        rows.push_back({query.asText("defaultcaption"), query.asText("colcaption"), query.asText("colwidth"),
                        query.asText("colno")});
    query.close();
    return rows;
}

QString CheckGridConfig(const std::vector<GridConfigRow> &rows) {
    // Rows are checked in order and the first failing check of the first failing row is returned.
    // For 编号 with width 5 and position 2, the width passes and the position fails with "必须为“1”".
    for (const GridConfigRow &row : rows) {
        const QString &d = row.defaultCaption;
        const bool code = d == u"编号";
        const bool number = d == u"序";
        qlonglong width = 0;
        qlonglong position = 0;
        if (row.caption.isEmpty())
            return fault(d, QStringLiteral("不能为空！"));
        if (!wholeNumber(row.width, width) || (code && width < 1))
            return fault(d, QStringLiteral("的列宽必须为大于0的整数！"));
        if (!wholeNumber(row.position, position) || (!number && position < 1))
            return fault(d, QStringLiteral("的顺序必须为大于0的整数！"));
        // 序 passes the general position check even at 0, and here it must be exactly 0.
        if (number && position != 0)
            return fault(d, QStringLiteral("的顺序必须为“0”！"));
        if (code && position != 1)
            return fault(d, QStringLiteral("的顺序必须为“1”！"));
    }
    return {};
}

bool SaveGridConfig(const std::vector<GridConfigRow> &rows, QString *failure) {
    try {
        // All updates run in one transaction on the shared connection. An exception before the
        // commit skips it, and the reason goes to failure.
        DbTransaction transaction(ShareDM1->ShareConn);
        DbQuery &update = ShareDM1->ShareUpdate1;
        for (const GridConfigRow &row : rows)
            update.execSql(QStringLiteral("update g_config set colcaption='") + QuoteSql(row.caption) +
                           QStringLiteral("',colwidth=") + QString::number(row.width.toLongLong()) +
                           QStringLiteral(",colno=") + QString::number(row.position.toLongLong()) +
                           QStringLiteral(" where defaultcaption='") + QuoteSql(row.defaultCaption) +
                           QStringLiteral("' and gridname='") + QuoteSql(LineGridName) + u'\'');
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        if (failure)
            *failure = FailureReason(error);
        return false;
    }
}

void RestoreGridDefaults() {
    // With no gridname condition, every row of g_config is reset, not only this grid's.
    ShareDM1->ShareUpdate1.execSql(QStringLiteral(
        "update g_config set colwidth=defaultwidth,colcaption=defaultcaption,colno=defaultcolno"));
}
