// The receipt summary and detail windows on the real main window, driven by objectName.
#include "GuiFixture.h"
#include "MainPage.h"
#include "ReportPage.h"
#include "ReportReceipts.h"

#include "app/Main.h"
#include "data/Clock.h"
#include "data/NumberText.h"
#include "queries/ReportFilterPanel.h"
#include "queries/Ss_detail1.h"
#include "queries/Ss_total1.h"
#include "queries/SummaryChart.h"
#include "queries/SummaryChartLayout.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Mid-March, so the month's opening range is 2024-03-01 to 2024-03-15 and receipt 4 of February
// falls outside it.
const QDate Today(2024, 3, 15);

} // namespace

// Every test builds a fresh GuiFixture and data set in init, and reaches the forms on the real
// main window through its commands.
class ReportFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void summaryOpensOnThisMonthsGoods();
    void summaryTypeTakesEffectAtSearch();
    void emptyPeriodShowsNoTotalsRow();
    void untickingTheDateSummarisesEverything();
    void quoteInAFilterText();
    void sortingStartsDescendingOnText();
    void chartFollowsTheListsTopRows();
    void chartSavesAPicture();
    void chartTitleNamesKindAndPeriod();
    void chartKeepsNamedBarsReadable_data();
    void chartKeepsNamedBarsReadable();
    void exportWritesTheTotalsRow();
    void totalsRowShowsEveryDigit_data();
    void totalsRowShowsEveryDigit();
    void detailListsLinesInReceiptOrder();
    void detailContactAndRefresh();
    void bothCommandsOpenOneTabEach();

private:
    // Runs a report command; the page's form is null unless the command opened a Form.
    template <typename Form> ReportPage open(Command id);
    std::unique_ptr<GuiFixture> m_fx;
};

void ReportFormTest::init() {
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    m_fx = std::make_unique<GuiFixture>();
    // Staff 90's type is 主管 only; staff 91 holds two roles in one comma-separated type, and the
    // summary's 收款人 box lists it.
    TestAppDir::exec("insert into aa_staff(staffid,tablecode,name,type)values(90,'Y90','张主管','主管')");
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,type)values(91,'Y91','李会计','会计,收款人')");
    // The catalogue names differ from the names on the receipt lines (复印纸), and the summary shows
    // A4复印纸, the catalogue's.
    AddCatalogueGoods(1, "G01", "A4复印纸", "70g", "包");
    AddCatalogueGoods(2, "G02", "中性笔", "0.5mm", "支");
    // Receipt 1's lines give G02 10 for 15 and G01 3 for 50.5; with receipt 2's G01 1 for 25 and
    // receipt 3's G02 4 for 6 the month comes to G01 4 for 75.5, G02 14 for 21, and 18 for 96.5 in
    // all. Receipt 4 counts only when the date is unticked.
    AddReportReceipt({1,
                      "2024-03-01",
                      "东方文具",
                      "张主管",
                      "李会计",
                      "李会计",
                      {{"G02", "中性笔", 10, 15}, {"G01", "复印纸", 2, 50}, {"G01", "复印纸", 1, 0.5}},
                      "赵先生"});
    AddReportReceipt({2, "2024-03-14", "东方文具", "张主管", "", "", {{"G01", "复印纸", 1, 25}}});
    AddReportReceipt({3, "2024-03-15", "O'Brien商行", "", "李会计", "", {{"G02", "中性笔", 4, 6}}});
    AddReportReceipt({4, "2024-02-20", "西湖书店", "", "", "", {{"G01", "复印纸", 10, 250}}});
}

void ReportFormTest::cleanup() {
    m_fx.reset();
}

template <typename Form> ReportPage ReportFormTest::open(Command id) {
    TForm_Main *main = m_fx->mainWindow();
    // Activating the main window first makes the command open its tab there; the active child is
    // then the new form, or null if it is another type.
    QApplication::setActiveWindow(main);
    MainPage(main).run(id);
    auto *form = qobject_cast<Form *>(main->activeChild());
    const ReportPage report(form);
    // The model tester is a child of the form, so it checks the list's model for the form's whole
    // life and reports any breach as a test failure.
    if (form)
        new QAbstractItemModelTester(report.list().model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, form);
    return report;
}

