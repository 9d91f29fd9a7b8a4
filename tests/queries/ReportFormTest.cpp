// The receipt summary and detail windows on the real main window, driven by objectName.
#include "GuiFixture.h"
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

const QDate Today(2024, 3, 15);

// The cells of every row of a list, rows joined by ";".
QString rowsOf(const ListView *list) {
    QStringList rows;
    for (int row = 0; row < list->listModel()->rowCount(); ++row)
        rows << list->listModel()->row(row).cells.join(u',');
    return rows.join(u';');
}

QString column(const ListView *list, int c) {
    QStringList cells;
    for (int row = 0; row < list->listModel()->rowCount(); ++row)
        cells << list->listModel()->cell(row, c);
    return cells.join(u',');
}

} // namespace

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
    template <typename Form> Form *open(const QString &caption);
    ListStatusBar *status(QWidget *form) { return GuiFixture::find<ListStatusBar>(form, "StatusBar1"); }
    void search(QWidget *form) { GuiFixture::find<QToolButton>(form, "SpeedButton3")->click(); }
    void tick(QWidget *form, const char *box, const QString &text) {
        GuiFixture::find<QCheckBox>(form, box)->setChecked(true);
        QWidget *control = nullptr;
        // The control beside the box: an edit or a staff box.
        const QList<ReportFilterField> fields = ReportFilterFields(
            qobject_cast<TForm_SS_Detail1 *>(form) ? ReportKind::Detail : ReportKind::Summary);
        for (const ReportFilterField &f : fields)
            if (f.checkBox == box)
                control = GuiFixture::find<QWidget>(form, f.control);
        QVERIFY(control);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(text);
        else
            qobject_cast<QComboBox *>(control)->setEditText(text);
    }

    std::unique_ptr<GuiFixture> m_fx;
};

void ReportFormTest::init() {
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    m_fx = std::make_unique<GuiFixture>();
    TestAppDir::exec("insert into aa_staff(staffid,tablecode,name,type)values(90,'Y90','张主管','主管')");
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,type)values(91,'Y91','李会计','会计,收款人')");
    AddCatalogueGoods(1, "G01", "A4复印纸", "70g", "包");
    AddCatalogueGoods(2, "G02", "中性笔", "0.5mm", "支");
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

template <typename Form> Form *ReportFormTest::open(const QString &caption) {
    TForm_Main *main = m_fx->mainWindow();
    QApplication::setActiveWindow(main);
    main->runCommand(caption);
    auto *form = qobject_cast<Form *>(main->activeChild());
    if (form)
        new QAbstractItemModelTester(form->ListView1->listModel(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, form);
    return form;
}

void ReportFormTest::summaryOpensOnThisMonthsGoods() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("单据汇总"));
    QCOMPARE(GuiFixture::find<QDateEdit>(form, "DateTimePicker1")->date(), QDate(2024, 3, 1));
    QCOMPARE(GuiFixture::find<QDateEdit>(form, "DateTimePicker2")->date(), Today);
    QVERIFY(GuiFixture::find<QCheckBox>(form, "CheckBox1")->isChecked());
    QVERIFY(GuiFixture::find<QRadioButton>(form, "RadioButton1")->isChecked());
    QCOMPARE(form->Condition, QString(" and billdate>=#2024-03-01# and billdate<=#2024-03-15#"));
    const ListView *list = GuiFixture::find<ListView>(form, "ListView1");
    QCOMPARE(rowsOf(list), QString("G01,A4复印纸,70g,包,4,75.5;G02,中性笔,0.5mm,支,14,21;-,-,-,-,18,96.5"));
    QCOMPARE(list->listModel()->headerData(0, Qt::Horizontal).toString(), QString("商品编号"));
    QCOMPARE(list->header()->sectionSize(1), 120);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(status(form)->panelText(0), QString("总记录：3"));
    QCOMPARE(status(form)->panelText(1), QString("当前行：1"));
    // The staff boxes: everyone for 开单人, the role for the others.
    auto *zg = GuiFixture::find<QComboBox>(form, "BoxZG");
    QCOMPARE(zg->count(), 1);
    QCOMPARE(zg->itemText(0), QString("张主管"));
    QCOMPARE(GuiFixture::find<QComboBox>(form, "BoxSKR")->itemText(0), QString("李会计"));
    QVERIFY(GuiFixture::find<QComboBox>(form, "BoxKDR")->count() >= 3);
    QVERIFY(GuiFixture::find<QCheckBox>(form, "CheckBox10"));
    QVERIFY(!GuiFixture::find<QCheckBox>(form, "CheckBox8"));
    QVERIFY(form->minimumWidth() >= 835 && form->minimumHeight() >= 500);
}

