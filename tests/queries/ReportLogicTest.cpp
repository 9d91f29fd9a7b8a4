// The receipt reports without their windows: the conditions of the filter panel, the summary
// and detail statements run on a database, their totals, and the chart's bars.
#include "ReportReceipts.h"
#include "ScriptedUiServices.h"
#include "TestAppDir.h"

#include "data/NumberText.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "queries/ReportFilter.h"
#include "queries/ReportRows.h"
#include "queries/ReportStatements.h"
#include "queries/ReportTotals.h"
#include "queries/SummaryBars.h"
#include "ui/list/ListModel.h"

#include <QMap>
#include <QTest>

#include <cmath>

// Registering both enums as metatypes is what lets the data functions below use them as QFETCH
// columns.
Q_DECLARE_METATYPE(SummaryType)
Q_DECLARE_METATYPE(ReportKind)

namespace {

// The inclusive March period used by most tests: receipts 1 to 5 and 7 fall inside it, and receipt
// 6 of February 28 falls outside.
const QDate March1(2024, 3, 1);
const QDate March31(2024, 3, 31);

// The fixture of the summary tests: six receipts of March and one of February.
const QList<ReportReceipt> &receipts() {
    // Built once and shared by init() and expectedSums(). Receipt 7 has no lines, so it adds to no
    // group. Receipts 4 and 5 spell their company differently only in the case of a-z. Receipt 4
    // has an empty payee and receipt 5 an empty supervisor, so those types get a group with an
    // empty key.
    static const QList<ReportReceipt> all{
        {1,
         "2024-03-01",
         "东方文具",
         "张主管",
         "李会计",
         "王收款",
         {{"G01", "复印纸", 2, 50}, {"G02", "中性笔", 10, 15}}},
        {2, "2024-03-05", "东方文具", "张主管", "赵会计", "王收款", {{"G01", "复印纸", 1, 25}}},
        {3,
         "2024-03-05",
         "西湖书店",
         "刘主管",
         "李会计",
         "钱收款",
         {{"G03", "订书机", 3, 60.5}, {"G01", "复印纸", 4, 100}}},
        {4, "2024-03-20", "Beta公司", "张主管", "李会计", "", {{"G09", "旧货", 1, 8.25}}},
        {5, "2024-03-31", "beta公司", "", "李会计", "钱收款", {{"G02", "中性笔", 2, 3}}},
        {6, "2024-02-28", "东方文具", "张主管", "李会计", "王收款", {{"G01", "复印纸", 100, 2500}}},
        {7, "2024-03-12", "西湖书店", "刘主管", "赵会计", "王收款", {}},
    };
    return all;
}

// A group's running quantity and amount, both starting at zero.
struct Sum {
    double qty = 0;
    double amt = 0;
};

// The key of a line under a summary type, computed from the fixture itself. Texts group
// without regard to the case of a-z, as the database compares them.
QString keyOf(SummaryType type, const ReportReceipt &r, const ReportLine &l) {
    // The Payee case breaks out of the switch and reaches the return of r.skr after it.
    switch (type) {
    case SummaryType::Goods:
        return l.code;
    case SummaryType::Company:
        // Uppercasing folds "Beta公司" and "beta公司" into one key, the way the database groups them.
        return r.company.toUpper();
    case SummaryType::Supervisor:
        return r.zg;
    case SummaryType::Accountant:
        return r.kj;
    case SummaryType::Payee:
        break;
    }
    return r.skr;
}

// Walks the whole fixture, skips receipts dated outside from..to, and adds each line into its
// group. For Goods in March, G01 collects 2+1+4 = 7 and 50+25+100 = 175 from receipts 1, 2 and 3.
QMap<QString, Sum> expectedSums(SummaryType type, const QDate &from, const QDate &to) {
    QMap<QString, Sum> sums;
    for (const ReportReceipt &r : receipts()) {
        const QDate date = QDate::fromString(r.date, Qt::ISODate);
        // Both ends are inclusive, so receipt 5 on March 31 counts.
        if (date < from || date > to)
            continue;
        for (const ReportLine &l : r.lines) {
            // operator[] inserts a zero Sum the first time a key appears, so no separate insert
            // step is needed.
            Sum &sum = sums[keyOf(type, r, l)];
            sum.qty += l.qty;
            sum.amt += l.amt;
        }
    }
    return sums;
}

// Joins a row's cells with commas so one string comparison checks the whole row; empty cells show
// as adjacent commas.
QString cells(const ListRow &row) {
    return row.cells.join(u',');
}

} // namespace

class ReportLogicTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void conditions_data();
    void conditions();
    void statements_data();
    void statements();
    void summaryTypesAgainstTheirOwnSums_data();
    void summaryTypesAgainstTheirOwnSums();
    void goodsSummaryTakesTheCatalogue();
    void noPeriodLeftAndEmptyPeriods();
    void linesWithoutReceiptFollowTheLeftJoin();
    void pagedDetailShowsTheRowsRead_data();
    void pagedDetailShowsTheRowsRead();
    void awkwardFilterTexts_data();
    void awkwardFilterTexts();
    void amountsAddUpToTheCent();
    void detailRowsAndTotals();
    void failedReadSaysSoWithoutTotals_data();
    void failedReadSaysSoWithoutTotals();
    void totalsSlots();
    void bars_data();
    void bars();

private:
    // Recreated in init() and dropped in cleanup(), so each test function starts from the same
    // database.
    std::unique_ptr<TestAppDir> m_app;
};

// Runs before every test function and every data row. Inserts made by one test, such as the orphan
// line or receipt 50, therefore never reach another.
void ReportLogicTest::init() {
    m_app = std::make_unique<TestAppDir>();
    UpgradeSchema(); // the receipts' payment method and the goods' category columns
    for (const ReportReceipt &r : receipts())
        AddReportReceipt(r);
    // Only G01 to G03 are catalogued, so G09 from the fixture and G05 from awkwardFilterTexts have
    // no catalogue row.
    AddCatalogueGoods(1, "G01", "A4复印纸", "70g", "包");
    AddCatalogueGoods(2, "G02", "中性笔", "0.5mm", "支");
    AddCatalogueGoods(3, "G03", "订书机", "大号", "个");
}

void ReportLogicTest::cleanup() {
    m_app.reset();
}

// Each row lists the ticked field indexes and the texts by field position, and gives the exact
// condition text expected.
void ReportLogicTest::conditions_data() {
    QTest::addColumn<ReportKind>("kind");
    QTest::addColumn<bool>("dateRange");
    QTest::addColumn<QList<int>>("ticked"); // fields ticked, in ReportFilterFields() order
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");

    // Every condition piece starts with " and", so it can follow a "where 1=1" clause. The panel's
    // pieces use the b. and a. aliases of the report statements.
    const QString period = " and b.billdate>=#2024-03-01# and b.billdate<=#2024-03-31#";
    // "SK1" sits in field 0 but is not ticked, so only the period remains.
    QTest::newRow("the period alone")
        << ReportKind::Summary << true << QList<int>{} << QStringList{"SK1"} << period;
    // Fields 0 and 1 are ticked, but the empty text list gives them no text.
    QTest::newRow("ticked without a text adds nothing")
        << ReportKind::Summary << true << QList<int>{0, 1} << QStringList{} << period;
    // With no period and nothing ticked, the condition is an empty string.
    QTest::newRow("a text without its tick adds nothing")
        << ReportKind::Summary << false << QList<int>{} << QStringList{"SK1", "管理员"} << QString();
    // The clauses appear in field order, with fields 0 to 5 on the receipt (b) and fields 6 and 7
    // on the line (a).
    QTest::newRow("every summary field in order")
        << ReportKind::Summary << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7}
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}
        << period + " and b.billcode like '%1%' and b.opname like '%2%' and b.companyname like '%3%' and "
                    "b.zgname like "
                    "'%4%' and b.kjname like '%5%' and b.skrname like '%6%' and a.tablecode like '%7%' and "
                    "a.name like "
                    "'%8%'";
    // In the detail kind, field 3 is the contact, not the supervisor as in the summary kind.
    QTest::newRow("the detail list's contact")
        << ReportKind::Detail << false << QList<int>{3} << QStringList{"", "", "", "赵先生"}
        << " and b.linkman like '%赵先生%'";
    QTest::newRow("quotes are doubled")
        << ReportKind::Summary << false << QList<int>{2} << QStringList{"", "", "O'Brien's"}
        << " and b.companyname like '%O''Brien''s%'";
}