void ReportFormTest::summaryOpensOnThisMonthsGoods() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    QVERIFY(report.form());
    QCOMPARE(report.form()->windowTitle(), QString("单据汇总"));
    QCOMPARE(report.from(), QDate(2024, 3, 1));
    QCOMPARE(report.to(), Today);
    QVERIFY(report.dateTicked());
    QVERIFY(report.summaryTypeChosen(0));
    QCOMPARE(report.condition(), QString(" and billdate>=#2024-03-01# and billdate<=#2024-03-15#"));
    const ListPart list = report.list();
    // The totals row has "-" in text columns; its sums are 4+14=18 and 75.5+21=96.5.
    QCOMPARE(list.rows(), QString("G01,A4复印纸,70g,包,4,75.5;G02,中性笔,0.5mm,支,14,21;-,-,-,-,18,96.5"));
    QCOMPARE(list.heading(0), QString("商品编号"));
    QCOMPARE(list.columnWidth(1), 120);
    QCOMPARE(list.currentRow(), 0);
    // The count of three includes the totals row; the current row is shown from 1.
    QCOMPARE(report.status(0), QString("总记录：3"));
    QCOMPARE(report.status(1), QString("当前行：1"));
    // The staff boxes: everyone for 开单人, the role for the others.
    const QStringList zg = report.staffNames("BoxZG");
    // Only staff 90 has the 主管 role.
    QCOMPARE(zg.size(), 1);
    QCOMPARE(zg.value(0), QString("张主管"));
    QCOMPARE(report.staffNames("BoxSKR").value(0), QString("李会计"));
    // 开单人 lists all staff, so it holds more names than a single role box.
    QVERIFY(report.staffNames("BoxKDR").size() >= 3);
    QVERIFY(report.hasCondition("CheckBox10"));
    QVERIFY(!report.hasCondition("CheckBox8"));
    QVERIFY(report.form()->minimumWidth() >= 835 && report.form()->minimumHeight() >= 500);
}

void ReportFormTest::summaryTypeTakesEffectAtSearch() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    const ListPart list = report.list();
    report.chooseSummaryType(1);     // 单位汇总
    // The list keeps the goods layout of six columns until search is run.
    QCOMPARE(list.columnCount(), 6); // not yet
    report.search();
    // Two receipts of one paying party: one row with their sums.
    QCOMPARE(list.rows(), QString("O'Brien商行,4,6;东方文具,14,90.5;-,18,96.5"));
    // 东方文具's receipts 1 and 2 give 13+1=14 and 65.5+25=90.5; each row also keeps its party name in
    // hidden data, the totals row none.
    QCOMPARE(list.heading(0), QString("交款单位"));
    QCOMPARE(list.hidden(1, 0), QString("东方文具"));
    QCOMPARE(list.hidden(2, 0), QString());
    report.chooseSummaryType(4); // 收款人汇总
    report.search();
    // The row with an empty name is receipts 2 and 3, which have no payee: 1+4=5 and 25+6=31; 李会计
    // is receipt 1 alone, 13 for 65.5.
    QCOMPARE(list.rows(), QString(",5,31;李会计,13,65.5;-,18,96.5"));
    QCOMPARE(list.heading(0), QString("收款人"));
}

void ReportFormTest::emptyPeriodShowsNoTotalsRow() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    report.setFrom(QDate(2023, 1, 1));
    report.setTo(QDate(2023, 12, 31));
    report.search();
    // No receipts in 2023 gives no rows at all, not a totals row of zeros, and the status shows 0
    // for both the count and the current row.
    QCOMPARE(report.list().rowCount(), 0);
    QCOMPARE(report.status(0), QString("总记录：0"));
    QCOMPARE(report.status(1), QString("当前行：0"));
    QVERIFY(report.chart()->bars().isEmpty());
    // Nothing of the month's bars stays: the chart looks like a new one under the same title.
    SummaryChart fresh;
    fresh.resize(report.chart()->size());
    fresh.setBars(report.chart()->title(), {});
    // Comparing pictures rather than bar lists catches anything still painted from the previous
    // period.
    QCOMPARE(report.chart()->picture(), fresh.picture());
    // An end before the start is an empty period too, not an error.
    report.setFrom(Today);
    report.setTo(QDate(2024, 3, 1));
    report.search();
    // From 2024-03-15 back to 2024-03-01 finds nothing, and no message is shown.
    QCOMPARE(report.list().rowCount(), 0);
    QVERIFY(m_fx->ui.texts().isEmpty());
}

