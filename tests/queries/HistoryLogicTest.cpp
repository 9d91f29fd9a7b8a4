// The receipt query without its window: the conditions "查询" builds, what they find in a
// database, and deleting one receipt.
#include "ForcedFailure.h"
#include "ScriptedUiServices.h"
#include "StoredReceipts.h"
#include "TestAppDir.h"

#include "data/Clock.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "queries/HistoryColumns.h"
#include "queries/HistoryFilter.h"
#include "queries/ReceiptDelete.h"

#include <QTest>

namespace {

// The fixed day every search is built against and the clock is set to in init, so the Today range
// becomes billdate=#2026-02-11# and matches receipts 1 and 5.
const QDate Today(2026, 2, 11);

// The receipt numbers a filter lists, in list order.
QString listed(const QString &filter) {
    // Reads through the shared connection, so it sees the receipts init stored; HistoryStatement
    // ends in order by saleid desc, which makes the joined codes run from the highest id down, for
    // example "SK3,SK1".
    DbQuery query(ShareDM1->ShareConn);
    query.open(HistoryStatement(filter));
    QStringList codes;
    for (; !query.eof(); query.next())
        codes << query.asText("billcode");
    // No rows join to an empty string, which the "nothing found" row expects.
    return codes.join(u',');
}

QString search(int field, const QString &text, HistoryRange range) {
    const HistorySearch s = BuildHistorySearch(HistoryField(field), text, range, Today);
    // Any outcome other than Filter gives "<refused>" without touching the database, so a refused
    // search is never mistaken for one that found nothing.
    return s.outcome == HistorySearch::Outcome::Filter ? listed(s.filter) : QStringLiteral("<refused>");
}

} // namespace

// Each test function gets its own TestAppDir and ScriptedUiServices from init, destroyed again in
// cleanup, so a deletion in one test does not reach the next.
class HistoryLogicTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exampleStatement();
    void conditions_data();
    void conditions();
    void refusals_data();
    void refusals();
    void found_data();
    void found();
    void rowCells();

    void deleteReceipt();
    void failingDeleteChangesNothing();
    void printCount();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedUiServices> m_ui;
};

void HistoryLogicTest::init() {
    m_app = std::make_unique<TestAppDir>();
    m_ui = std::make_unique<ScriptedUiServices>();
    // The schema is upgraded once the app directory exists and before any receipt is stored; the
    // five receipts are listed as SK1 to SK5: two on Today, one earlier this February, one in
    // February of last year and one in January, the last with the trailing 2 that rowCells and
    // printCount read back as its print count.
    UpgradeSchema();
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    AddStoredReceipt(1, QStringLiteral("2026-02-11"), QStringLiteral("东方文具"), 37.5);
    // The quote in this company name, the percent in receipt 3's goods name and the underscore in
    // receipt 5's company name are what the found rows use to test quoting and wildcards.
    AddStoredReceipt(2, QStringLiteral("2026-02-03"), QStringLiteral("北京A'B公司"), 100,
                     {"中性笔", "订书机"});
    AddStoredReceipt(3, QStringLiteral("2025-02-20"), QStringLiteral("东方红商店"), 12.25, {"50%折扣券"});
    AddStoredReceipt(4, QStringLiteral("2026-01-31"), QStringLiteral("西湖书店"), 37.5, {"A4复印纸"}, 2);
    AddStoredReceipt(5, QStringLiteral("2026-02-11"), QStringLiteral("50_特价"), 8);
}

void HistoryLogicTest::cleanup() {
    m_ui.reset();
    m_app.reset();
}

