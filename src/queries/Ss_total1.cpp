/*
 * Adds the "汇总类型" radio buttons and the chart to the report form, and ties each query to one
 * summary type. readRows stores the checked type in m_loaded, sets the list's columns to match it
 * and reads the rows. rowsRead then uses m_loaded, not the radio buttons, to build the chart's
 * title and bars. So the list, the columns and the chart all describe the same type, even if
 * another button is checked before the rows arrive.
 */
#include "queries/Ss_total1.h"

#include "queries/ReportFilterPanel.h"
#include "queries/ReportRows.h"
#include "queries/SummaryBars.h"
#include "queries/SummaryChart.h"
#include "ui/list/ListView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSplitter>

#include <algorithm>

TForm_SS_Total1::TForm_SS_Total1(QWidget *parent)
    : TReportForm(Caption, ReportKind::Summary, SummaryColumns(SummaryType::Goods), parent) {
    setObjectName(QStringLiteral("Form_SS_Total1"));

    RadioGroup1 = new QGroupBox(QStringLiteral("汇总类型"), Filter);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *grid = new QGridLayout(RadioGroup1);
    grid->setContentsMargins(6, 4, 6, 4);
    m_types = new QButtonGroup(this);
    for (int i = 0; i < SummaryTypeTexts.size(); ++i) {
        auto *button = new QRadioButton(SummaryTypeTexts.at(i), RadioGroup1);
        button->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_types->addButton(button, i);
        // Two buttons per grid row: index i goes to row i / 2, column i % 2, so index 2 sits at
        // row 1, column 0.
        grid->addWidget(button, i / 2, i % 2);
    }
    // With the first button checked from the start, checkedId() returns a real type rather than -1
    // at the first query.
    m_types->button(0)->setChecked(true);
    Filter->addAboveSearch(RadioGroup1);

    Chart1 = new SummaryChart(this);
    Splitter1->addWidget(Chart1);
    // The list and the chart share the splitter's extra width 3 to 2.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
}

int TForm_SS_Total1::itemIndex() const {
    return m_types->checkedId();
}

void TForm_SS_Total1::setItemIndex(int index) {
    // An index with no button leaves the current choice as it is.
    if (QAbstractButton *button = m_types->button(index))
        button->setChecked(true);
}

std::vector<ListRow> TForm_SS_Total1::readRows() {
    // checkedId() gives -1 when no button is checked; std::max turns that into type 0.
    m_loaded = static_cast<SummaryType>(std::max(0, itemIndex()));
    ListView1->setColumns(SummaryColumns(m_loaded));
    return ReadSummaryRows(m_loaded, Condition);
}

void TForm_SS_Total1::rowsRead(const std::vector<ListRow> &rows) {
    // The rows were read with the condition the panel shows now, so its period is theirs.
    const bool dated = Filter->CheckBox1->isChecked();
    Chart1->setBars(SummaryChartTitle(m_loaded, dated ? Filter->DateTimePicker1->date() : QDate(),
                                      dated ? Filter->DateTimePicker2->date() : QDate()),
                    SummaryBars(m_loaded, rows));
}