void ReportFormTest::untickingTheDateSummarisesEverything() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    report.setDateTicked(false);
    report.search();
    // With the date unticked the condition is empty and receipt 4's G01 10 for 250 joins: 4+10=14
    // and 75.5+250=325.5, in all 28 for 346.5.
    QCOMPARE(report.condition(), QString());
    QCOMPARE(report.list().rows(),
             QString("G01,A4复印纸,70g,包,14,325.5;G02,中性笔,0.5mm,支,14,21;-,-,-,-,28,346.5"));
    // A ticked box with nothing in it adds nothing.
    report.filter("CheckBox4", QString());
    report.search();
    QCOMPARE(report.condition(), QString());
}

void ReportFormTest::quoteInAFilterText() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    report.filter("CheckBox3", "O'Brien");
    report.chooseSummaryType(1);
    report.search();
    // The quote in O'Brien does not break the party filter; only receipt 3 matches, 4 for 6.
    QCOMPARE(report.list().rows(), QString("O'Brien商行,4,6;-,4,6"));
    // The staff box takes typed text as well.
    report.filter("CheckBox9", "李会");
    report.untick("CheckBox3");
    report.search();
    // With the party filter dropped, 李会 matches receipts 1 and 3: 东方文具 13 for 65.5 (receipt 2 has
    // no 李会计) and O'Brien 4 for 6, in all 17 for 71.5.
    QCOMPARE(report.list().rows(), QString("O'Brien商行,4,6;东方文具,13,65.5;-,17,71.5"));
    // Neither search showed a message.
    QVERIFY(m_fx->ui.texts().isEmpty());
}

// The first click on a text column sorts it Z to A, the next A to Z; the totals row sorts with
// the others. A numeric column sorts from the smallest number on the click after.
void ReportFormTest::sortingStartsDescendingOnText() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    report.list().sortBy(0);
    // Sorting text descending puts the totals row "-" last; ascending puts it first.
    QCOMPARE(report.list().column(0), QString("G02,G01,-"));
    report.list().sortBy(0);
    QCOMPARE(report.list().column(0), QString("-,G01,G02"));
    report.list().sortBy(5);
    // The amount column goes up 21, 75.5, 96.5, the totals row last as the largest.
    QCOMPARE(report.list().column(5), QString("21,75.5,96.5"));
}

void ReportFormTest::chartFollowsTheListsTopRows() {
    // Twelve paying parties in one day: the ten largest, then 其他 with the other two.
    for (int i = 0; i < 12; ++i)
        AddReportReceipt({20 + i,
                          "2024-03-10",
                          QStringLiteral("单位%1").arg(i, 2, 10, QLatin1Char('0')),
                          "",
                          "",
                          "",
                          {{"G03", "胶水", 1, 100.0 + i * 10}}});
    // Each of 单位00 to 单位11 has one G03 line of 100 to 210, so G03 totals 12 × 155 = 1860 and leads
    // the three goods bars.
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    // On opening: the goods, largest first.
    QCOMPARE(report.chart()->bars().size(), 3);
    QCOMPARE(report.chart()->bars().first().label, QString("G03")); // not in the catalogue: its code
    QCOMPARE(report.chart()->bars().first().amount, 1860.0);
    report.chooseSummaryType(1);
    report.search();
    const ListPart list = report.list();
    // Fourteen parties: the twelve added here plus 东方文具 and O'Brien商行.
    QCOMPARE(list.rowCount(), 15); // 14 parties and the totals row
    // The list's rows by amount, largest first, against the bars.
    list.sortBy(2); // numeric column: ascending on the first click
    list.sortBy(2); // then descending
    const QList<SummaryBar> bars = report.chart()->bars();
    QCOMPARE(bars.size(), 11);
    QCOMPARE(list.cell(0, 0), QString("-")); // the totals row is the largest
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(bars[i].label, list.cell(i + 1, 0));
        QCOMPARE(bars[i].amount, list.cell(i + 1, 2).toDouble());
    }
    // Rows 11 to 14 hold 110, 100, 90.5 and 6, so 其他 comes to 306.5.
    double rest = 0;
    for (int row = 11; row < list.rowCount(); ++row)
        rest += list.cell(row, 2).toDouble();
    QCOMPARE(bars[10].label, QString("其他"));
    QCOMPARE(bars[10].amount, rest);
    // Each bar is drawn: a chart picture that is not blank.
    const QImage picture = report.chart()->picture();
    QVERIFY(!picture.isNull());
}