// The filter is spliced between "where 1=1  and " and " order by saleid desc", hence the double
// blank; 东方文具 (receipt 1) and 东方红商店 (receipt 3) both contain 东方, and the descending order lists 3
// first.
void HistoryLogicTest::exampleStatement() {
    const HistorySearch s =
        BuildHistorySearch(HistoryField::Company, QStringLiteral("东方"), HistoryRange::All, Today);
    QCOMPARE(s.outcome, HistorySearch::Outcome::Filter);
    QCOMPARE(HistoryStatement(s.filter),
             QStringLiteral("select * from ss_sale where 1=1  and  (companyname like '%东方%') and saleid>0 "
                            "order by saleid desc"));
    QCOMPARE(listed(s.filter), QStringLiteral("SK3,SK1"));
    // No receipt 7 is stored; only the statement text is compared.
    QCOMPARE(HistoryRowStatement(7),
             QStringLiteral("select * from ss_sale where 1=1  and saleid=7 order by saleid desc"));
    QCOMPARE(HistoryLinesStatement(7),
             QStringLiteral("select * from ss_saledetail where 1=1 and saleid=7 order by saledetailid asc"));
}

// Fields are passed as bare numbers. Text fields become like '%text%', bracketed except number and
// date; the amount is compared with =; goods fields search every line through exists. The range is
// appended: Today gives billdate=#2026-02-11#, ThisMonth gives Month(billdate)=Month(now()), All
// gives saleid>0. Empty text puts 1=1 in place of the text condition.
void HistoryLogicTest::conditions_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("filter");

    const int today = int(HistoryRange::Today), month = int(HistoryRange::ThisMonth),
              all = int(HistoryRange::All);
    QTest::newRow("number, today") << 0 << "SK1" << today
                                   << " billcode like '%SK1%' and billdate=#2026-02-11#";
    QTest::newRow("date, month") << 1 << "02-1" << month
                                 << " billdate like '%02-1%' and Month(billdate)=Month(now())";
    QTest::newRow("operator") << 2 << "管" << all << " (opname like '%管%') and saleid>0";
    QTest::newRow("payee") << 9 << "王" << all << " (skrname like '%王%') and saleid>0";
    QTest::newRow("payment method") << 10 << "现金" << all << " (skfsname like '%现金%') and saleid>0";
    QTest::newRow("amount") << 11 << "37.5" << all << " totalamt=37.5 and saleid>0";
    // The single quote is doubled inside the literal, so O'K becomes 'O''K' and cannot end the
    // string early.
    QTest::newRow("remark, quote doubled") << 12 << "O'K" << all << " (remark like '%O''K%') and saleid>0";
    QTest::newRow("goods code")
        << 13 << "G1" << all
        << " exists (select 1 from ss_saledetail where ss_sale.saleid=ss_saledetail.saleid "
           "and (ss_saledetail.tablecode like '%G1%')) and saleid>0";
    QTest::newRow("goods name")
        << 14 << "笔" << all
        << " exists (select 1 from ss_saledetail where ss_sale.saleid=ss_saledetail.saleid "
           "and (ss_saledetail.name like '%笔%')) and saleid>0";
    QTest::newRow("goods remark")
        << 15 << "行" << today
        << " exists (select 1 from ss_saledetail where ss_sale.saleid=ss_saledetail.saleid "
           "and (ss_saledetail.remark like '%行%')) and billdate=#2026-02-11#";
    QTest::newRow("empty text: the whole range")
        << 3 << "" << month << " 1=1 and Month(billdate)=Month(now())";
    QTest::newRow("empty text with show-all") << 16 << "" << all << " 1=1 and saleid>0";
}

void HistoryLogicTest::conditions() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, range);
    QFETCH(QString, filter);
    const HistorySearch s = BuildHistorySearch(HistoryField(field), text, HistoryRange(range), Today);
    QCOMPARE(s.outcome, HistorySearch::Outcome::Filter);
    // Compared as exact text, leading blank included, since the filter is spliced into the
    // statement as it stands.
    QCOMPARE(s.filter, filter);
}

