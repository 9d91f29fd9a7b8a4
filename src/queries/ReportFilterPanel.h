#pragma once

#include "queries/ReportFilter.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The filter panel of the receipt reports: "开单日期：" with its two dates, the text conditions
// of ReportFilterFields() (line edits and staff boxes, each behind its check box) and "查询".
// A report may put controls of its own above "查询" (the summary its "汇总类型").
class ReportFilterPanel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportFilterPanel)

public:
    ReportFilterPanel(ReportKind kind, QWidget *parent = nullptr);

    QCheckBox *CheckBox1;       // 开单日期：
    QDateEdit *DateTimePicker1; // from
    QDateEdit *DateTimePicker2; // to
    QToolButton *SpeedButton3;  // 查询

    // The check box and the control of field i of ReportFilterFields(), and the control's text.
    QCheckBox *checkBox(int field) const { return m_checks.value(field); }
    QWidget *control(int field) const { return m_controls.value(field); }
    QString text(int field) const;

    void addAboveSearch(QWidget *widget);

    // Fills the staff boxes from aa_staff (everyone, or those whose type names the role).
    void fillStaffBoxes();
    // From the first day of today's month to today.
    void setThisMonth(const QDate &today);
    // The condition of the panel as it stands ("查询").
    QString condition() const;
    // The condition a report opens with, over the panel's period.
    QString openingCondition() const;

signals:
    void searchRequested();

private:
    ReportKind m_kind;
    QList<QCheckBox *> m_checks;
    QList<QWidget *> m_controls;
    QGridLayout *m_grid;
    QVBoxLayout *m_extra;
    int m_nextRow = 0;
};
