/*
 * Describes the optional text conditions of the two receipt reports and turns the panel's state
 * into the Jet SQL appended to their statements. ReportFilterFields gives the fields in panel
 * order. ReportCondition pairs the state's entries with those fields by position.
 */
#include "queries/ReportFilter.h"

#include "data/DateText.h"
#include "data/StatementRoutines.h"

QList<ReportFilterField> ReportFilterFields(ReportKind kind) {
    const bool detail = kind == ReportKind::Detail;
    QList<ReportFilterField> fields{
        {QStringLiteral("CheckBox4"), QStringLiteral("单据编号："), QStringLiteral("Edit2"),
         QStringLiteral("b.billcode")},
        {QStringLiteral("CheckBox5"), QStringLiteral("开单人："), QStringLiteral("BoxKDR"),
         QStringLiteral("b.opname"), StaffChoice::All},
        {QStringLiteral("CheckBox3"), QStringLiteral("交款单位："), QStringLiteral("Edit1"),
         QStringLiteral("b.companyname")},
    };
    // 联系人 goes in at position 3 for the detail list only. So the summary has eight fields and the
    // detail nine, and every later field shifts by one.
    if (detail)
        fields.append({QStringLiteral("CheckBox8"), QStringLiteral("联系人："), QStringLiteral("Edit5"),
                       QStringLiteral("b.linkman")});
    fields.append({
        {QStringLiteral("CheckBox6"), QStringLiteral("主管："), QStringLiteral("BoxZG"),
         QStringLiteral("b.zgname"), StaffChoice::Supervisors},
        {detail ? QStringLiteral("CheckBox11") : QStringLiteral("CheckBox9"), QStringLiteral("会计："),
         QStringLiteral("BoxKJ"), QStringLiteral("b.kjname"), StaffChoice::Accountants},
        {detail ? QStringLiteral("CheckBox12") : QStringLiteral("CheckBox10"), QStringLiteral("收款人："),
         QStringLiteral("BoxSKR"), QStringLiteral("b.skrname"), StaffChoice::Payees},
        {QStringLiteral("CheckBox2"), QStringLiteral("商品编号："), QStringLiteral("Edit3"),
         QStringLiteral("a.tablecode")},
        {QStringLiteral("CheckBox7"), QStringLiteral("商品名称："), QStringLiteral("Edit4"),
         QStringLiteral("a.name")},
    });
    return fields;
}

QString ReportCondition(ReportKind kind, const ReportFilterState &state) {
    QString condition;
    // Both date bounds are inclusive.
    if (state.dateRange)
        condition = QStringLiteral(" and b.billdate>=#") + DateText(state.from) +
                    QStringLiteral("# and b.billdate<=#") + DateText(state.to) + u'#';
    const QList<ReportFilterField> fields = ReportFilterFields(kind);
    // Entries pair with fields by index, up to the shorter of the two lists. Entry 3 means 联系人 in
    // the detail report but 主管 in the summary.
    for (qsizetype i = 0; i < fields.size() && i < state.entries.size(); ++i) {
        const ReportFilterState::Entry &entry = state.entries[i];
        if (!entry.ticked || entry.text.isEmpty())
            continue;
        // Example: in the detail report, entry 3 ticked with a text that QuoteSql leaves as abc
        // gives " and b.linkman like '%abc%'".
        condition += QStringLiteral(" and ") + fields[i].column + QStringLiteral(" like '%") +
                     QuoteSql(entry.text) + QStringLiteral("%'");
    }
    return condition;
}

QString OpeningReportCondition(const QDate &from, const QDate &to) {
    return QStringLiteral(" and billdate>=#") + DateText(from) + QStringLiteral("# and billdate<=#") +
           DateText(to) + u'#';
}