void HistoryLogicTest::refusals_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome");
    const int refused = int(HistorySearch::Outcome::NotANumber),
              nothing = int(HistorySearch::Outcome::Nothing), accepted = int(HistorySearch::Outcome::Filter);
    // An amount goes into the statement unquoted (totalamt=37.5), so only a complete number is
    // accepted; any trailing text, such as " or 1=1" or "元", refuses the whole search.
    QTest::newRow("letters") << AmountField << "abc" << refused;
    QTest::newRow("number and text") << AmountField << "12元" << refused;
    QTest::newRow("statement after a number") << AmountField << "1 or 1=1" << refused;
    QTest::newRow("two points") << AmountField << "1.2.3" << refused;
    QTest::newRow("a lone sign") << AmountField << "-" << refused;
    // A sign, an exponent and surrounding blanks still make one number, so these build a filter.
    QTest::newRow("negative") << AmountField << "-12.5" << accepted;
    QTest::newRow("exponent") << AmountField << "1E3" << accepted;
    QTest::newRow("blanks around") << AmountField << " 8 " << accepted;
    // Show-all takes no text; with one the outcome is Nothing rather than a filter or a refusal.
    QTest::newRow("show-all with a text") << ShowAllField << "东方" << nothing;
}

void HistoryLogicTest::refusals() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, outcome);
    // Only the outcome is compared; the range is fixed at All since it plays no part in refusing.
    QCOMPARE(int(BuildHistorySearch(HistoryField(field), text, HistoryRange::All, Today).outcome), outcome);
}

void HistoryLogicTest::found_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("codes");
    const int today = int(HistoryRange::Today), month = int(HistoryRange::ThisMonth),
              all = int(HistoryRange::All);
    // SK5 and SK1 are both dated 2026-02-11; the higher id comes first.
    QTest::newRow("today, newest first") << 0 << "" << today << "SK5,SK1";
    // The month number only: February of last year too, not January of this year.
    QTest::newRow("this month, every year") << 0 << "" << month << "SK5,SK3,SK2,SK1";
    QTest::newRow("everything") << 0 << "" << all << "SK5,SK4,SK3,SK2,SK1";
    // 北京A'B公司 is found although the quote is doubled in the statement; the lower-case row shows
    // the match ignores case.
    QTest::newRow("a quote matches itself") << 3 << "A'B" << all << "SK2";
    QTest::newRow("case does not matter") << 3 << "a'b" << all << "SK2";
    // 东%店 matches 东方红商店 but not 东方文具, which has no 店.
    QTest::newRow("percent is a wildcard") << 3 << "东%店" << all << "SK3";
    // 50_ matches 50 followed by any one character; only 50_特价 has 50 in a company name.
    QTest::newRow("underscore matches one character") << 3 << "50_" << all << "SK5";
    QTest::newRow("amount") << 11 << "37.5" << all << "SK4,SK1";
    // SK1 and SK4 both come to 37.5, but only SK1 is dated today, so the range narrows the amount
    // match.
    QTest::newRow("amount in range") << 11 << "37.5" << today << "SK1";
    // 订书 is on the second line of receipt 2 only, and that still finds the receipt.
    QTest::newRow("goods name on any line") << 14 << "订书" << all << "SK2";
    // The percent matches the goods name 50%折扣券 of receipt 3.
    QTest::newRow("goods name with percent") << 14 << "50%" << all << "SK3";
    QTest::newRow("goods code") << 13 << "g2" << all << "SK2";
    // Dates are matched as text, so 2026-01 finds only SK4 of 2026-01-31.
    QTest::newRow("date") << 1 << "2026-01" << all << "SK4";
    QTest::newRow("nothing found") << 12 << "没有" << all << "";
}

void HistoryLogicTest::found() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, range);
    QFETCH(QString, codes);
    QCOMPARE(search(field, text, HistoryRange(range)), codes);
}