void ReportLogicTest::conditions() {
    QFETCH(ReportKind, kind);
    QFETCH(bool, dateRange);
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    ReportFilterState state;
    state.dateRange = dateRange;
    state.from = March1;
    state.to = March31;
    // Entries are sized to the kind's field count. texts.value(i) gives an empty text past the
    // list's end, and ticked indexes beyond the field count are never reached.
    for (int i = 0; i < ReportFilterFields(kind).size(); ++i)
        state.entries.append({ticked.contains(i), texts.value(i)});
    QCOMPARE(ReportCondition(kind, state), expected);
}

void ReportLogicTest::statements_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // The opening condition compares billdate without an alias.
    const QString c = OpeningReportCondition(March1, March31);
    QCOMPARE(c, QString(" and billdate>=#2024-03-01# and billdate<=#2024-03-31#"));
    // The goods statement groups lines by code in a subquery and then left joins the catalogue.
    // IIF turns null sums into 0. The doubled space after "1=1" comes from the condition's leading
    // space.
    QTest::newRow("商品汇总")
        << SummaryStatement(SummaryType::Goods, c)
        << "select IIF(a.qty is null,0,a.qty) as by_qty,IIF(a.amt is null,0,a.amt) as "
           "by_amt,a.tablecode,b.name,"
           "b.goodsmodal,b.unit_name from (select a.tablecode,sum(qty) as qty,sum(amt) as amt from "
           "ss_saledetail a "
           "left join ss_sale b on a.saleid=b.saleid where 1=1  and billdate>=#2024-03-01# and "
           "billdate<=#2024-03-31# group by a.tablecode) a left join aa_goods b on a.tablecode=b.tablecode "
           "order "
           "by b.tablecode";
    // These columns go with SummaryType values 1 to 4, which is why both the enum and
    // SummaryTypeTexts are indexed with i + 1.
    const QStringList keys{"companyname", "zgname", "kjname", "skrname"};
    for (int i = 0; i < keys.size(); ++i)
        QTest::newRow(qPrintable(SummaryTypeTexts.at(i + 1)))
            << SummaryStatement(static_cast<SummaryType>(i + 1), c)
            << "select IIF(a.qty is null,0,a.qty) as by_qty,IIF(a.amt is null,0,a.amt) as by_amt,a." +
                   keys[i] + " from (select b." + keys[i] +
                   ",sum(qty) as qty,sum(amt) as amt from ss_saledetail a left join ss_sale b on "
                   "a.saleid=b.saleid where 1=1  and billdate>=#2024-03-01# and billdate<=#2024-03-31# group "
                   "by b." +
                   keys[i] + ") a ";
    // The detail statement pairs every line with its receipt and orders by receipt number, then by
    // goods code.
    QTest::newRow("明细")
        << DetailStatement(c)
        << "select a.*,b.* from ss_saledetail a left join ss_sale b on a.saleid=b.saleid where 1=1  "
           "and billdate>=#2024-03-01# and billdate<=#2024-03-31# order by b.billcode,a.tablecode";
}

void ReportLogicTest::statements() {
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(statement, expected);
}

void ReportLogicTest::summaryTypesAgainstTheirOwnSums_data() {
    QTest::addColumn<SummaryType>("type");
    QTest::addColumn<bool>("opening"); // the opening condition, or the panel's
    // Two rows per summary type: one with the opening condition and one with the panel's. Both are
    // expected to give the same March groups.
    for (int i = 0; i < SummaryTypeTexts.size(); ++i) {
        QTest::addRow("%s, opening", qPrintable(SummaryTypeTexts.at(i)))
            << static_cast<SummaryType>(i) << true;
        QTest::addRow("%s, 查询", qPrintable(SummaryTypeTexts.at(i))) << static_cast<SummaryType>(i) << false;
    }
}

