#pragma once

#include "ListPart.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QAction;
class QToolButton;
class QWidget;
class SummaryChart;

// A receipt report window ("单据汇总", "单据明细") as an operator works it: the filter panel
// (the period, the text conditions by their check box, the summary type), "查询", the list and
// its status panels, "导出", and the summary's chart. Every control is found by its objectName;
// a missing control fails the test.
class ReportPage {
public:
    explicit ReportPage(QWidget *form);

    QWidget *form() const { return m_form; }

    // "开单日期：", its box and its two dates.
    bool dateTicked() const;
    void setDateTicked(bool ticked) const;
    QDate from() const;
    QDate to() const;
    void setFrom(const QDate &date) const;
    void setTo(const QDate &date) const;
    // Ticks a text condition's box and puts text into the control beside it.
    void filter(const QString &checkBox, const QString &text) const;
    void untick(const QString &checkBox) const;
    // Whether the panel has the condition of this check box.
    bool hasCondition(const QString &checkBox) const;
    // The names a staff box offers.
    QStringList staffNames(const QString &box) const;
    // "汇总类型": a click on the type at index (0 商品汇总 … 4 收款人汇总), and which is chosen.
    void chooseSummaryType(int index) const;
    bool summaryTypeChosen(int index) const;
    // "查询".
    void search() const;
    // The condition the list was read with.
    QString condition() const;

    ListPart list() const;
    // A status panel's text: 0 总记录, 1 当前行.
    QString status(int panel) const;
    // "导出".
    void exportList() const;
    // "刷新" of the detail list's pop-up menu.
    void refresh() const;

    // The summary's chart, its "保存为图片" button and command.
    SummaryChart *chart() const;
    QToolButton *chartSaveButton() const;
    QAction *chartSaveAction() const;

private:
    QWidget *m_form;
};
