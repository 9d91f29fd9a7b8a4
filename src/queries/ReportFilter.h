#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The conditions of the receipt reports ("单据汇总", "单据明细"): a date range and a row of
// optional text conditions on the receipt (alias b) and its lines (alias a), each switched on
// by its check box. Every text is Jet SQL; user text goes in only through QuoteSql.

// Which staff members a staff box offers.
enum class StaffChoice { None, All, Supervisors, Accountants, Payees };

// One text condition of the panel: its check box and control (by their names), the caption
// of the check box, the column it searches, and, for a staff box, the staff it offers.
struct ReportFilterField {
    QString checkBox;
    QString caption;
    QString control;
    QString column; // with its alias: "b.companyname", "a.tablecode"
    StaffChoice staff = StaffChoice::None;
};

// The text conditions of a report in the panel's order. The detail list adds "联系人：" and
// names the 会计 and 收款人 boxes differently.
enum class ReportKind { Summary, Detail };
QList<ReportFilterField> ReportFilterFields(ReportKind kind);

// What the panel holds when "查询" is pressed: the date range and, per field of
// ReportFilterFields() in order, whether it is ticked and its text.
struct ReportFilterState {
    bool dateRange = true;
    QDate from;
    QDate to;
    struct Entry {
        bool ticked = false;
        QString text;
    };
    QList<Entry> entries;
};

// " and b.billdate>=#from# and b.billdate<=#to#" when the date range is ticked, then
// " and column like '%t%'" for every ticked field with a text, t being the text after
// QuoteSql. Nothing for a field that is ticked but empty.
QString ReportCondition(ReportKind kind, const ReportFilterState &state);

// The condition a report opens with: " and billdate>=#from# and billdate<=#to#" (the column
// name alone: only the receipt has it).
QString OpeningReportCondition(const QDate &from, const QDate &to);