void ReportFormTest::chartSavesAPicture() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    SummaryChart *chart = report.chart();
    QVERIFY(chart);
    // The save action is one of the chart's own actions as well as reachable by the button.
    QVERIFY(chart->actions().contains(report.chartSaveAction()));
    // The command is in sight, not only behind a right click.
    QToolButton *button = report.chartSaveButton();
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QString("保存为图片"));
    QTemporaryDir dir;
    // Answered without an extension; the picture is written as 图表.png.
    m_fx->ui.answerFileName(dir.filePath("图表"));
    QTest::mouseClick(button, Qt::LeftButton);
    const QImage saved(dir.filePath("图表.png"));
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), chart->picture().size());
    // Both images are converted to RGB32 so the comparison is of pixels, not of storage format.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             chart->picture().convertToFormat(QImage::Format_RGB32));
    // A folder that cannot be written: one message, nothing written.
    m_fx->ui.answerFileName(dir.filePath("无此目录/图表.png"));
    // The failing save is triggered through the action itself, answered with a path under a folder
    // that does not exist.
    report.chartSaveAction()->trigger();
    QVERIFY(m_fx->ui.lastText().startsWith("保存失败！"));
}

void ReportFormTest::chartTitleNamesKindAndPeriod() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    // The title names the summary kind, the period from and to, and the top-ten limit.
    QCOMPARE(report.chart()->title(), QString("商品汇总（2024-03-01 至 2024-03-15）金额前10名"));
    report.chooseSummaryType(1);
    report.setFrom(QDate(2024, 3, 2));
    report.search();
    QCOMPARE(report.chart()->title(), QString("单位汇总（2024-03-02 至 2024-03-15）金额前10名"));
    // Choosing another kind or period alone changes nothing until "查询".
    report.chooseSummaryType(4);
    report.setDateTicked(false);
    QCOMPARE(report.chart()->title(), QString("单位汇总（2024-03-02 至 2024-03-15）金额前10名"));
    report.search();
    // Without a date the period reads 全部日期.
    QCOMPARE(report.chart()->title(), QString("收款人汇总（全部日期）金额前10名"));
}

void ReportFormTest::chartKeepsNamedBarsReadable_data() {
    QTest::addColumn<QList<double>>("named");
    QTest::addColumn<double>("other"); // 0: no 其他 bar
    QTest::addColumn<bool>("otherBroken");
    // 95000 is 500 times 190, far past the named scale, so 其他 is drawn broken; in the next row 700
    // is below 1900 and drawn to scale.
    QTest::newRow("其他 five hundred times the largest")
        << QList<double>{190, 180, 170, 160, 150, 140, 130, 120, 110, 100} << 95000.0 << true;
    QTest::newRow("其他 within the scale")
        << QList<double>{1900, 1800, 1700, 1600, 1500, 1400, 1300, 1200, 1100, 1000} << 700.0 << false;
    QTest::newRow("three groups") << QList<double>{30, 20, 10} << 0.0 << false;
    // One named amount is negative, so the scale runs from -50 to 500, and 2000 is past it.
    QTest::newRow("a refund among them")
        << QList<double>{500, 400, 300, 200, 100, 90, 80, 70, 60, -50} << 2000.0 << true;
}