void ReportLogicTest::summaryTypesAgainstTheirOwnSums() {
    QFETCH(SummaryType, type);
    QFETCH(bool, opening);
    ReportFilterState state;
    state.from = March1;
    state.to = March31;
    const QString condition =
        opening ? OpeningReportCondition(March1, March31) : ReportCondition(ReportKind::Summary, state);
    const std::vector<ListRow> rows = ReadSummaryRows(type, condition);
    const QMap<QString, Sum> expected = expectedSums(type, March1, March31);
    // The result holds one row per expected group plus a single totals row at the end.
    QCOMPARE(rows.size(), static_cast<size_t>(expected.size() + 1));
    const int columns = static_cast<int>(SummaryColumns(type).size());
    Sum total;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const ListRow &row = rows[i];
        QCOMPARE(row.cells.size(), columns);
        // For Company, the database returns one spelling of a case-folded group, so the cell is
        // uppercased to match keyOf().
        const QString key = type == SummaryType::Company ? row.cells[0].toUpper() : row.cells[0];
        QVERIFY2(expected.contains(key), qPrintable(key));
        // Quantity is always the second-to-last column and amount the last, whatever the summary
        // type.
        QCOMPARE(row.cells[columns - 2], GeneralNumberText(expected[key].qty));
        QCOMPARE(row.cells[columns - 1], GeneralNumberText(expected[key].amt));
        // Each group row keeps its key as the single hidden value.
        QCOMPARE(row.hidden, QStringList{row.cells[0]});
        total.qty += expected[key].qty;
        total.amt += expected[key].amt;
    }
    // The totals row has "-" in every non-numeric column, followed by the sums of all groups.
    QStringList totals(columns - 2, "-");
    totals << GeneralNumberText(total.qty) << GeneralNumberText(total.amt);
    QCOMPARE(rows.back().cells, totals);
    QCOMPARE(rows.back().hidden, QStringList{QString()});
}

// Name, model and unit come from the catalogue; a code it lacks shows them empty and comes
// first (ordered by the catalogue's code). The two spellings of a paying party are one group.
void ReportLogicTest::goodsSummaryTakesTheCatalogue() {
    const QString c = OpeningReportCondition(March1, March31);
    const std::vector<ListRow> goods = ReadSummaryRows(SummaryType::Goods, c);
    // Four codes (G01, G02, G03 and G09) plus the totals row.
    QCOMPARE(goods.size(), size_t(5));
    QCOMPARE(cells(goods[0]), QString("G09,,,,1,8.25"));
    // The catalogue's name for G01 is shown instead of the line's own name.
    QCOMPARE(cells(goods[1]), QString("G01,A4复印纸,70g,包,7,175"));
    QCOMPARE(cells(goods[2]), QString("G02,中性笔,0.5mm,支,12,18"));
    QCOMPARE(cells(goods[3]), QString("G03,订书机,大号,个,3,60.5"));
    QCOMPARE(cells(goods[4]), QString("-,-,-,-,23,261.75"));
    const std::vector<ListRow> companies = ReadSummaryRows(SummaryType::Company, c);
    QCOMPARE(companies.size(), size_t(4));
    // The Beta group adds receipts 4 and 5: quantity 1+2 = 3 and amount 8.25+3 = 11.25.
    QCOMPARE(companies[0].cells.mid(1), QStringList({"3", "11.25"}));
    QCOMPARE(companies[0].cells[0].toUpper(), QString("BETA公司"));
}

void ReportLogicTest::noPeriodLeftAndEmptyPeriods() {
    ReportFilterState state;
    state.dateRange = false;
    // Without the period every receipt ever saved counts, February's too.
    const std::vector<ListRow> all =
        ReadSummaryRows(SummaryType::Goods, ReportCondition(ReportKind::Summary, state));
    // February's receipt 6 adds 100 and 2500 to March's 23 and 261.75.
    QCOMPARE(cells(all.back()), QString("-,-,-,-,123,2761.75"));
    // A period without receipts, and one that ends before it starts: no rows, no totals row.
    state.dateRange = true;
    state.from = QDate(2023, 1, 1);
    state.to = QDate(2023, 12, 31);
    QVERIFY(ReadSummaryRows(SummaryType::Company, ReportCondition(ReportKind::Summary, state)).empty());
    state.from = March31;
    state.to = March1;
    QVERIFY(ReadSummaryRows(SummaryType::Goods, ReportCondition(ReportKind::Summary, state)).empty());
    QVERIFY(ReadDetailRows(ReportCondition(ReportKind::Detail, state)).empty());
}

