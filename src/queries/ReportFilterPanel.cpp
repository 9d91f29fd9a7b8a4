/*
 * Builds the filter column of a receipt report in a two-column grid whose next free row is counted
 * by m_nextRow. The column holds a date-range check box with two date pickers, then one check box
 * and control per entry of ReportFilterFields(kind), a row for controls a report adds, and the
 * search button. m_checks and m_controls are appended in the order of ReportFilterFields(kind), so
 * a field's index there is its index in both lists; text(), fillStaffBoxes() and condition() all
 * depend on that. The search button, or Enter in the last control, emits searchRequested.
 * fillStaffBoxes() has to run before the staff boxes offer any names.
 */
#include "queries/ReportFilterPanel.h"

#include "receipts/ReceiptLookups.h"
#include "ui/EnterWalk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list behind StaffChoice::All: the name column of aa_staff in ascending order. Unlike the
// role lists in PickLists, its third part is left empty.
const PickList AllStaff{QStringLiteral("aa_staff"), QStringLiteral("name"), QString(),
                        QStringLiteral("name asc")};

// Returns null for StaffChoice::None, and for any value outside the listed cases. fillStaffBoxes()
// skips such a field, so its control gets no list.
const PickList *staffList(StaffChoice choice) {
    switch (choice) {
    case StaffChoice::All:
        return &AllStaff;
    case StaffChoice::Supervisors:
        return &PickLists::Supervisors;
    case StaffChoice::Accountants:
        return &PickLists::Accountants;
    case StaffChoice::Payees:
        return &PickLists::Payees;
    case StaffChoice::None:
        break;
    }
    return nullptr;
}

// Dates show as year-month-day, and a calendar pops up on click. The object name is set here so
// the pickers keep the names the rest of the code looks for.
QDateEdit *datePicker(QWidget *parent, const QString &name) {
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

ReportFilterPanel::ReportFilterPanel(ReportKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_grid(new QGridLayout(this)) {
    setObjectName(QStringLiteral("PanelFilter"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(6);

    CheckBox1 = new QCheckBox(QStringLiteral("开单日期："), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Checked by default, so the date range is part of the condition unless the user clears it.
    CheckBox1->setChecked(true);
    DateTimePicker1 = datePicker(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = datePicker(this, QStringLiteral("DateTimePicker2"));
    m_grid->addWidget(CheckBox1, m_nextRow, 0);
    // The row counter advances only on a row's second widget, so both widgets share a row. The
    // dates take rows 0 and 1, and the first field starts on row 2.
    m_grid->addWidget(DateTimePicker1, m_nextRow++, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("至"), this), m_nextRow, 0, Qt::AlignRight);
    m_grid->addWidget(DateTimePicker2, m_nextRow++, 1);

    // The Enter walk holds the date pickers and each field's control, but no check box.
    QList<QWidget *> walk{DateTimePicker1, DateTimePicker2};
    for (const ReportFilterField &field : ReportFilterFields(kind)) {
        auto *check = new QCheckBox(field.caption, this);
        check->setObjectName(field.checkBox);
        QWidget *control = nullptr;
        // StaffChoice::None gets a plain line edit. Any other choice gets an editable combo box
        // with NoInsert: typed text stays out of the item list but is still read through
        // currentText().
        if (field.staff == StaffChoice::None) {
            control = new QLineEdit(this);
        } else {
            auto *box = new QComboBox(this);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            control = box;
        }
        control->setObjectName(field.control);
        control->setMinimumWidth(120);
        // Both lists grow together here, one entry per field, so checkBox(i), control(i) and
        // text(i) refer to the same field.
        m_checks.append(check);
        m_controls.append(control);
        walk.append(control);
        m_grid->addWidget(check, m_nextRow, 0);
        m_grid->addWidget(control, m_nextRow++, 1);
    }

    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("查询"));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton3->setMinimumWidth(90);
    // m_extra spans both grid columns just above the search button and starts empty;
    // addAboveSearch() fills it. The row stretch after the button keeps every row packed at the
    // top.
    m_extra = new QVBoxLayout;
    m_extra->setContentsMargins(0, 4, 0, 4);
    m_grid->addLayout(m_extra, m_nextRow++, 0, 1, 2);
    m_grid->addWidget(SpeedButton3, m_nextRow++, 1, Qt::AlignRight);
    m_grid->setRowStretch(m_nextRow, 1);
    connect(SpeedButton3, &QToolButton::clicked, this, &ReportFilterPanel::searchRequested);

    // Enter walks the fields; Enter in the last one searches.
    auto *enter = new EnterWalk(walk, this);
    // With no fields, walk.last() is DateTimePicker2, so Enter there starts the search.
    enter->setStep(walk.last(), [this] {
        SpeedButton3->click();
        return true;
    });
}

// QList::value() returns null for an index out of range. Both casts then fail, and the result is
// an empty string.
QString ReportFilterPanel::text(int field) const {
    QWidget *control = m_controls.value(field);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->currentText();
    return QString();
}

void ReportFilterPanel::addAboveSearch(QWidget *widget) {
    m_extra->addWidget(widget);
}

// Reads ReportFilterFields(m_kind) again, so index i matches the control built for the same field.
// The index is cleared, and then the edit text, so a filled box starts blank rather than on its
// first name.
void ReportFilterPanel::fillStaffBoxes() {
    const QList<ReportFilterField> fields = ReportFilterFields(m_kind);
    for (int i = 0; i < fields.size(); ++i) {
        const PickList *list = staffList(fields[i].staff);
        auto *box = qobject_cast<QComboBox *>(m_controls.value(i));
        if (!list || !box)
            continue;
        box->clear();
        for (const QStringList &row : ReadPickList(*list))
            box->addItem(row.value(0));
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

// Today the 17th gives the range from the 1st of the same month to the 17th.
void ReportFilterPanel::setThisMonth(const QDate &today) {
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
}

// The dates are passed even when CheckBox1 is unchecked; the dateRange flag carries that choice to
// ReportCondition(). Each entry pairs a field's check state with its text, by the same index.
QString ReportFilterPanel::condition() const {
    ReportFilterState state;
    state.dateRange = CheckBox1->isChecked();
    state.from = DateTimePicker1->date();
    state.to = DateTimePicker2->date();
    for (int i = 0; i < m_checks.size(); ++i)
        state.entries.append({m_checks[i]->isChecked(), text(i)});
    return ReportCondition(m_kind, state);
}

// Uses only the two dates: CheckBox1 and every field are ignored here.
QString ReportFilterPanel::openingCondition() const {
    return OpeningReportCondition(DateTimePicker1->date(), DateTimePicker2->date());
}