void ReportFormTest::summaryTypeTakesEffectAtSearch() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    const ListView *list = form->ListView1;
    GuiFixture::find<QRadioButton>(form, "RadioButton2")->click(); // 单位汇总
    QCOMPARE(list->listModel()->columnCount(), 6);                 // not yet
    search(form);
    // Two receipts of one paying party: one row with their sums.
    QCOMPARE(rowsOf(list), QString("O'Brien商行,4,6;东方文具,14,90.5;-,18,96.5"));
    QCOMPARE(list->listModel()->headerData(0, Qt::Horizontal).toString(), QString("交款单位"));
    QCOMPARE(list->listModel()->hidden(1, 0), QString("东方文具"));
    QCOMPARE(list->listModel()->hidden(2, 0), QString());
    form->setItemIndex(4); // 收款人汇总
    search(form);
    QCOMPARE(rowsOf(list), QString(",5,31;李会计,13,65.5;-,18,96.5"));
    QCOMPARE(list->listModel()->headerData(0, Qt::Horizontal).toString(), QString("收款人"));
}

void ReportFormTest::emptyPeriodShowsNoTotalsRow() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    form->Filter->DateTimePicker1->setDate(QDate(2023, 1, 1));
    form->Filter->DateTimePicker2->setDate(QDate(2023, 12, 31));
    search(form);
    QCOMPARE(form->ListView1->listModel()->rowCount(), 0);
    QCOMPARE(status(form)->panelText(0), QString("总记录：0"));
    QCOMPARE(status(form)->panelText(1), QString("当前行：0"));
    QVERIFY(form->Chart1->bars().isEmpty());
    // Nothing of the month's bars stays: the chart looks like a new one under the same title.
    SummaryChart fresh;
    fresh.resize(form->Chart1->size());
    fresh.setBars(form->Chart1->title(), {});
    QCOMPARE(form->Chart1->picture(), fresh.picture());
    // An end before the start is an empty period too, not an error.
    form->Filter->DateTimePicker1->setDate(Today);
    form->Filter->DateTimePicker2->setDate(QDate(2024, 3, 1));
    search(form);
    QCOMPARE(form->ListView1->listModel()->rowCount(), 0);
    QVERIFY(m_fx->ui.texts().isEmpty());
}

void ReportFormTest::untickingTheDateSummarisesEverything() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    GuiFixture::find<QCheckBox>(form, "CheckBox1")->setChecked(false);
    search(form);
    QCOMPARE(form->Condition, QString());
    QCOMPARE(rowsOf(form->ListView1),
             QString("G01,A4复印纸,70g,包,14,325.5;G02,中性笔,0.5mm,支,14,21;-,-,-,-,28,346.5"));
    // A ticked box with nothing in it adds nothing.
    tick(form, "CheckBox4", QString());
    search(form);
    QCOMPARE(form->Condition, QString());
}

void ReportFormTest::quoteInAFilterText() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    tick(form, "CheckBox3", "O'Brien");
    GuiFixture::find<QRadioButton>(form, "RadioButton2")->click();
    search(form);
    QCOMPARE(rowsOf(form->ListView1), QString("O'Brien商行,4,6;-,4,6"));
    // The staff box takes typed text as well.
    tick(form, "CheckBox9", "李会");
    GuiFixture::find<QCheckBox>(form, "CheckBox3")->setChecked(false);
    search(form);
    QCOMPARE(rowsOf(form->ListView1), QString("O'Brien商行,4,6;东方文具,13,65.5;-,17,71.5"));
    QVERIFY(m_fx->ui.texts().isEmpty());
}