// A line whose receipt is gone is read by the left join when nothing asks about the receipt,
// and left out as soon as something does.
void ReportLogicTest::linesWithoutReceiptFollowTheLeftJoin() {
    TestAppDir::exec("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,amt)"
                     "values(99001,99,'G01','复印纸',5,125)");
    ReportFilterState state;
    state.dateRange = false;
    // Field 6 of the summary panel is the goods code, matched against the line's own a.tablecode
    // column.
    state.entries = {{}, {}, {}, {}, {}, {}, {true, "G01"}};
    const std::vector<ListRow> lineOnly =
        ReadSummaryRows(SummaryType::Goods, ReportCondition(ReportKind::Summary, state));
    // With no period and no receipt field, G01 adds receipts 1, 2, 3, 6 and the orphan line:
    // 2+1+4+100+5 = 112 and 50+25+100+2500+125 = 2800.
    QCOMPARE(cells(lineOnly.front()), QString("G01,A4复印纸,70g,包,112,2800"));
    ReportFilterState detail;
    detail.dateRange = false;
    // In the detail panel, the goods code is field 7.
    detail.entries = {{}, {}, {}, {}, {}, {}, {}, {true, "G01"}};
    const std::vector<ListRow> details = ReadDetailRows(ReportCondition(ReportKind::Detail, detail));
    QCOMPARE(details.front().cells.value(0), QString()); // no receipt number: first in order
    // Column 18 holds the line amount. The hidden key is empty because there is no receipt.
    QCOMPARE(details.front().cells.value(18), QString("125"));
    QCOMPARE(details.front().hidden, QStringList{QString()});
    // Field 2 tests b.companyname. For the orphan line that column is null, so the orphan line
    // drops out, leaving G01 at 103 and 2575 from receipts 1, 2 and 6.
    state.entries[2] = {true, "东方"};
    const std::vector<ListRow> withReceipt =
        ReadSummaryRows(SummaryType::Goods, ReportCondition(ReportKind::Summary, state));
    QCOMPARE(cells(withReceipt.front()), QString("G01,A4复印纸,70g,包,103,2575"));
}

void ReportLogicTest::pagedDetailShowsTheRowsRead_data() {
    QTest::addColumn<bool>("dateRange");
    QTest::addColumn<int>("entry"); // the ticked filter field, -1 for none
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sortColumn"); // -1: in list order
    QTest::newRow("all lines") << false << -1 << QString() << -1;
    QTest::newRow("the month") << true << -1 << QString() << -1;
    // Field 2 and column 18 stand for the paying party and the amount.
    QTest::newRow("a paying party, by amount") << false << 2 << QString("东方") << 18;
    // Column 3 is the company column, and the orphan line has none.
    QTest::newRow("a goods code, with a line without receipt") << false << 7 << QString("G01") << 3;
    QTest::newRow("by receipt remark") << false << -1 << QString() << 11;
    QTest::newRow("nothing") << false << 2 << QString("没有这个单位") << -1;
}

// The paged detail list shows, row for row and also sorted, what reading every row gives:
// the lines, their receipt keys and the totals row last.
void ReportLogicTest::pagedDetailShowsTheRowsRead() {
    QFETCH(bool, dateRange);
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(int, sortColumn);
    TestAppDir::exec("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,amt)"
                     "values(99001,99,'G01','复印纸',5,125.1)");
    ReportFilterState state;
    state.dateRange = dateRange;
    state.from = QDate(2024, 3, 1);
    state.to = QDate(2024, 3, 31);
    // Eight detail fields. An entry of -1 ticks none of them, leaving only the period, if any.
    for (int i = 0; i < 8; ++i)
        state.entries.append({i == entry, i == entry ? text : QString()});
    const QString condition = ReportCondition(ReportKind::Detail, state);
    // The reference model holds every row read at once, totals row included.
    ListModel whole(DetailColumns());
    whole.setRows(ReadDetailRows(condition));
    // Only the keys and totals are read here. The paged model fetches rows through DetailPages,
    // and both parts are moved into it.
    DetailKeys read = ReadDetailKeys(condition);
    ListModel paged(DetailColumns());
    paged.setKeys(std::make_shared<DetailPages>(condition, std::move(read.totals)), std::move(read.keys));
    if (sortColumn >= 0) {
        // Both models are sorted the same way, so the comparison also covers where the totals row
        // ends up after a sort.
        whole.sort(sortColumn, Qt::DescendingOrder);
        paged.sort(sortColumn, Qt::DescendingOrder);
    }
    // Row counts must match, totals row included, before the row-by-row comparison.
    QCOMPARE(paged.rowCount(), whole.rowCount());
    for (int r = 0; r < whole.rowCount(); ++r) {
        QCOMPARE(paged.row(r).cells, whole.row(r).cells);
        QCOMPARE(paged.row(r).hidden, whole.row(r).hidden);
    }
}