// RowCells returns the cells in the given column list's order, with an empty string where the
// stored value is empty; the last receipt cell is the 2 passed to AddStoredReceipt for receipt 4.
void HistoryLogicTest::rowCells() {
    DbQuery query(ShareDM1->ShareConn);
    query.open(HistoryRowStatement(4));
    QCOMPARE(RowCells(query, ReceiptColumns),
             (QStringList{"SK4", "2026-01-31", "管理员", "西湖书店", "赵先生", "", "", "", "", "", "", "37.5",
                          "拾圆整", "备注4", "2"}));
    // The same query object is reopened on the lines statement; ordered by saledetailid, receipt
    // 2's first line is the 中性笔 one.
    query.open(HistoryLinesStatement(2));
    QCOMPARE(RowCells(query, LineColumns), (QStringList{"G1", "中性笔", "", "包", "2", "5", "10", "行备注"}));
}

void HistoryLogicTest::deleteReceipt() {
    // A successful delete removes the receipt row and all its lines, and writes exactly one log
    // row naming the action, the code, the id and log flag 1.
    QVERIFY(DeleteReceipt(2, QStringLiteral("SK2")));
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale where saleid=2"), QStringLiteral("0"));
    QCOMPARE(TestAppDir::value("select count(*) from ss_saledetail where saleid=2"), QStringLiteral("0"));
    QCOMPARE(TestAppDir::rows("select opcontent,billcode,billid,logflag from xt_log"),
             QStringLiteral("【删除】单据|SK2|2|1"));
    // The others stay.
    QCOMPARE(TestAppDir::value("select count(*) from ss_saledetail"), QStringLiteral("4"));
}

void HistoryLogicTest::failingDeleteChangesNothing() {
    // Only deleting a line of receipt 2 fails, so receipt 1 can still be deleted at the end of the
    // test.
    ForcedFailure::refuse(ShareDM1->ShareConn, "refuse", "ss_saledetail", "delete", "old.saleid=2");
    // The snapshot covers the receipts, their lines, the log and xt_tablekey, so a failed delete
    // must leave no removed header, no log row and no change to xt_tablekey.
    const QString before = TestAppDir::rows("select * from ss_sale order by saleid") + u'\n' +
                           TestAppDir::rows("select * from ss_saledetail order by saledetailid") + u'\n' +
                           TestAppDir::rows("select * from xt_log") + u'\n' +
                           TestAppDir::rows("select * from xt_tablekey order by tablename");
    QVERIFY(!DeleteReceipt(2, QStringLiteral("SK2")));
    const QString after = TestAppDir::rows("select * from ss_sale order by saleid") + u'\n' +
                          TestAppDir::rows("select * from ss_saledetail order by saledetailid") + u'\n' +
                          TestAppDir::rows("select * from xt_log") + u'\n' +
                          TestAppDir::rows("select * from xt_tablekey order by tablename");
    QCOMPARE(after, before);
    // No transaction is left open on the shared connection after the failure.
    QVERIFY(!ShareDM1->ShareConn.inTransaction());
    // The message line ends in \r\n, so several failures can be joined into one text.
    QCOMPARE(DeleteFailureLine(QStringLiteral("SK2")), QStringLiteral("SK2：删除失败！\r\n"));
    // The reason is kept for whoever asks.
    QString failure;
    // With the optional third argument the database's error text is written back; it contains
    // "refused", the name given to the refusal above.
    QVERIFY(!DeleteReceipt(2, QStringLiteral("SK2"), &failure));
    QVERIFY2(failure.contains(QStringLiteral("refused")), qPrintable(failure));
    // The next receipt still goes.
    QVERIFY(DeleteReceipt(1, QStringLiteral("SK1")));
}

void HistoryLogicTest::printCount() {
    // A stored count is read back; a receipt never printed gives 0, and an id with no receipt also
    // gives 0 rather than an error.
    QCOMPARE(ReceiptPrintCount(4), 2);
    QCOMPARE(ReceiptPrintCount(1), 0);
    QCOMPARE(ReceiptPrintCount(99), 0);
}

QTEST_MAIN(HistoryLogicTest)
#include "HistoryLogicTest.moc"
