/*
 * Sets up the shared window of the receipt reports: a tool bar, the filter panel in a scroll area
 * on the left, a splitter holding the list, and a status bar that follows the list. Both ways of
 * loading set Condition and then call LoadList(). The first show goes through FormShow(), using
 * the panel's opening condition over this month; the search button goes through
 * SpeedButton3Click(), using the panel's full condition. LoadList() calls the virtual fillList(),
 * which by default takes readRows(), shows them to rowsRead() and hands them to the model.
 * Subclasses replace any of these steps and read the shared Condition.
 */
#include "queries/ReportForm.h"

#include "data/Clock.h"
#include "queries/ReportFilterPanel.h"
#include "ui/FormToolButton.h"
#include "ui/ListExport.h"
#include "ui/Xt_myhint.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListView.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TReportForm::TReportForm(const QString &caption, ReportKind kind, const ListColumns &columns, QWidget *parent)
    : TChildForm(caption, parent) {
    SpeedButton2 = FormToolButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("导出"),
                                  QStyle::SP_DialogSaveButton);
    SpBtClose = FormToolButton(this, QStringLiteral("SpBtClose"), QStringLiteral("退出"),
                               QStyle::SP_DialogCloseButton);

    Filter = new ReportFilterPanel(kind, this);
    auto *filterArea = new QScrollArea(this);
    filterArea->setObjectName(QStringLiteral("ScrollBox1"));
    filterArea->setWidget(Filter);
    filterArea->setWidgetResizable(true);
    filterArea->setFrameShape(QFrame::NoFrame);
    filterArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width is the panel's size hint plus a vertical scroll bar and 4 px. Horizontal scrolling
    // is off, so a scroll bar that appears takes its room beside the panel rather than covering
    // the controls.
    filterArea->setFixedWidth(Filter->sizeHint().width() +
                              filterArea->verticalScrollBar()->sizeHint().width() + 4);

    ListView1 = new ListView(columns, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The first header click on a text column sorts it descending.
    ListView1->setFirstClick(ListSortRule::FirstClick::TextDescending);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    // The splitter starts with the list alone; a report can add widgets beside it.
    Splitter1->addWidget(ListView1);

    StatusBar1 = new ListStatusBar(false, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->follow(ListView1);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(SpeedButton2);
    bar->addWidget(SpBtClose);
    bar->addStretch();
    auto *body = new QHBoxLayout;
    body->setSpacing(8);
    body->addWidget(filterArea);
    body->addWidget(Splitter1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 0);
    layout->setSpacing(6);
    layout->addLayout(bar);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);

    connect(Filter, &ReportFilterPanel::searchRequested, this, &TReportForm::SpeedButton3Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TReportForm::SpeedButton2Click);
    connect(SpBtClose, &QToolButton::clicked, this, &TReportForm::close);
}

void TReportForm::showEvent(QShowEvent *event) {
    TChildForm::showEvent(event);
    // take() lets FormShow() run on the first show only; a later show keeps the period and the
    // list as they stand.
    if (m_firstShow.take(event)) {
        FormShow();
    }
}

void TReportForm::FormShow() {
    // The order matters: openingCondition() reads the dates that setThisMonth() has just set.
    Filter->fillStaffBoxes();
    Filter->setThisMonth(Clock::today());
    Condition = Filter->openingCondition();
    LoadList();
}

void TReportForm::SpeedButton3Click() {
    Condition = Filter->condition();
    LoadList();
}

void TReportForm::SpeedButton2Click() {
    ExportList(ListView1);
}

void TReportForm::LoadList() {
    ShowWaitBanner();
    fillList();
    const int count = ListView1->listModel()->rowCount();
    // count - 1 is the last row, which is the totals row when there are rows. With an empty list
    // the call gets -1.
    ListView1->widenToShow(count - 1); // the totals show every digit
    // Selects the first row, or clears the selection when the list is empty.
    ListView1->selectRow(count > 0 ? 0 : -1);
    HideWaitBanner();
}

void TReportForm::fillList() {
    // rowsRead() sees the rows before they are moved into the model.
    std::vector<ListRow> rows = readRows();
    rowsRead(rows);
    ListView1->listModel()->setRows(std::move(rows));
}

std::vector<ListRow> TReportForm::readRows() {
    // By default there are no rows, so the base form shows an empty list.
    return {};
}

void TReportForm::rowsRead(const std::vector<ListRow> &) {}