void ReportLogicTest::awkwardFilterTexts_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("search");
    QTest::newRow("quotes") << "O'Brien''s \"shop\""
                            << "'Brien''s \"";
    QTest::newRow("percent and underscore") << "100%_纯利"
                                            << "100%_";
    // A thousand quote characters, in both the stored text and the search text.
    QTest::newRow("a thousand characters") << QString(1000, u'\'') << QString(1000, u'\'');
    QTest::newRow("statement pieces") << "x'); drop table ss_sale; --"
                                      << "'); drop table ss_sale; --";
}

// Texts that could end a literal or a statement are searched for as they are, in both reports.
void ReportLogicTest::awkwardFilterTexts() {
    QFETCH(QString, company);
    QFETCH(QString, search);
    // Receipt 50 is the only receipt with this company text. It has one uncatalogued line with
    // quantity 1 and amount 2.
    AddReportReceipt({50, "2024-03-10", company, "", "", "", {{"G05", "胶水", 1, 2}}});
    ReportFilterState state;
    state.from = March1;
    state.to = March31;
    state.entries = {{}, {}, {true, search}};
    const std::vector<ListRow> rows =
        ReadSummaryRows(SummaryType::Company, ReportCondition(ReportKind::Summary, state));
    // One company group and the totals row.
    QCOMPARE(rows.size(), size_t(2));
    // The company comes back exactly as stored, with its quantity 1 and amount 2.
    QCOMPARE(rows[0].cells, QStringList({company, "1", "2"}));
    // Field 3 of the detail panel is the contact. Receipt 50's contact is empty, so requiring the
    // text there leaves nothing.
    state.entries = {{}, {}, {true, search}, {true, search}};
    QCOMPARE(ReadDetailRows(ReportCondition(ReportKind::Detail, state)).size(),
             size_t(0)); // linkman is empty
    state.entries = {{}, {}, {true, search}};
    const std::vector<ListRow> details = ReadDetailRows(ReportCondition(ReportKind::Detail, state));
    // Receipt 50's single line and the totals row.
    QCOMPARE(details.size(), size_t(2));
    QCOMPARE(details[0].cells.value(3), company);
    // The fixture's seven receipts plus receipt 50 make 8. No statement piece in the searches
    // added or removed receipts.
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale"), QString("8"));
}

