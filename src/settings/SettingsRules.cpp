/*
 * Holds the allowed texts of the bill-numbering rule, forces settings and rule rows into those
 * values, and builds the UPDATE statements that store them. Text values are quoted with QuoteSql,
 * and ids are written as numbers.
 */
#include "settings/SettingsRules.h"

#include "data/StatementRoutines.h"

const QStringList CodeTypeTexts{QStringLiteral("年"),     QStringLiteral("年月"),   QStringLiteral("月年"),
                                QStringLiteral("年月日"), QStringLiteral("月日年"), QStringLiteral("自定义")};
// The first separator is the empty one, meaning no separator.
const QStringList SeparatorTexts{QString(), QStringLiteral("-"), QStringLiteral(".")};
const QStringList StartNoTexts{QStringLiteral("01"),      QStringLiteral("001"),    QStringLiteral("0001"),
                               QStringLiteral("00001"),   QStringLiteral("000001"), QStringLiteral("0000001"),
                               QStringLiteral("00000001")};

QString CorrectSettingValue(int accountSetId, const QString &remark, const QString &value) {
    // Cut to SettingValueLength first. On a yes/no setting, anything but "0" or "1" becomes "1".
    QString corrected = value.left(SettingValueLength);
    if (remark == YesNoRemark && corrected != u"0" && corrected != u"1")
        corrected = QStringLiteral("1");
    // The row-count setting must be a whole number from 1 to MaxReceiptRows; "0", "abc" or
    // anything above the maximum becomes "4".
    if (accountSetId == RowCountSettingId) {
        bool whole = false;
        const qlonglong rows = corrected.toLongLong(&whole);
        corrected = QString::number(whole && rows >= 1 && rows <= MaxReceiptRows ? rows : 4);
    }
    return corrected;
}

QString ToggledYesNo(const QString &value) {
    // "0" becomes "1"; any other value, even an invalid one, becomes "0".
    return value == u"0" ? QStringLiteral("1") : QStringLiteral("0");
}

void CorrectBillConfigRow(BillConfigRow &row) {
    BillRule &rule = row.rule;
    // An unknown code type falls back to 自定义 and an unknown start number to 0001. The mark is cut
    // to 8 characters and the separator to one.
    if (!CodeTypeTexts.contains(rule.codeType))
        rule.codeType = QStringLiteral("自定义");
    if (!StartNoTexts.contains(rule.startNo))
        rule.startNo = QStringLiteral("0001");
    rule.billMark = rule.billMark.left(8);
    rule.separator = rule.separator.left(1);
}

QString BillConfigExample(const BillRule &rule, const QDate &today) {
    // The example is the rule's prefix for today followed by the start number, cut to 50
    // characters.
    return (BillCodePrefix(rule, today) + rule.startNo).left(50);
}

QString SettingUpdateStatement(int accountSetId, const QString &value) {
    return QStringLiteral("update xt_accountset set cfgvalues='") + QuoteSql(value) +
           QStringLiteral("' where accountsetid=") + QString::number(accountSetId);
}

QString BillConfigUpdateStatement(const BillConfigRow &row) {
    const BillRule &rule = row.rule;
    // The two flags are written as the SQL literals true and false, and the stored example is the
    // row's, not one made afresh here.
    auto yesNo = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("update xt_billconfig set billmark='") + QuoteSql(rule.billMark) +
           QStringLiteral("',codetype='") + QuoteSql(rule.codeType) + QStringLiteral("',separator='") +
           QuoteSql(rule.separator) + QStringLiteral("',startno='") + QuoteSql(rule.startNo) +
           QStringLiteral("',notype=") + yesNo(rule.noType) + QStringLiteral(",dateseparator=") +
           yesNo(rule.dateSeparator) + QStringLiteral(",example='") + QuoteSql(row.example) +
           QStringLiteral("' where billconfigid=") + QString::number(row.billConfigId);
}
