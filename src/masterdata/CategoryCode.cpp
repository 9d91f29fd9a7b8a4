/*
 * Hands out level codes for new categories and inserts the category row. NextLevelCode steps the
 * last two characters of the highest sibling code through the base-36 alphabet. AddCategoryNode
 * reads the parent's code and that sibling through the shared read query, then checks for room, a
 * duplicate code and whether the parent still exists. Every check runs before the single
 * InsertRow, so a refusal writes nothing.
 */
#include "masterdata/CategoryCode.h"

#include "data/DbFailureReason.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

namespace {

// Each level character is an index into this string, so one level is a two-digit base-36 number
// running from "01" up to "zz".
const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");

// The single value of a one-row select on the shared read query.
QString readValue(const QString &statement, const char *column) {
    // The same shared query serves every read here; it is opened and closed around one statement,
    // except when a call throws, which the catch below covers.
    DbQuery &query = ShareDM1->ShareQuery1;
    query.open(statement);
    const QString value = query.asText(column);
    query.close();
    return value;
}

} // namespace

QString NextLevelCode(const QString &highestSibling) {
    if (highestSibling.isEmpty())
        return QStringLiteral("01");
    // A one-character code has no complete last level, so no next code can be formed from it.
    if (highestSibling.size() < 2)
        return QString();
    // Worked example: for "0309" the last level is "09", so f = 0 and e = 9 and the result is
    // "0a". For "0z", e is the last index, so the result carries to "10". For "zz" nothing is left
    // and the result is empty.
    const qsizetype f = alphabet.indexOf(highestSibling.at(highestSibling.size() - 2));
    const qsizetype e = alphabet.indexOf(highestSibling.at(highestSibling.size() - 1));
    // indexOf gives -1 for any character outside the alphabet, an uppercase letter for instance.
    if (f < 0 || e < 0)
        return QString();
    const qsizetype last = alphabet.size() - 1;
    if (e < last)
        return QString(alphabet.at(f)) + alphabet.at(e + 1);
    if (f < last)
        return QString(alphabet.at(f + 1)) + alphabet.at(0);
    return QString();
}

QString AddCategoryNode(const QString &table, const QString &valueList, const QString &duplicateCondition,
                        const QString &keyColumn, int parentId) {
    QString levelCode;
    try {
        QString prefix;
        QString highest;
        // Top-level categories carry parentid -1 and bare two-character codes, so the prefix stays
        // empty.
        if (parentId == -1) {
            highest = readValue(QStringLiteral("select max(levelcode) as mLV from ") + table +
                                    QStringLiteral(" where parentid=-1"),
                                "mLV");
        } else {
            prefix = readValue(QStringLiteral("select levelcode from ") + table + QStringLiteral(" where ") +
                                   keyColumn + u'=' + QString::number(parentId),
                               "levelcode");
            // Each '_' matches one character, so the prefix plus exactly two characters selects
            // direct children only, not deeper descendants. If the parent row is gone the prefix
            // is empty, and the parent check further down then refuses.
            highest = readValue(QStringLiteral("select max(levelcode) as mLV from ") + table +
                                    QStringLiteral(" where levelcode like '") + QuoteSql(prefix) +
                                    QStringLiteral("__'"),
                                "mLV");
        }
        // Worked example: for a parent "03" whose highest child is "0309", next is "0a" and
        // levelCode becomes "030a".
        const QString next = NextLevelCode(highest);
        if (next.isEmpty())
            return NodeOverflowMessage;
        levelCode = prefix + next;

        // The caller supplies duplicateCondition as a ready where fragment; a count of one or more
        // refuses the save.
        if (readValue(QStringLiteral("select count(") + keyColumn + QStringLiteral(") as iCnt from ") +
                          table + QStringLiteral(" where ") + duplicateCondition,
                      "iCnt")
                .toInt() >= 1)
            return QStringLiteral("编号重复，请重新输入！");
        // This check runs only for real parent ids, since the parent may have been deleted after
        // the tree was loaded.
        if (parentId > 0 &&
            readValue(QStringLiteral("select count(") + keyColumn + QStringLiteral(") as iCnt from ") +
                          table + QStringLiteral(" where ") + keyColumn + u'=' + QString::number(parentId),
                      "iCnt")
                    .toInt() == 0)
            return QStringLiteral("您所选择的隶属于(父项)已被其他用户删除，请重新选择！");
    } catch (const std::exception &error) {
        // A throw inside readValue skips that function's own close, so the shared query is closed
        // here before the message is built.
        ShareDM1->ShareQuery1.close();
        return FailureMessage(QStringLiteral("保存失败！"), error);
    }
    // The insert sits outside the try. A key of zero means failure, and LastStatementFailure
    // supplies the reason.
    const int key =
        InsertRow(table, QStringLiteral("name,namecode,tablecode,parentid,levelcode,") + keyColumn,
                  valueList + QStringLiteral(",'") + QuoteSql(levelCode) + u'\'');
    return key != 0 ? QString() : FailureMessage(QStringLiteral("保存失败！"), LastStatementFailure());
}