// The first click on a text column sorts it Z to A, the next A to Z; the totals row sorts with
// the others. A numeric column sorts from the smallest number on the click after.
void ReportFormTest::sortingStartsDescendingOnText() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    QHeaderView *header = form->ListView1->header();
    emit header->sectionClicked(0);
    QCOMPARE(column(form->ListView1, 0), QString("G02,G01,-"));
    emit header->sectionClicked(0);
    QCOMPARE(column(form->ListView1, 0), QString("-,G01,G02"));
    emit header->sectionClicked(5);
    QCOMPARE(column(form->ListView1, 5), QString("21,75.5,96.5"));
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
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    // On opening: the goods, largest first.
    QCOMPARE(form->Chart1->bars().size(), 3);
    QCOMPARE(form->Chart1->bars().first().label, QString("G03")); // not in the catalogue: its code
    QCOMPARE(form->Chart1->bars().first().amount, 1860.0);
    form->setItemIndex(1);
    search(form);
    const ListView *list = form->ListView1;
    QCOMPARE(list->listModel()->rowCount(), 15); // 14 parties and the totals row
    // The list's rows by amount, largest first, against the bars.
    emit list->header()->sectionClicked(2); // numeric column: ascending on the first click
    emit list->header()->sectionClicked(2); // then descending
    const QList<SummaryBar> bars = form->Chart1->bars();
    QCOMPARE(bars.size(), 11);
    QCOMPARE(list->listModel()->cell(0, 0), QString("-")); // the totals row is the largest
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(bars[i].label, list->listModel()->cell(i + 1, 0));
        QCOMPARE(bars[i].amount, list->listModel()->cell(i + 1, 2).toDouble());
    }
    double rest = 0;
    for (int row = 11; row < list->listModel()->rowCount(); ++row)
        rest += list->listModel()->cell(row, 2).toDouble();
    QCOMPARE(bars[10].label, QString("其他"));
    QCOMPARE(bars[10].amount, rest);
    // Each bar is drawn: a chart picture that is not blank.
    const QImage picture = form->Chart1->picture();
    QVERIFY(!picture.isNull());
}

void ReportFormTest::chartSavesAPicture() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    auto *chart = GuiFixture::find<SummaryChart>(form, "Chart1");
    QVERIFY(chart);
    QVERIFY(chart->actions().contains(chart->SaveAction));
    // The command is in sight, not only behind a right click.
    auto *button = GuiFixture::find<QToolButton>(chart, "SpeedButton1");
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QString("保存为图片"));
    QTemporaryDir dir;
    m_fx->ui.answerFileName(dir.filePath("图表"));
    QTest::mouseClick(button, Qt::LeftButton);
    const QImage saved(dir.filePath("图表.png"));
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), chart->picture().size());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             chart->picture().convertToFormat(QImage::Format_RGB32));
    // A folder that cannot be written: one message, nothing written.
    m_fx->ui.answerFileName(dir.filePath("无此目录/图表.png"));
    chart->SaveAction->trigger();
    QVERIFY(m_fx->ui.lastText().startsWith("保存失败！"));
}

void ReportFormTest::chartTitleNamesKindAndPeriod() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    QCOMPARE(form->Chart1->title(), QString("商品汇总（2024-03-01 至 2024-03-15）金额前10名"));
    form->setItemIndex(1);
    form->Filter->DateTimePicker1->setDate(QDate(2024, 3, 2));
    search(form);
    QCOMPARE(form->Chart1->title(), QString("单位汇总（2024-03-02 至 2024-03-15）金额前10名"));
    // Choosing another kind or period alone changes nothing until "查询".
    form->setItemIndex(4);
    GuiFixture::find<QCheckBox>(form, "CheckBox1")->setChecked(false);
    QCOMPARE(form->Chart1->title(), QString("单位汇总（2024-03-02 至 2024-03-15）金额前10名"));
    search(form);
    QCOMPARE(form->Chart1->title(), QString("收款人汇总（全部日期）金额前10名"));
}