// Thousands of lines of 0.1 and 0.2: every group and the totals row read as the amounts add up
// in decimal, and the shown groups add up to the totals row.
void ReportLogicTest::amountsAddUpToTheCent() {
    // The 3000 line inserts run in one transaction, committed before anything is read.
    ShareDM1->ShareConn.beginTrans();
    for (int id = 100; id < 160; ++id) {
        // Receipt ids 100 to 159 spread over seven companies through id % 7.
        ReportReceipt r{id, "2024-03-15", QStringLiteral("单位%1").arg(id % 7)};
        for (int i = 0; i < 50; ++i)
            r.lines.append({QStringLiteral("P%1").arg(i % 9), "零件", 1, i % 2 ? 0.2 : 0.1});
        AddReportReceipt(r);
    }
    ShareDM1->ShareConn.commitTrans();
    ReportFilterState state;
    // A period of March 15 alone keeps the fixture's receipts out.
    state.from = QDate(2024, 3, 15);
    state.to = QDate(2024, 3, 15);
    for (const SummaryType type : {SummaryType::Goods, SummaryType::Company}) {
        const std::vector<ListRow> rows = ReadSummaryRows(type, ReportCondition(ReportKind::Summary, state));
        QVERIFY(rows.size() > 2);
        // The amount is the last column of every summary type.
        const int amount = static_cast<int>(SummaryColumns(type).size()) - 1;
        double shown = 0;
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            const QString text = rows[i].cells[amount];
            // No binary residue in the shown text: at most one decimal here.
            QVERIFY2(!text.contains('.') || text.section('.', 1).size() == 1, qPrintable(text));
            shown += text.toDouble();
        }
        // 60 receipts × (25 × 0.1 + 25 × 0.2) = 450.
        QCOMPARE(rows.back().cells[amount], QString("450"));
        // The shown group amounts must add up to the totals within half a cent.
        QVERIFY(std::abs(shown - rows.back().cells[amount].toDouble()) < 0.005);
    }
    const std::vector<ListRow> details = ReadDetailRows(ReportCondition(ReportKind::Detail, state));
    // 60 × 50 lines plus the totals row.
    QCOMPARE(details.size(), size_t(3001));
    QCOMPARE(details.back().cells[DetailAmountColumn], QString("450"));
    QCOMPARE(details.back().cells[DetailQtyColumn], QString("3000"));
}

// The detail list: one row per line with its receipt's fields, by receipt number and code.
void ReportLogicTest::detailRowsAndTotals() {
    // Receipt 40's lines are given out of code order, and they carry their own remarks, a contact
    // and the receipt number SK0000.
    AddReportReceipt(
        {40,
         "2024-03-02",
         "南山公司",
         "张主管",
         "李会计",
         "王收款",
         {{"C3", "剪刀", 1, 4, "行三"}, {"A1", "胶水", 2, 6, "行一"}, {"B2", "尺子", 3, 1.5, "行二"}},
         "孙先生",
         "SK0000"});
    const std::vector<ListRow> rows = ReadDetailRows(OpeningReportCondition(March1, March31));
    // The seven lines of March's fixture receipts plus receipt 40's three lines, and the totals
    // row. Receipt 7 has no lines, so it shows nothing.
    QCOMPARE(rows.size(), size_t(11));
    // SK0000 sorts before every other receipt number, and A1 is the smallest code, so this line
    // comes first. Columns 16 to 18 hold quantity, price and amount.
    QCOMPARE(rows[0].cells,
             QStringList({"SK0000", "2024-03-02", "管理员", "南山公司", "孙先生",     "",    "",
                          "张主管", "李会计",     "王收款", "现金",     "单据备注40", "A1",  "胶水",
                          "型号",   "个",         "2",      "3",        "6",          "行一"}));
    // The hidden key of a detail row is its receipt id.
    QCOMPARE(rows[0].hidden, QStringList{"40"});
    QCOMPARE(rows[1].cells.value(12), QString("B2"));
    QCOMPARE(rows[2].cells.value(12), QString("C3"));
    QCOMPARE(rows[2].cells.value(19), QString("行三"));
    // Receipt 40's three lines come first, and the next receipt number in order follows them.
    QCOMPARE(rows[3].cells.value(0), QString("SK0001"));
    // Twenty columns of "-", with only the quantity and amount totals filled in.
    QStringList totals(20, "-");
    // 23+2+3+1 = 29 and 261.75+4+6+1.5 = 273.25.
    totals[DetailQtyColumn] = "29";
    totals[DetailAmountColumn] = "273.25";
    QCOMPARE(rows.back().cells, totals);
}

void ReportLogicTest::failedReadSaysSoWithoutTotals_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("fails");
    // Year() of a receipt's remark ("单据备注1") is refused by either engine as it meets the
    // rows; of its date it is read.
    QTest::newRow("read") << QString(" and Year(b.billdate)>0") << false;
    QTest::newRow("refused") << QString(" and Year(b.remark)>0") << true;
}

