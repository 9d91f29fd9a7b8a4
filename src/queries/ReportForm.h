#pragma once

#include "queries/ReportFilter.h"
#include "ui/ChildForm.h"
#include "ui/FirstShow.h"
#include "ui/list/ListColumn.h"
#include "ui/list/ListModel.h"

#include <vector>

class ListStatusBar;
class ListView;
class QSplitter;
class QToolButton;
class ReportFilterPanel;

// What the receipt reports share: the tool bar with "导出" and "退出", the filter panel on the
// left, the list (with the totals row last) and its status panels "总记录：" and "当前行：".
// The list sorts on header clicks, the first click on a text column descending. On its first
// showing the form fills the staff boxes, sets the period to this month so far and loads with
// the opening condition; "查询" loads with the panel's condition.
class TReportForm : public TChildForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TReportForm)

public:
    TReportForm(const QString &caption, ReportKind kind, const ListColumns &columns, QWidget *parent);

    // The condition of the current list, joined after "where 1=1 ".
    QString Condition;

public slots:
    void FormShow();
    void SpeedButton3Click();
    void SpeedButton2Click();
    // Reads the list again with the current condition.
    void LoadList();

protected:
    QToolButton *SpeedButton2; // 导出
    QToolButton *SpBtClose;    // 退出
    ReportFilterPanel *Filter;
    QSplitter *Splitter1; // the list, and what a report shows beside it
    ListView *ListView1;
    ListStatusBar *StatusBar1;

    void showEvent(QShowEvent *event) override;
    // Fills the list for the current condition; by default with readRows(), after rowsRead().
    virtual void fillList();
    // The rows of the report for the current condition, the totals row last (none here).
    virtual std::vector<ListRow> readRows();
    // Called with the rows just read, before the list shows them.
    virtual void rowsRead(const std::vector<ListRow> &rows);

private:
    FirstShow m_firstShow;
};
