#pragma once

#include "data/BillNumbering.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The value rules of the function settings and the numbering rules: what a row becomes
// before it is written. Nothing here touches a widget.

// The remark of every yes/no setting.
inline const QString YesNoRemark = QStringLiteral("1---是   0---否");
// The function setting with the line count of a receipt.
inline constexpr int RowCountSettingId = 2;
inline constexpr int MaxReceiptRows = 2000;
inline constexpr int SettingValueLength = 200;

// A function setting's value as it will be stored: a yes/no setting other than "0" or "1"
// becomes "1"; the line count becomes the decimal form of a whole number from 1 to 2000 and
// "4" otherwise; any value is cut to 200 characters.
QString CorrectSettingValue(int accountSetId, const QString &remark, const QString &value);
// The value a double click gives a yes/no setting: "0" becomes "1", anything else "0".
QString ToggledYesNo(const QString &value);

// The pick lists of the numbering grid.
extern const QStringList CodeTypeTexts;  // 年 … 自定义
extern const QStringList SeparatorTexts; // empty, "-", "."
extern const QStringList StartNoTexts;   // 01 … 00000001

// One row of xt_billconfig as the numbering grid edits it.
struct BillConfigRow {
    int billConfigId = 0;
    QString billType;
    BillRule rule;
    QString example;
};

// The row as it will be stored: an unknown numbering method becomes "自定义", an unknown
// start number "0001"; the letters are cut to 8 characters and the separator to one.
void CorrectBillConfigRow(BillConfigRow &row);
// The example of a corrected row: the rule's shape on that day, letters + separator (+ date
// part + separator) + start number. It shows what the rule writes, never which number comes
// next, so it does not depend on the codes the table holds.
QString BillConfigExample(const BillRule &rule, const QDate &today);

// The statements that write one row back, inside the window's transaction.
QString SettingUpdateStatement(int accountSetId, const QString &value);
QString BillConfigUpdateStatement(const BillConfigRow &row);
