/*
 * Drives the summary and detail report windows for tests through controls found by objectName.
 * Date and tick setters change the widgets directly. filter() finds the control paired with a
 * check box in ReportFilterFields, choosing the detail or summary table by whether the form is a
 * TForm_SS_Detail1. Summary type indexes map to RadioButton names offset by one. condition() reads
 * TReportForm's Condition, and the chart helpers look inside the SummaryChart widget.
 */
#include "ReportPage.h"

#include "GuiFixture.h"
#include "PageControl.h"

#include "queries/ReportForm.h"
#include "queries/Ss_detail1.h"
#include "queries/SummaryChart.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListView.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

ReportPage::ReportPage(QWidget *form)
    : m_form(form) {}

bool ReportPage::dateTicked() const {
    return PageControl<QCheckBox>(m_form, QStringLiteral("CheckBox1"))->isChecked();
}

void ReportPage::setDateTicked(bool ticked) const {
    PageControl<QCheckBox>(m_form, QStringLiteral("CheckBox1"))->setChecked(ticked);
}

QDate ReportPage::from() const {
    return PageControl<QDateEdit>(m_form, QStringLiteral("DateTimePicker1"))->date();
}

QDate ReportPage::to() const {
    return PageControl<QDateEdit>(m_form, QStringLiteral("DateTimePicker2"))->date();
}

void ReportPage::setFrom(const QDate &date) const {
    PageControl<QDateEdit>(m_form, QStringLiteral("DateTimePicker1"))->setDate(date);
}

void ReportPage::setTo(const QDate &date) const {
    PageControl<QDateEdit>(m_form, QStringLiteral("DateTimePicker2"))->setDate(date);
}

// Ticks the box first, then fills the control beside it. Any form that is not a TForm_SS_Detail1
// uses the summary table. The loop does not stop at a match, so if two entries named the same box
// the last would win. QVERIFY fails the test when no entry names the box. A control that is not a
// QLineEdit is treated as a combo box, and the text goes into its edit field.
void ReportPage::filter(const QString &checkBox, const QString &text) const {
    PageControl<QCheckBox>(m_form, checkBox)->setChecked(true);
    // The control beside the box: an edit or a staff box.
    const ReportKind kind =
        qobject_cast<TForm_SS_Detail1 *>(m_form) ? ReportKind::Detail : ReportKind::Summary;
    QWidget *beside = nullptr;
    for (const ReportFilterField &field : ReportFilterFields(kind))
        if (field.checkBox == checkBox)
            beside = PageControl(m_form, field.control);
    QVERIFY(beside);
    if (auto *edit = qobject_cast<QLineEdit *>(beside))
        edit->setText(text);
    else
        qobject_cast<QComboBox *>(beside)->setEditText(text);
}

void ReportPage::untick(const QString &checkBox) const {
    PageControl<QCheckBox>(m_form, checkBox)->setChecked(false);
}

// Uses GuiFixture::find, so an absent box answers false without failing the test.
bool ReportPage::hasCondition(const QString &checkBox) const {
    return GuiFixture::find<QCheckBox>(m_form, checkBox) != nullptr;
}

// The guard covers a missing box: the failure is recorded and the list comes back empty.
QStringList ReportPage::staffNames(const QString &box) const {
    QStringList names;
    if (auto *staff = PageControl<QComboBox>(m_form, box))
        for (int i = 0; i < staff->count(); ++i)
            names << staff->itemText(i);
    return names;
}

// Names count from 1, so index 0 clicks RadioButton1 and index 4 clicks RadioButton5.
void ReportPage::chooseSummaryType(int index) const {
    PageControl<QAbstractButton>(m_form, QStringLiteral("RadioButton%1").arg(index + 1))->click();
}

bool ReportPage::summaryTypeChosen(int index) const {
    return PageControl<QAbstractButton>(m_form, QStringLiteral("RadioButton%1").arg(index + 1))->isChecked();
}

void ReportPage::search() const {
    PageControl<QAbstractButton>(m_form, QStringLiteral("SpeedButton3"))->click();
}

QString ReportPage::condition() const {
    auto *report = qobject_cast<TReportForm *>(m_form);
    return report ? report->Condition : QString();
}

ListPart ReportPage::list() const {
    return ListPart(PageControl<ListView>(m_form, QStringLiteral("ListView1")));
}

QString ReportPage::status(int panel) const {
    return PageControl<ListStatusBar>(m_form, QStringLiteral("StatusBar1"))->panelText(panel);
}

void ReportPage::exportList() const {
    PageControl<QAbstractButton>(m_form, QStringLiteral("SpeedButton2"))->click();
}

// "N1" is a QAction found under the form; triggering it runs the command without opening the
// pop-up menu.
void ReportPage::refresh() const {
    if (auto *refresh = PageControl<QAction>(m_form, QStringLiteral("N1")))
        refresh->trigger();
}

SummaryChart *ReportPage::chart() const {
    return PageControl<SummaryChart>(m_form, QStringLiteral("Chart1"));
}

// Looked up under the chart widget, not the form.
QToolButton *ReportPage::chartSaveButton() const {
    return PageControl<QToolButton>(chart(), QStringLiteral("SpeedButton1"));
}

QAction *ReportPage::chartSaveAction() const {
    return PageControl<QAction>(chart(), QStringLiteral("SaveAction"));
}