// The scale is the named bars': each is as long as its share of the largest, whatever the sum
// of the others comes to; a "其他" beyond the scale is cut at the end and still says its amount.
void ReportFormTest::chartKeepsNamedBarsReadable() {
    // For the first row the scale is 0 to 190: a bar of 100 spans 100/190 of the bar area, about
    // 53%.
    QFETCH(QList<double>, named);
    QFETCH(double, other);
    QFETCH(bool, otherBroken);
    QList<SummaryBar> bars;
    for (qsizetype i = 0; i < named.size(); ++i)
        bars.append({QStringLiteral("单位%1").arg(i), named.at(i)});
    if (other != 0)
        bars.append({OtherBarLabel, other});
    QFont font;
    const QRectF area(0, 0, 600, 420);
    const SummaryChartLayout layout = LayoutSummaryChart(bars, area, QFontMetricsF(font));
    QCOMPARE(layout.rows.size(), bars.size());
    // Zero is always inside the scale, since high is at least 0 and low at most 0; for the refund
    // row the span is 500 - (-50) = 550.
    const double high = std::max(0.0, *std::max_element(named.begin(), named.end()));
    const double low = std::min(0.0, *std::min_element(named.begin(), named.end()));
    const double perUnit = layout.barArea.width() / (high - low);
    QVERIFY(layout.barArea.width() > area.width() / 3);
    for (qsizetype i = 0; i < named.size(); ++i) {
        const SummaryChartRow &row = layout.rows.at(i);
        QCOMPARE(row.label, bars.at(i).label);
        QVERIFY(!row.broken && !row.other);
        QVERIFY2(std::abs(row.bar.width() - std::abs(named.at(i)) * perUnit) < 0.01, qPrintable(row.label));
        // Every named bar keeps at least 5% of the room; the smallest here, 50 of 550, is about
        // 9%.
        QVERIFY(row.bar.width() >= layout.barArea.width() * 0.05);
        QVERIFY(row.bar.left() >= layout.barArea.left() - 0.01 &&
                row.bar.right() <= layout.barArea.right() + 0.01);
        // Positive bars grow right from zeroX, negative bars end at it.
        QCOMPARE(named.at(i) < 0 ? row.bar.right() : row.bar.left(), layout.zeroX);
        // The amount text starts right of the bar's end.
        QVERIFY(row.amountRect.left() >= row.bar.right());
        if (i > 0)
            QVERIFY(row.bar.top() > layout.rows.at(i - 1).bar.bottom());
    }
    // The largest named bar spans the bars' room.
    QVERIFY(std::abs(layout.rows.first().bar.right() - layout.barArea.right()) < 0.01);
    // Rows with no 其他 end after the named bars.
    if (other == 0)
        return;
    const SummaryChartRow &rest = layout.rows.last();
    QVERIFY(rest.other);
    QCOMPARE(rest.label, OtherBarLabel);
    // A broken 其他 still prints its full amount through GeneralNumberText.
    QCOMPARE(rest.amountText, GeneralNumberText(other));
    QCOMPARE(rest.broken, otherBroken);
    QVERIFY(rest.bar.right() <= layout.barArea.right() + 0.01);
    if (!otherBroken)
        QVERIFY(std::abs(rest.bar.width() - other * perUnit) < 0.01);
}

void ReportFormTest::exportWritesTheTotalsRow() {
    const ReportPage report = open<TForm_SS_Total1>(Command::ReceiptTotals);
    QTemporaryDir dir;
    const QString path = dir.filePath("汇总.csv");
    m_fx->ui.answerFileName(path);
    // The totals row is exported like any other row.
    report.exportList();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains("商品编号"), qPrintable(text));
    QVERIFY2(text.contains("-,-,-,-,18,96.5"), qPrintable(text));
}

void ReportFormTest::totalsRowShowsEveryDigit_data() {
    QTest::addColumn<Command>("command");
    QTest::newRow("summary") << Command::ReceiptTotals;
    QTest::newRow("detail") << Command::ReceiptDetails;
}