void ReportFormTest::chartKeepsNamedBarsReadable_data() {
    QTest::addColumn<QList<double>>("named");
    QTest::addColumn<double>("other"); // 0: no 其他 bar
    QTest::addColumn<bool>("otherBroken");
    QTest::newRow("其他 five hundred times the largest")
        << QList<double>{190, 180, 170, 160, 150, 140, 130, 120, 110, 100} << 95000.0 << true;
    QTest::newRow("其他 within the scale")
        << QList<double>{1900, 1800, 1700, 1600, 1500, 1400, 1300, 1200, 1100, 1000} << 700.0 << false;
    QTest::newRow("three groups") << QList<double>{30, 20, 10} << 0.0 << false;
    QTest::newRow("a refund among them")
        << QList<double>{500, 400, 300, 200, 100, 90, 80, 70, 60, -50} << 2000.0 << true;
}

// The scale is the named bars': each is as long as its share of the largest, whatever the sum
// of the others comes to; a "其他" beyond the scale is cut at the end and still says its amount.
void ReportFormTest::chartKeepsNamedBarsReadable() {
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
    const double high = std::max(0.0, *std::max_element(named.begin(), named.end()));
    const double low = std::min(0.0, *std::min_element(named.begin(), named.end()));
    const double perUnit = layout.barArea.width() / (high - low);
    QVERIFY(layout.barArea.width() > area.width() / 3);
    for (qsizetype i = 0; i < named.size(); ++i) {
        const SummaryChartRow &row = layout.rows.at(i);
        QCOMPARE(row.label, bars.at(i).label);
        QVERIFY(!row.broken && !row.other);
        QVERIFY2(std::abs(row.bar.width() - std::abs(named.at(i)) * perUnit) < 0.01, qPrintable(row.label));
        QVERIFY(row.bar.width() >= layout.barArea.width() * 0.05);
        QVERIFY(row.bar.left() >= layout.barArea.left() - 0.01 &&
                row.bar.right() <= layout.barArea.right() + 0.01);
        QCOMPARE(named.at(i) < 0 ? row.bar.right() : row.bar.left(), layout.zeroX);
        QVERIFY(row.amountRect.left() >= row.bar.right());
        if (i > 0)
            QVERIFY(row.bar.top() > layout.rows.at(i - 1).bar.bottom());
    }
    // The largest named bar spans the bars' room.
    QVERIFY(std::abs(layout.rows.first().bar.right() - layout.barArea.right()) < 0.01);
    if (other == 0)
        return;
    const SummaryChartRow &rest = layout.rows.last();
    QVERIFY(rest.other);
    QCOMPARE(rest.label, OtherBarLabel);
    QCOMPARE(rest.amountText, GeneralNumberText(other));
    QCOMPARE(rest.broken, otherBroken);
    QVERIFY(rest.bar.right() <= layout.barArea.right() + 0.01);
    if (!otherBroken)
        QVERIFY(std::abs(rest.bar.width() - other * perUnit) < 0.01);
}

void ReportFormTest::exportWritesTheTotalsRow() {
    auto *form = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    QTemporaryDir dir;
    const QString path = dir.filePath("汇总.csv");
    m_fx->ui.answerFileName(path);
    GuiFixture::find<QToolButton>(form, "SpeedButton2")->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains("商品编号"), qPrintable(text));
    QVERIFY2(text.contains("-,-,-,-,18,96.5"), qPrintable(text));
}

void ReportFormTest::totalsRowShowsEveryDigit_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("summary") << TForm_SS_Total1::Caption;
    QTest::newRow("detail") << TForm_SS_Detail1::Caption;
}