// A read the database gives up is reported with its reason, and the list gets no totals row,
// which would pass for the report's totals.
void ReportLogicTest::failedReadSaysSoWithoutTotals() {
    QFETCH(QString, condition);
    QFETCH(bool, fails);
    ScriptedUiServices ui;
    // Checks the shown messages after each read, then clears them, so the next read's check starts
    // empty.
    auto failureShown = [&ui, fails](const char *read) {
        if (!fails) {
            QVERIFY2(ui.texts().isEmpty(), read);
            return;
        }
        QCOMPARE(ui.texts().size(), 1);
        QVERIFY2(ui.lastText().startsWith(ReportReadFailedText + QStringLiteral("\r\n原因：")),
                 qPrintable(QString::fromUtf8(read) + u' ' + ui.lastText()));
        ui.clear();
    };
    // A totals row is recognized by the "-" in its first cell.
    auto hasTotals = [](const std::vector<ListRow> &rows) {
        return !rows.empty() && rows.back().cells.value(0) == QStringLiteral("-");
    };

    const std::vector<ListRow> summary = ReadSummaryRows(SummaryType::Goods, condition);
    failureShown("summary");
    QCOMPARE(hasTotals(summary), !fails);
    const std::vector<ListRow> detail = ReadDetailRows(condition);
    failureShown("detail");
    QCOMPARE(hasTotals(detail), !fails);
    const DetailKeys keys = ReadDetailKeys(condition);
    failureShown("detail keys");
    // A successful key read ends with the totals key.
    QCOMPARE(!keys.keys.empty() && keys.keys.back() == DetailPages::TotalsKey, !fails);
}

void ReportLogicTest::totalsSlots() {
    ReportTotals totals;
    // Slots that nothing has been added to read "0".
    QCOMPARE(totals.slot(0), QString("0"));
    QCOMPARE(totals.slot(ReportTotals::Slots - 1), QString("0"));
    // Index Slots is out of range and reads an empty text.
    QCOMPARE(totals.slot(ReportTotals::Slots), QString());
    ListRow row;
    row.cells = {"x", "0.1", "1E15"};
    // Adds the row's cells 1 and 2 into their slots. The 3 is passed as well.
    totals.add(row, {1, 2}, 3);
    row.cells = {"y", "0.2", "1"};
    totals.add(row, {1, 2}, 3);
    // 0.1+0.2 reads "0.3". 1E15 plus 1 still reads "1E15". The first cell gets "-".
    QCOMPARE(totals.row(3).cells, QStringList({"-", "0.3", "1E15"}));
    // Slot 3 was never summed, so it stays "0".
    QCOMPARE(totals.slot(3), QString("0")); // beyond the list's columns
    totals.reset();
    // reset() returns a slot that held 0.3 to "0".
    QCOMPARE(totals.slot(1), QString("0"));
}

void ReportLogicTest::bars_data() {
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three groups, largest first") << 3 << "K2=30;K1=20;K0=10";
    QTest::newRow("ten groups, no other")
        << 10 << "K9=100;K8=90;K7=80;K6=70;K5=60;K4=50;K3=40;K2=30;K1=20;K0=10";
    // Beyond ten groups, the smallest ones are merged into one 其他 bar.
    QTest::newRow("thirteen groups, three in 其他")
        << 13 << "K12=130;K11=120;K10=110;K9=100;K8=90;K7=80;K6=70;K5=60;K4=50;K3=40;其他=60";
    QTest::newRow("no rows") << 0 << "";
}

void ReportLogicTest::bars() {
    QFETCH(int, groups);
    QFETCH(QString, expected);
    std::vector<ListRow> rows;
    for (int i = 0; i < groups; ++i)
        rows.push_back({{QStringLiteral("K%1").arg(i), "1", QString::number((i + 1) * 10)}, {}});
    // The totals row is only appended when there are groups, the way the reads above add it.
    if (groups > 0)
        rows.push_back({{"-", "9", "999"}, {}}); // the totals row is no group
    QStringList shown;
    for (const SummaryBar &bar : SummaryBars(SummaryType::Company, rows))
        shown << bar.label + '=' + GeneralNumberText(bar.amount);
    // With 13 groups, K0 to K2 are merged: 10+20+30 = 60.
    QCOMPARE(shown.join(';'), expected);
}

QTEST_GUILESS_MAIN(ReportLogicTest)
#include "ReportLogicTest.moc"