void ReportFormTest::totalsRowShowsEveryDigit() {
    QFETCH(Command, command);
    // 63064339123.45 plus the month's 96.5 makes 63064339219.95 in the totals row, eleven digits
    // before the point.
    AddReportReceipt(
        {5, "2024-03-10", "大客户", "", "", "", {{"G01", "复印纸", 123456789.5, 63064339123.45}}});
    // Run directly rather than through open, so no model tester is attached.
    MainPage(m_fx->mainWindow()).run(command);
    const ListPart list = ReportPage(m_fx->mainWindow()->activeChild()).list();
    QVERIFY(list.view());
    const int totals = list.rowCount() - 1;
    QVERIFY(list.cells(totals).join(u',').contains(",63064339219.95"));
    for (int c = 0; c < list.columnCount(); ++c) {
        // Each column must be at least as wide as the totals row's text needs, so no digit is cut
        // off.
        QVERIFY2(list.columnWidth(c) >= list.neededWidth(totals, c),
                 qPrintable(QString("column %1 cuts %2 off").arg(c).arg(list.cell(totals, c))));
    }
}

void ReportFormTest::detailListsLinesInReceiptOrder() {
    const ReportPage report = open<TForm_SS_Detail1>(Command::ReceiptDetails);
    QVERIFY(report.form());
    const ListPart list = report.list();
    QCOMPARE(list.columnCount(), 20);
    QCOMPARE(list.heading(19), QString("明细备注"));
    // The three lines of the first receipt by goods code, with the same header values.
    QCOMPARE(list.column(0), QString("SK0001,SK0001,SK0001,SK0002,SK0003,-"));
    // Receipt 1's G02 line was added first yet lists last.
    QCOMPARE(list.column(12), QString("G01,G01,G02,G01,G02,-"));
    QCOMPARE(list.column(3), QString("东方文具,东方文具,东方文具,东方文具,O'Brien商行,-"));
    // The hidden cell of a row carries the receipt id, 1 for SK0001.
    QCOMPARE(list.hidden(0, 0), QString("1"));
    QStringList totals(20, "-");
    // The totals row keeps "-" except quantity 18 in column 16 and amount 96.5 in column 18.
    totals[16] = "18";
    totals[18] = "96.5";
    QCOMPARE(list.cells(5), totals);
    // Five lines plus the totals row.
    QCOMPARE(report.status(0), QString("总记录：6"));
    QCOMPARE(report.status(1), QString("当前行：1"));
    QVERIFY(report.hasCondition("CheckBox12"));
}

void ReportFormTest::detailContactAndRefresh() {
    const ReportPage report = open<TForm_SS_Detail1>(Command::ReceiptDetails);
    report.filter("CheckBox8", "赵");
    report.search();
    // The contact filter goes on b.linkman after the date range; only receipt 1 has 赵先生, so its
    // three lines are listed.
    QCOMPARE(report.condition(),
             QString(" and b.billdate>=#2024-03-01# and b.billdate<=#2024-03-15# and b.linkman like '%赵%'"));
    QCOMPARE(report.list().column(4), QString("赵先生,赵先生,赵先生,-"));
    // 刷新 reads the same condition again and finds a line added meanwhile.
    TestAppDir::exec("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,amt)"
                     "values(1999,1,'G09','新货',1,1)");
    report.refresh();
    // The new line G09 sorts after G02, and the amount total grows from 65.5 to 66.5.
    QCOMPARE(report.list().column(12), QString("G01,G01,G02,G09,-"));
    QCOMPARE(report.list().cell(4, 18), QString("66.5"));
}

void ReportFormTest::bothCommandsOpenOneTabEach() {
    TForm_Main *main = m_fx->mainWindow();
    QWidget *total = open<TForm_SS_Total1>(Command::ReceiptTotals).form();
    QWidget *detail = open<TForm_SS_Detail1>(Command::ReceiptDetails).form();
    QVERIFY(total && detail);
    // Running the summary command again brings back its open tab instead of opening a second one
    // or showing the not-yet message.
    MainPage(main).run(Command::ReceiptTotals);
    QCOMPARE(main->activeChild(), total);
    QVERIFY(!m_fx->ui.texts().contains("此功能尚未提供，敬请期待！"));
    // Esc closes the tab.
    QTest::keyClick(detail, Qt::Key_Escape);
    // Closing deletes the tab later; posted deferred deletes are run so it has left childWindows
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main->childWindows().contains(detail), false);
}

QTEST_MAIN(ReportFormTest)
#include "ReportFormTest.moc"