void ReportFormTest::totalsRowShowsEveryDigit() {
    QFETCH(QString, caption);
    AddReportReceipt(
        {5, "2024-03-10", "大客户", "", "", "", {{"G01", "复印纸", 123456789.5, 63064339123.45}}});
    m_fx->mainWindow()->runCommand(caption);
    auto *list = GuiFixture::find<ListView>(m_fx->mainWindow()->activeChild(), "ListView1");
    QVERIFY(list);
    const int totals = list->listModel()->rowCount() - 1;
    QVERIFY(list->listModel()->row(totals).cells.join(u',').contains(",63064339219.95"));
    for (int c = 0; c < list->listModel()->columnCount(); ++c) {
        const QModelIndex cell = list->listModel()->index(totals, c);
        QVERIFY2(list->header()->sectionSize(c) >= list->sizeHintForIndex(cell).width(),
                 qPrintable(QString("column %1 cuts %2 off").arg(c).arg(cell.data().toString())));
    }
}

void ReportFormTest::detailListsLinesInReceiptOrder() {
    auto *form = open<TForm_SS_Detail1>(TForm_SS_Detail1::Caption);
    QVERIFY(form);
    const ListView *list = form->ListView1;
    QCOMPARE(list->listModel()->columnCount(), 20);
    QCOMPARE(list->listModel()->headerData(19, Qt::Horizontal).toString(), QString("明细备注"));
    // The three lines of the first receipt by goods code, with the same header values.
    QCOMPARE(column(list, 0), QString("SK0001,SK0001,SK0001,SK0002,SK0003,-"));
    QCOMPARE(column(list, 12), QString("G01,G01,G02,G01,G02,-"));
    QCOMPARE(column(list, 3), QString("东方文具,东方文具,东方文具,东方文具,O'Brien商行,-"));
    QCOMPARE(list->listModel()->hidden(0, 0), QString("1"));
    QStringList totals(20, "-");
    totals[16] = "18";
    totals[18] = "96.5";
    QCOMPARE(list->listModel()->row(5).cells, totals);
    QCOMPARE(status(form)->panelText(0), QString("总记录：6"));
    QCOMPARE(status(form)->panelText(1), QString("当前行：1"));
    QVERIFY(GuiFixture::find<QCheckBox>(form, "CheckBox12"));
}

void ReportFormTest::detailContactAndRefresh() {
    auto *form = open<TForm_SS_Detail1>(TForm_SS_Detail1::Caption);
    tick(form, "CheckBox8", "赵");
    search(form);
    QCOMPARE(form->Condition,
             QString(" and b.billdate>=#2024-03-01# and b.billdate<=#2024-03-15# and b.linkman like '%赵%'"));
    QCOMPARE(column(form->ListView1, 4), QString("赵先生,赵先生,赵先生,-"));
    // 刷新 reads the same condition again and finds a line added meanwhile.
    TestAppDir::exec("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,amt)"
                     "values(1999,1,'G09','新货',1,1)");
    form->N1->trigger();
    QCOMPARE(column(form->ListView1, 12), QString("G01,G01,G02,G09,-"));
    QCOMPARE(form->ListView1->listModel()->cell(4, 18), QString("66.5"));
}

void ReportFormTest::bothCommandsOpenOneTabEach() {
    TForm_Main *main = m_fx->mainWindow();
    auto *total = open<TForm_SS_Total1>(TForm_SS_Total1::Caption);
    auto *detail = open<TForm_SS_Detail1>(TForm_SS_Detail1::Caption);
    QVERIFY(total && detail);
    main->runCommand(TForm_SS_Total1::Caption);
    QCOMPARE(main->activeChild(), total);
    QVERIFY(!m_fx->ui.texts().contains("此功能尚未提供，敬请期待！"));
    // Esc closes the tab.
    QTest::keyClick(detail, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main->childWindows().contains(detail), false);
}

QTEST_MAIN(ReportFormTest)
#include "ReportFormTest.moc"
