// The program's Jet statements, run on the database and judged by the rows they return.
#include "TestAppDir.h"

#include "data/Clock.h"
#include "data/ConnectionSchema.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/Globals.h"
#include "data/JetDialect.h"
#include "data/Sharedm2.h"

#include <QTest>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

// The engine's plan of a translated statement, one line per step; empty when it cannot be
// prepared.
QStringList queryPlan(const QString &sql) {
    // Starts null, so the failure path can pass it to sqlite3_finalize, which does nothing with a
    // null statement.
    sqlite3_stmt *stmt = nullptr;
    QStringList plan;
    // Prefixing "explain query plan" makes each step return one row of the engine's plan instead
    // of running the query. The length -1 reads up to the terminating NUL, and the temporary byte
    // array lives until the end of the full expression, which covers the call. The raw handle is
    // the shared connection's, so the plan is the file engine's.
    if (sqlite3_prepare_v2(ShareDM1->ShareConn.handle(), ("explain query plan " + sql).toUtf8().constData(),
                           -1, &stmt, nullptr) != SQLITE_OK) {
        // Finalized on the failure path too, so the helper never leaves a prepared statement
        // behind and the caller sees an empty list.
        sqlite3_finalize(stmt);
        return plan;
    }
    // Column 3 of an explain query plan row is the step's text. The columns before it hold the
    // step's id and its parent's id.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return plan;
}

} // namespace

// Each private slot is a Qt test. A slot ending in _data fills the table its namesake runs once
// per row, and init and cleanup run around every test and row, so each row starts on a freshly
// seeded database.
class JetDialectTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statements_data();
    void statements();
    void literalsStayUntouched_data();
    void literalsStayUntouched();
    void functionErrors_data();
    void functionErrors();
    void textTypeLengths_data();
    void textTypeLengths();
    void unclosedTextTypeLengthIsRefused();
    void upgradeStatementsOnAnOldFile();
    void leftJoinsAnEmptyPartnerCannotPass_data();
    void leftJoinsAnEmptyPartnerCannotPass();
    void periodSummaryStartsFromTheDateIndex();
    void lineConditionsReadTheLinesOnce_data();
    void lineConditionsReadTheLinesOnce();
    void sumsDoNotDrift_data();
    void sumsDoNotDrift();
    void subqueryColumnsKeepTheirJetNames();

private:
    // Owns the database directory of the current test or row; resetting it ends that database
    // before the next row's is made.
    std::unique_ptr<TestAppDir> m_app;
};

void JetDialectTest::init() {
    // A new directory per test, so a table made by one row (t, t0, t1) cannot reach the next.
    m_app = std::make_unique<TestAppDir>();
    // The fixed clock makes Now(), Date() and Month(now()) give the same answer every run. Its
    // month is that of receipts 1 to 3 and not of receipt 4, which the month test below relies on.
    Clock::setFixed(QDateTime(QDate(2014, 2, 20), QTime(10, 30, 0)));
    // Four receipts with one line each, and goods rows for SP001 and SP002 only. SP003 therefore
    // has no goods row, receipt 4 has no zgname, and receipt 3 lies a year before the others; the
    // expected strings below rest on these gaps, e.g. 甲公司's amount 37.5+12=49.5.
    const QStringList seed = {
        "insert into ss_sale(saleid,billdate,billcode,opname,companyname,zgname,totalamt)"
        "values(1,#2014-02-20#,'0000001','管理员','甲公司','张三',37.5)",
        "insert into ss_sale(saleid,billdate,billcode,opname,companyname,zgname,totalamt)"
        "values(2,#2014-02-05#,'0000002','管理员','乙公司','李四',100)",
        "insert into ss_sale(saleid,billdate,billcode,opname,companyname,zgname,totalamt)"
        "values(3,#2013-02-11#,'0000003','王五','甲公司','张三',12)",
        "insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt)"
        "values(4,#2014-03-01#,'0000004','王五','丙公司',0.3)",
        "insert into "
        "ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt)values(1,1,'SP001','纸',3,12.5,37.5)",
        "insert into "
        "ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt)values(2,2,'SP002','笔',10,10,100)",
        "insert into "
        "ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt)values(3,3,'SP001','纸',1,12,12)",
        "insert into "
        "ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt)values(4,4,'SP003','墨',1,0.3,0.3)",
        "insert into aa_goods(tablecode,name,goodsmodal,unit_name,price,barcode,goodsid)"
        "values('SP001','纸','A4','包',12.5,'690001',1)",
        "insert into "
        "aa_goods(tablecode,name,goodsmodal,unit_name,price,goodsid)values('SP002','笔','黑','支',10,2)",
    };
    // The seed is written in the Jet dialect (hash-delimited dates), so exec has to accept that
    // dialect here as in the tests.
    for (const QString &s : seed)
        TestAppDir::exec(s);
}

void JetDialectTest::cleanup() {
    // Destroys the directory and the database in it.
    m_app.reset();
}

void JetDialectTest::statements_data() {
    // setup runs before query. expected joins rows with ';' and columns with '|', and a missing
    // value shows as nothing between two bars.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // The year of receipts 1, 2 and 4; receipt 3 falls outside it, so the summaries that use it
    // leave out its line.
    const QString period = " and b.billdate>=#2014-01-01# and b.billdate<=#2014-12-31#";

    // Descending by code, the first row of two is SP002.
    QTest::newRow("top 1") << QStringList() << "select top 1 tablecode from aa_goods order by tablecode desc"
                           << "SP002";
    QTest::newRow("top 10 with like")
        << QStringList() << "select top 10 * from aa_goods where tablecode like '%001%' order by tablecode"
        << "1|SP001|纸||A4|包|12.5|690001";
    // Descending by saleid, top 2 stops after receipts 4 and 3.
    QTest::newRow("top stops at N") << QStringList()
                                    << "select top 2 billcode from ss_sale order by saleid desc"
                                    << "0000004;0000003";
    QTest::newRow("date literal") << QStringList()
                                  << "select billcode from ss_sale where billdate=#2014-02-20#"
                                  << "0000001";
    // A month and day without leading zeros still match the stored date of receipt 2.
    QTest::newRow("date literal without leading zeros")
        << QStringList() << "select billcode from ss_sale where billdate=#2014-2-5#"
        << "0000002";
    QTest::newRow("date range")
        << QStringList()
        << "select billcode from ss_sale b where 1=1  and b.billdate>=#2014-02-01# and "
           "b.billdate<=#2014-02-28# order by billcode"
        << "0000001;0000002";
    // In format, 'mm' is the month and 'dd' the day, each two digits wide.
    QTest::newRow("format date parts")
        << QStringList()
        << "select billdate as 收款日期,format(billdate,'yyyy') as 年,format(billdate,'mm') as 月,"
           "format(billdate,'dd') as 日 from ss_sale where saleid=2 order by saleid asc"
        << "2014-02-05|2014|02|05";
    // Log 1 is on the literal's day and log 2 one second before midnight of the day before. Only
    // log 1 matches, so formatting drops the time of day before the comparison.
    QTest::newRow("format of a date-time against a date literal")
        << QStringList{"insert into xt_log(opname,opdate,opcontent,billcode,billid,logflag,logid)"
                       "values('管理员','2014-02-20 09:05:03','【打印】单据','0000001',1,1,1)",
                       "insert into xt_log(opname,opdate,opcontent,billcode,billid,logflag,logid)"
                       "values('管理员','2014-02-19 23:59:59','【打印】单据','0000001',1,1,2)"}
        << "select logid from xt_log where 1=1  and format(opdate,'yyyy-mm-dd')=#2014-02-20# order by logid "
           "desc"
        << "1";
    // Compares months only, so receipt 3 of the earlier year matches and receipt 4 of the next
    // month does not.
    QTest::newRow("this month in any year")
        << QStringList()
        << "select billcode from ss_sale where 1=1  and Month(billdate)=Month(now()) order by saleid desc"
        << "0000003;0000002;0000001";
    // Now() keeps seconds in its text and Date() has no time part.
    QTest::newRow("Now and Date read the clock") << QStringList() << "select Now() as n,Date() as d"
                                                 << "2014-02-20 10:30:00|2014-02-20";
    QTest::newRow("Year and Day") << QStringList()
                                  << "select Year(billdate),Day(billdate) from ss_sale where saleid=2"
                                  << "2014|5";
    // A sum over no rows is null, so IIF turns it into 0.
    QTest::newRow("IIF of an empty sum")
        << QStringList()
        << "select IIF(a.qty is null,0,a.qty) as by_qty from (select sum(qty) as "
           "qty from ss_saledetail where saleid=99) a"
        << "0";
    // For '0000004', Len is 7 and Right(…,4) gives '0004'. The maximum is taken over those texts.
    QTest::newRow("max of Right and Len") << QStringList()
                                          << "select max(Right(billcode,Len(billcode)-3)) as maxbillcode "
                                             "from ss_sale where billcode like '%000%'"
                                          << "0004";
    // Right(…,4) of '0000001' is '0001' and of 'SJ-0999' is '0999'; as texts, '0999' is the
    // greatest.
    QTest::newRow("max of Right by width")
        << QStringList{"insert into ss_sale(saleid,billcode)values(5,'SJ-0999')"}
        << "select max(Right(billcode,4)) as maxbillcode from ss_sale"
        << "0999";
    // Mid counts from 1 and without a length runs to the end, so Mid('abcdef',2,3) is 'bcd' and
    // Mid('abcdef',4) is 'def'. Len counts characters, so two CJK characters give 2.
    QTest::newRow("Left, Mid, Trim, Len")
        << QStringList()
        << "select Left('abcdef',2),Mid('abcdef',2,3),Mid('abcdef',4),Trim('  x  '),"
           "Len('单据')"
        << "ab|bcd|def|x|2";
    // Receipt 4 has no zgname, so Right gives no value and the row prints empty.
    QTest::newRow("Right of no value")
        << QStringList() << "select Right(zgname,2) from ss_sale where saleid=4"
        << "";
    // The 收据 row is already in the database the fixture provides. true is stored as -1 and false
    // as 0, so sorting ascending puts the default styles first.
    QTest::newRow("yes and no are stored as -1 and 0, default styles first")
        << QStringList{"insert into "
                       "pr_printcfg(stylename,defaultstyle,DefaultName,MydefineName,PrintFile,curno)"
                       "values('甲',false,'甲','甲','ss_sale2.fr3',2)",
                       "insert into "
                       "pr_printcfg(stylename,defaultstyle,DefaultName,MydefineName,PrintFile,curno)"
                       "values('乙',true,'乙','乙','ss_sale3.fr3',3)"}
        << "select stylename,defaultstyle from pr_printcfg order by defaultstyle asc,RecID asc"
        << "收据|-1;乙|-1;甲|0";
    // After the update, a count of 0 shows that the true in the condition matches no stored flag
    // in either column.
    QTest::newRow("yes in a condition")
        << QStringList{"update aa_staff set printpreview=false where 1=1"}
        << "select count(*) from aa_staff where printpreview=true or defaultprint=true"
        << "0";
    // 'sp001' finds SP001, so the comparison ignores case.
    QTest::newRow("text compares without case")
        << QStringList() << "select count(goodsid) as iCnt from aa_goods where tablecode='sp001'"
        << "1";
    // The number is taken as its text, as the column's text affinity takes it on the file.
    const QStringList numberCodes = {"insert into aa_goods(tablecode,name,goodsid)values('12','十二',3)",
                                     "insert into aa_goods(tablecode,name,goodsid)values('012','零十二',4)",
                                     "insert into aa_goods(tablecode,name,goodsid)values('9','九',5)"};
    // The number 12 matches '12' but not '012', so it is compared as the text it prints as.
    QTest::newRow("text column equal to a number")
        << numberCodes << "select goodsid from aa_goods where tablecode=12 order by goodsid"
        << "3";
    QTest::newRow("number equal to a text column")
        << numberCodes << "select goodsid from aa_goods where 12=tablecode or 9=tablecode order by goodsid"
        << "3;5";
    // As texts, '12' and '012' sort below '9', while 'SP001' and 'SP002' sort above it. That
    // leaves goods 1 and 2, and '9' itself is not greater than '9'.
    QTest::newRow("text column against a number compares texts")
        << numberCodes << "select goodsid from aa_goods where tablecode>9 order by goodsid"
        << "1;2";
    // 012 is the number 12 and matches only '12'. 9.0 matches neither '9' nor any other code.
    QTest::newRow("a number is taken as the text it stands for")
        << numberCodes << "select goodsid from aa_goods where tablecode=012 or tablecode=9.0 order by goodsid"
        << "3";
    // The list matches '12' and '9', and the second condition then removes '9'.
    QTest::newRow("text column in a list of numbers")
        << numberCodes
        << "select goodsid from aa_goods where tablecode in (12,9) and tablecode<>9 order by goodsid"
        << "3";
    // Jet's multi-table update. Log 3 has no receipt with its code, so its billid stays 0.
    QTest::newRow("two-table update")
        << QStringList{"insert into xt_log(logid,billcode)values(1,'0000001')",
                       "insert into xt_log(logid,billcode)values(2,'0000002')",
                       "insert into xt_log(logid,billcode)values(3,'XXXX')",
                       "update xt_log a,ss_sale b set a.billid=b.saleid where a.billcode=b.billcode"}
        << "select logid,billid from xt_log order by logid"
        << "1|1;2|2;3|0";
    // SP003 has no goods row, so its goods columns are empty and its null code sorts first. The
    // period leaves out receipt 3, so SP001 shows only receipt 1's 3 and 37.5.
    QTest::newRow("goods summary")
        << QStringList()
        << "select IIF(a.qty is null,0,a.qty) as by_qty,IIF(a.amt is null,0,a.amt) as "
           "by_amt,a.tablecode,b.name,"
           "b.goodsmodal,b.unit_name from (select a.tablecode,sum(qty) as qty,sum(amt) as amt from "
           "ss_saledetail a "
           "left join ss_sale b on a.saleid=b.saleid where 1=1 " +
               period +
               " group by a.tablecode) a left join aa_goods b on a.tablecode=b.tablecode order by b.tablecode"
        << "1|0.3|SP003|||;3|37.5|SP001|纸|A4|包;10|100|SP002|笔|黑|支";
    // With no period, 甲公司 sums receipts 1 and 3: qty 3+1=4 and amount 37.5+12=49.5.
    QTest::newRow("paying-party summary") << QStringList()
                                          << "select IIF(a.qty is null,0,a.qty) as by_qty,IIF(a.amt is "
                                             "null,0,a.amt) as by_amt,a.companyname from "
                                             "(select b.companyname,sum(qty) as qty,sum(amt) as amt from "
                                             "ss_saledetail a left join ss_sale b on "
                                             "a.saleid=b.saleid where 1=1  group by b.companyname) a "
                                          << "1|0.3|丙公司;10|100|乙公司;4|49.5|甲公司";
    // The period removes receipt 3, so 张三 keeps only receipt 1's qty 3 and amount 37.5.
    QTest::newRow("supervisor summary with a condition")
        << QStringList()
        << "select IIF(a.qty is null,0,a.qty) as by_qty,IIF(a.amt is null,0,a.amt) as by_amt,a.zgname from "
           "(select b.zgname,sum(qty) as qty,sum(amt) as amt from ss_saledetail a left join ss_sale b on "
           "a.saleid=b.saleid where 1=1 " +
               period + " and b.zgname like '%张%' group by b.zgname) a "
        << "3|37.5|张三";
    // Both SP001 lines are listed, receipt 1's first because its date is the later one.
    QTest::newRow("detail list join")
        << QStringList()
        << "select a.name,b.billcode from ss_saledetail a left join ss_sale b on "
           "a.saleid=b.saleid where 1=1  and a.tablecode like '%SP001%' order by "
           "b.billdate desc"
        << "纸|0000001;纸|0000003";
}

void JetDialectTest::statements() {
    QFETCH(QStringList, setup);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    // Setup statements run in their order before the query, so an update can rely on the inserts
    // before it.
    for (const QString &s : setup)
        TestAppDir::exec(s);
    QCOMPARE(TestAppDir::rows(query), expected);
}

void JetDialectTest::literalsStayUntouched_data() {
    // Each query has to return its literal text exactly as written.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    // Words the translator rewrites elsewhere (true, dates, top, Right) stay as they are inside
    // quotes.
    QTest::newRow("keywords inside a literal") << "select 'true #2014-01-01# top 5 Right( false' as t"
                                               << "true #2014-01-01# top 5 Right( false";
    QTest::newRow("doubled quotes") << "select 'O''Brien''s' as t"
                                    << "O'Brien's";
    // A double-quoted text is a string, not a column name, and the single quote inside it needs no
    // doubling.
    QTest::newRow("double-quoted text is a literal") << "select \"a'b\" as t"
                                                     << "a'b";
    // A lone hash inside quotes starts no date literal, and || joins the two texts.
    QTest::newRow("hash that is no date") << "select '#' || 'x' as t"
                                          << "#x";
}

void JetDialectTest::literalsStayUntouched() {
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QCOMPARE(TestAppDir::rows(query), expected);
}

void JetDialectTest::functionErrors_data() {
    // Each row is a call that has to fail as a whole rather than return a value.
    QTest::addColumn<QString>("query");
    QTest::newRow("Right with a negative length") << "select Right('abc',-1)";
    QTest::newRow("Month of a text that is no date") << "select Month('abc')";
    QTest::newRow("Mid from position 0") << "select Mid('abc',0,1)";
    QTest::newRow("Left with a negative length") << "select Left(name,-2) from aa_goods";
    QTest::newRow("Mid with a negative length") << "select Mid(name,1,-1) from aa_goods";
    QTest::newRow("Mid of a column from position 0") << "select Mid(tablecode,0) from aa_goods";
    // Day numbers beyond the calendar once overflowed the conversion to milliseconds.
    QTest::newRow("Month of a huge day number") << "select Month(1e300)";
    QTest::newRow("Day of a huge negative day number") << "select Day(-1e18)";
    // The huge day numbers come from stored amounts multiplied up, not from a literal, so the
    // check also covers values read from a column.
    QTest::newRow("Year of a stored amount") << "select Year(totalamt*1e300) from ss_sale";
}

void JetDialectTest::functionErrors() {
    QFETCH(QString, query);
    // Passes only if a DbError is thrown. Any other exception, or a normal return, fails the row.
    QVERIFY_THROWS_EXCEPTION(DbError, TestAppDir::rows(query));
}

// A text column compares without regard to case however its length is written; the blank
// before the bracket once made the translator read a freed token list.
void JetDialectTest::textTypeLengths_data() {
    // Each definition adds or creates a text column adr, and the test body checks how it compares.
    QTest::addColumn<QString>("definition");
    QTest::newRow("blank before the bracket") << "alter table t0 add adr varchar (100)";
    QTest::newRow("no blank") << "alter table t0 add adr varchar(100)";
    QTest::newRow("blanks inside") << "alter table t0 add adr varchar ( 100 )";
    QTest::newRow("no length") << "alter table t0 add adr text";
    QTest::newRow("create with a blank") << "create table t1 (id integer, adr varchar (100))";
}

void JetDialectTest::textTypeLengths() {
    QFETCH(QString, definition);
    // t0 is made for every row, so the alter rows have a table to change. The create row leaves it
    // unused.
    TestAppDir::exec("create table t0 (id integer)");
    TestAppDir::exec(definition);
    // Only the create row defines t1; every alter row changes t0.
    const QString table = definition.startsWith("create") ? "t1" : "t0";
    TestAppDir::exec("insert into " + table + "(id,adr)values(1,'West Lake Road')");
    // Different case in the condition still finds row 1, which shows that the column took a
    // case-blind collation.
    QCOMPARE(TestAppDir::rows("select id from " + table + " where adr='WEST LAKE road'"), QString("1"));
    // The statement the fuzzer found, on the table it named.
    QCOMPARE(JetDialect::translate("alter table ss_sale add adr varchar (100)"),
             QString("alter table ss_sale add adr varchar (100) collate nocase"));
}

// A length whose bracket is never closed is the engine's syntax error, not a write outside the
// token list.
void JetDialectTest::unclosedTextTypeLengthIsRefused() {
    // Each one ends inside the type or inside its unclosed length, where the length's tokens run
    // out.
    const QStringList statements = {"create table t(a varchar(10", "create table t(a varchar(",
                                    "alter table ss_sale add x varchar (", "create table t(a varchar"};
    for (const QString &statement : statements) {
        // The translator still adds the collation at the very end instead of failing or reading
        // past the last token.
        QVERIFY(JetDialect::translate(statement).endsWith(" collate nocase"));
        // The engine then refuses the statement as a whole, and the check below shows that it left
        // no table behind.
        QVERIFY_THROWS_EXCEPTION(DbError, ShareDM1->ShareConn.execute(statement));
    }
    // The catalog query differs by engine: the server's information schema, or the file's
    // sqlite_master.
    const QString tables = m_app->onServer()
                               ? "select count(*) from information_schema.tables where table_name='t'"
                               : "select count(*) from sqlite_master where name='t'";
    // 0 shows that no failed statement created t.
    QCOMPARE(TestAppDir::value(tables), QString("0"));
}

// The create, alter and update statements that bring an older file up to date, run in their
// order on a file laid out as the earliest versions wrote it.
void JetDialectTest::upgradeStatementsOnAnOldFile() {
    // Ends the fixture's database first, so the global connection can be moved to the old file
    // below.
    m_app.reset();
    // The directory and the file in it are removed when the test returns.
    QTemporaryDir dir;
    {
        // The block ends this connection's life before ConnectDatabase opens the same file through
        // the globals.
        DbConnection old;
        old.openFile(dir.filePath("qlodata8.0.mdb"), TestAppDir::password(), true);
        // Written in the engine's own SQL, with plain text, double and integer types and amt as an
        // integer, as the earliest layout had them.
        old.executeNative(
            "create table aa_goods(goodsid integer, tablecode text, name text, namecode text, "
            "goodsmodal text, unit_name text, price double);"
            "create table aa_staff(staffid integer, name text, type text, loginpwd text, "
            "idlemin integer, printpreview integer);"
            "create table aa_company(companyid integer, name text, namecode text);"
            "create table ss_sale(saleid integer, billdate text, billcode text, companyname text);"
            "create table ss_saledetail(saledetailid integer, saleid integer, qty double, "
            "price double, amt integer);"
            "create table xt_log(logid integer, billcode text);"
            // The other tables every database holds, which the upgrade does not touch.
            "create table aa_unit(unitid integer, name text, namecode text);"
            "create table aa_remark(remarkid integer, name text, namecode text);"
            "create table xt_tablekey(tablename text, maxkey integer);"
            "create table pr_printcfg(RecID integer primary key autoincrement, stylename text);"
            "create table xt_userinfo(userinfoid integer primary key autoincrement, username text);"
            "create table xt_userloginpwd(name text, pwd text);"
            "insert into aa_staff values(1,'管理员','管理员','',0,-1);"
            "insert into ss_sale values(7,'2014-02-20','0000001','甲公司');"
            "insert into ss_saledetail values(1,7,2.5,3,0);"
            "insert into xt_log values(1,'0000001');"
            "insert into xt_log values(2,'0000009');");
    }
    // AppDir and ConnString are what ConnectDatabase reads, so TestAppDir::exec now runs on the
    // old file.
    AppDir = dir.path();
    ConnString = BuildConnString(AppDir);
    ConnectDatabase();

    // The order matters. amt becomes double before it is recomputed, xt_log gains billid before
    // the two-table update fills it, and g_config gains defaultcolno before it is copied from
    // colno.
    const QStringList statements = {
        "alter table aa_goods add barcode varchar(50)",
        "alter table aa_staff add defaultprint bit default false",
        "create table aa_chargetype (chargetypeid\t\tinteger default 0,\t\tname varchar(50),\t\tnamecode\t"
        "varchar(50),   CONSTRAINT PK_aa_chargetype_id PRIMARY KEY(chargetypeid))",
        "alter table ss_sale add skfsname varchar(50)",
        "create table aa_goodstype (goodstypeid integer default 0, tablecode varchar(50), name varchar(50), "
        "namecode varchar(50), parentid integer default 0, levelcode varchar(100), CONSTRAINT aa_goodstype "
        "PRIMARY KEY(goodstypeid))",
        "alter table aa_goods add goodstypeid integer default 0",
        "alter table ss_saledetail alter column amt double",
        "update ss_saledetail set amt=qty*price",
        "create table xt_billconfig (billconfigid integer default 0, billtype varchar(20), billmark "
        "varchar(8), "
        "codetype varchar(6), separator varchar(1), startno varchar(8), example varchar(50), tablename "
        "varchar(50), dateseparator bit default false, notype bit default true, CONSTRAINT xt_billconfig "
        "PRIMARY "
        "KEY(billconfigid))",
        "insert into "
        "xt_billconfig(billconfigid,billtype,billmark,codetype,separator,startno,example,tablename,"
        "dateseparator,notype)values(2,'交款单位编号','DW','自定义','-','00001','DW-00001','aa_company',"
        "false,true)",
        "alter table aa_company add linkman varchar(50)",
        "alter table aa_company add tablecode varchar(50)",
        "create table xt_accountset (accountsetid integer default 0, cfgkey varchar(50), cfgvalues "
        "varchar(200), "
        "name varchar(100), remark varchar(100), typeflag integer default 0, CONSTRAINT xt_accountset "
        "PRIMARY "
        "KEY(accountsetid))",
        "insert into xt_accountset(accountsetid,cfgkey,cfgvalues,name,remark,typeflag)values(1,'softname',"
        "'Quillo收据打印软件8.0','自定义系统名','可替换标题栏中\"Quillo收据打印软件8.0\"字样，更显个性化',0)",
        "create table g_config (recid autoincrement, gridname varchar(50), colname varchar(50), colcaption "
        "varchar(50), colwidth integer default 0, alignment integer default 0, colno integer default 0, "
        "defaultcaption varchar(50), defaultwidth integer default 0, CONSTRAINT g_config PRIMARY KEY(recid))",
        "insert into "
        "g_config(gridname,colname,colcaption,colwidth,alignment,colno,defaultcaption,defaultwidth)"
        "values('单据录入明细','colno','序',30,0,0,'序',30)",
        "insert into "
        "g_config(gridname,colname,colcaption,colwidth,alignment,colno,defaultcaption,defaultwidth)"
        "values('单据录入明细','qty','数量',100,1,5,'数量',100)",
        "alter table ss_sale add linkman varchar(50)",
        "alter table xt_log add billid integer default 0",
        "alter table xt_log add logflag integer default 0",
        "update xt_log a,ss_sale b set a.billid=b.saleid where a.billcode=b.billcode",
        "update xt_log set logflag=1",
        "alter table g_config add defaultcolno integer default 0",
        "update g_config set defaultcolno=colno",
        "alter table ss_sale add bw1 varchar(50)",
    };
    // Each statement has to succeed on the old layout, so a failing one stops the test at that
    // point.
    for (const QString &s : statements)
        TestAppDir::exec(s);

    // The goods table is empty, so this only shows that both added columns exist.
    QCOMPARE(TestAppDir::rows("select top 1 barcode,goodstypeid from aa_goods"), QString());
    // The staff row that existed before the column was added reads its default false as 0.
    QCOMPARE(TestAppDir::rows("select name,defaultprint from aa_staff"), QString("管理员|0"));
    // 2.5*3=7.5 keeps its fraction only because amt was altered to double before the update.
    QCOMPARE(TestAppDir::rows("select amt from ss_saledetail"), QString("7.5"));
    // false reads 0 and true reads -1 once stored.
    QCOMPARE(TestAppDir::rows("select billconfigid,codetype,dateseparator,notype from xt_billconfig"),
             QString("2|自定义|0|-1"));
    // The double quotes inside the single-quoted text are stored as they are.
    QCOMPARE(TestAppDir::value("select remark from xt_accountset where accountsetid=1"),
             QString("可替换标题栏中\"Quillo收据打印软件8.0\"字样，更显个性化"));
    // recid counts from 1, and defaultcolno was copied from colno (0 and 5).
    QCOMPARE(TestAppDir::rows("select recid,colname,colno,defaultcolno from g_config order by recid"),
             QString("1|colno|0|0;2|qty|5|5"));
    // Log 1's code belongs to receipt 7, so it takes billid 7. Log 2 has no receipt and keeps the
    // default 0, and both logs get logflag 1.
    QCOMPARE(TestAppDir::rows("select logid,billid,logflag from xt_log order by logid"),
             QString("1|7|1;2|0|1"));
    // The new table exists and holds no rows.
    QCOMPARE(TestAppDir::rows("select count(*) from aa_chargetype"), QString("0"));
    // The primary keys hold: a second row under the same key is refused.
    TestAppDir::exec("insert into aa_chargetype(name,namecode,chargetypeid)values('现金','XJ',1)");
    // The first insert under key 1 passed, so this one has to be refused by the primary key.
    QVERIFY_THROWS_EXCEPTION(
        DbError, ShareDM1->ShareConn.execute(
                     "insert into aa_chargetype(name,namecode,chargetypeid)values('支票','ZP',1)"));
    // Closes the global connection before the temporary directory is removed at the end of the
    // test.
    DisconnectDatabase();
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this file, and the definitions that follow are still part of the same test class.
QTEST_GUILESS_MAIN(JetDialectTest)
#include "JetDialectTest.moc"

// Which left joins run as inner joins: only where the where clause of the same select drops
// every row without a partner. The rows must be those of the left join either way.
void JetDialectTest::leftJoinsAnEmptyPartnerCannotPass_data() {
    // joins lists the join words of the translated statement in order; expected is the rows it
    // returns.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("joins");
    QTest::addColumn<QString>("expected");

    const QString head =
        "select a.saledetailid from ss_saledetail a left join ss_sale b on a.saleid=b.saleid ";
    // Line 5 has no receipt; it is listed whenever the where clause lets a missing b through.
    QTest::newRow("date range") << head +
                                       "where 1=1  and b.billdate>=#2014-01-01# and b.billdate<=#2014-12-31#"
                                << "inner"
                                << "1;2;4";
    QTest::newRow("like on the receipt") << head + "where 1=1  and b.companyname like '%甲%'"
                                         << "inner"
                                         << "1;3";
    QTest::newRow("not equal, in an outer join")
        << "select a.saledetailid from ss_saledetail a left outer join ss_sale b on a.saleid=b.saleid "
           "where b.saleid <> 2"
        << "inner"
        << "1;3;4";
    // The alias in brackets is still recognised as the receipt.
    QTest::newRow("bracketed alias") << head + "where [b].zgname = '张三'"
                                     << "inner"
                                     << "1;3";
    QTest::newRow("only the line's own columns") << head + "where 1=1  and a.tablecode like '%SP00%'"
                                                 << "left"
                                                 << "1;2;3;4;5";
    QTest::newRow("no where clause") << head + "order by a.saledetailid"
                                     << "left"
                                     << "1;2;3;4;5";
    QTest::newRow("an or at the top") << head + "where b.billcode='0000001' or a.saleid=9"
                                      << "left"
                                      << "1;5";
    QTest::newRow("is null keeps the missing receipt") << head + "where b.billcode is null"
                                                       << "left"
                                                       << "5";
    QTest::newRow("a not before the comparison") << head + "where not b.billcode = '0000001'"
                                                 << "left"
                                                 << "2;3;4";
    // The b inside the subquery is the subquery's own table, so the outer join stays left.
    QTest::newRow("the condition in a subquery only")
        << head + "where a.saleid in (select b.saleid from ss_sale b where b.saleid=1)"
        << "left"
        << "1";
    // A comparison with another column keeps the join left, even though the rows (1 to 4) are
    // those an inner join would give.
    QTest::newRow("comparison with a column") << head + "where b.saleid=a.saleid"
                                              << "left"
                                              << "1;2;3;4";
    // Only the inner select's join has a condition on its partner; the outer join to aa_goods has
    // none and stays left.
    QTest::newRow("the inner select of the goods summary")
        << "select a.tablecode from (select a.tablecode,sum(qty) as qty from ss_saledetail a left join "
           "ss_sale b on a.saleid=b.saleid where 1=1  and b.billdate>=#2014-01-01# group by a.tablecode) a "
           "left join aa_goods b on a.tablecode=b.tablecode order by b.tablecode"
        << "inner,left"
        << "SP003;SP001;SP002";
    // A bare column name: only the receipt has billdate, both tables have remark.
    QTest::newRow("bare column of the receipt only")
        << head + "where 1=1  and billdate>=#2014-02-01# and billdate<=#2014-12-31#"
        << "inner"
        << "1;2;4";
    // saledetailid belongs to the line only, so nothing in the where clause needs the receipt and
    // the join stays left.
    QTest::newRow("bare column both tables have")
        << "select a.saledetailid from ss_saledetail a left join ss_sale b on a.saleid=b.saleid where "
           "a.remark is null and saledetailid>=1"
        << "left"
        << "1;2;3;4;5";
    QTest::newRow("bare column with a third table")
        << head + "left join aa_goods g on a.tablecode=g.tablecode where billdate>=#2014-02-01#"
        << "left,left"
        << "1;2;4";
    // The in list names only the line's column, and the date condition after it is what makes the
    // join inner.
    QTest::newRow("an in list before the period")
        << head + "where a.saleid in (1,2,3,4,9) and b.billdate>=#2014-02-01#"
        << "inner"
        << "1;2;4";
}

void JetDialectTest::leftJoinsAnEmptyPartnerCannotPass() {
    QFETCH(QString, statement);
    QFETCH(QString, joins);
    QFETCH(QString, expected);
    // Receipt 9 does not exist, so this line has no partner.
    TestAppDir::exec(
        "insert into ss_saledetail(saledetailid,saleid,tablecode,qty,amt)values(5,9,'SP009',1,1)");
    // As the connection's engine translates it, with what its schema tells.
    const QString sql = ShareDM1->ShareConn.translate(statement);
    // Splitting on spaces and keeping the exact words inner and left gives the join kinds in the
    // order they appear.
    QStringList kinds;
    for (const QString &word : sql.split(' ', Qt::SkipEmptyParts))
        if (word == "inner" || word == "left")
            kinds << word;
    QCOMPARE(kinds.join(','), joins);
    // No join is left written in the outer form.
    QVERIFY(!sql.contains("outer"));
    QString rows = TestAppDir::rows(statement);
    // Without an order by, the rows come back in whatever order the engine picks, so they are
    // sorted as texts; single-digit ids sort the same way as numbers.
    if (!statement.contains("order by")) {
        QStringList sorted = rows.split(';');
        std::sort(sorted.begin(), sorted.end());
        rows = sorted.join(';');
    }
    QCOMPARE(rows, expected);
}

void JetDialectTest::lineConditionsReadTheLinesOnce_data() {
    // rewritten says whether the exists is expected to become an in over the lines.
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<QString>("expected");

    // Correlates on the receipt key and leaves a bracketed condition open for each row to close.
    const QString lines =
        " exists (select 1 from ss_saledetail where ss_sale.saleid=ss_saledetail.saleid and ";
    QTest::newRow("goods name search")
        << lines + "(ss_saledetail.name like '%纸%')) and saleid>0" << true << "3;1";
    // The line condition still counts as top-level when it follows the period condition.
    QTest::newRow("after the period")
        << "billdate>=#2014-01-01# and" + lines + "(ss_saledetail.tablecode like '%SP00%'))" << true
        << "4;2;1";
    // The key equation is written with the line's side first.
    QTest::newRow("equation the other way round")
        << " exists (select 1 from ss_saledetail where ss_saledetail.saleid=ss_sale.saleid and "
           "(ss_saledetail.name like '%笔%'))"
        << true << "2";
    // A doubled quote and brackets inside the literal must not upset the bracket count. No line's
    // name holds them, so no rows.
    QTest::newRow("a quote and brackets in the text")
        << lines + "(ss_saledetail.name like '%)''(%'))" << true << "";
    // An equality on one day keeps the correlated form, and still finds receipt 1.
    QTest::newRow("one day's receipts look their lines up")
        << "billdate=#2014-02-20# and" + lines + "(ss_saledetail.name like '%纸%'))" << false << "1";
    // not exists keeps the correlated form: receipts 4 and 2 have no 纸 line.
    QTest::newRow("not exists") << " not" + lines + "(ss_saledetail.name like '%纸%'))" << false << "4;2";
    // Under an or, the exists is not at the top of the where clause, so it stays.
    QTest::newRow("an or at the top")
        << " saleid=2 or" + lines + "(ss_saledetail.name like '%纸%'))" << false << "3;2;1";
    // In an extra pair of brackets the exists stays too.
    QTest::newRow("inside brackets") << " (" + lines + "(ss_saledetail.name like '%纸%')))" << false << "3;1";
    // The condition uses the receipt's own column, so it cannot be read once for all receipts.
    // Every line's amount equals its receipt's total.
    QTest::newRow("the condition looks at the receipt")
        << lines + "(ss_saledetail.amt = ss_sale.totalamt))" << false << "4;3;2;1";
}

// A condition on the lines at the top of the receipt query's where clause is run as an "in"
// over the lines, read once, and keeps exactly the rows the correlated "exists" keeps; a line
// without a receipt (a null key) changes nothing either way.
void JetDialectTest::lineConditionsReadTheLinesOnce() {
    QFETCH(QString, condition);
    QFETCH(bool, rewritten);
    QFETCH(QString, expected);
    TestAppDir::exec("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,amt)"
                     "values(5,null,'SP001','纸',1,1)");
    const QString statement =
        "select saleid from ss_sale where 1=1 and " + condition + " order by saleid desc";
    const QString sql = ShareDM1->ShareConn.translate(statement);
    // Exactly one of the two forms is in the translation, as the row says.
    QCOMPARE(sql.contains("exists"), !rewritten);
    QCOMPARE(sql.contains("ss_sale.saleid in (select ss_saledetail.saleid from ss_saledetail where"),
             rewritten);
    // The rows are the same either way.
    QCOMPARE(TestAppDir::rows(statement), expected);
    if (!rewritten)
        return;
    if (m_app->onServer())
        QSKIP("the plan is the file engine's; the server plans an exists as a join by itself");
    const QStringList plan = queryPlan(sql);
    // The plan must not be empty, and must have no step marked as correlated, which would run the
    // lines' subquery once per receipt.
    QVERIFY2(!plan.isEmpty() && !plan.join('|').contains("CORRELATED"), qPrintable(plan.join('|')));
}

// The summary of a period reads the receipts of the period through their date index and finds
// their lines through the receipt key, instead of reading every line.
void JetDialectTest::periodSummaryStartsFromTheDateIndex() {
    if (m_app->onServer())
        QSKIP("the plan is the file engine's; the server's planner picks by the table sizes");
    // The schema, read from the live connection, tells the translator which table the bare
    // billdate belongs to.
    const ConnectionSchema schema(ShareDM1->ShareConn.handle());
    const QString sql = JetDialect::translate(
        "select b.companyname,sum(qty) as qty,sum(amt) as amt from ss_saledetail a left join ss_sale b on "
        "a.saleid=b.saleid where 1=1  and billdate>=#2014-02-01# and billdate<=#2014-02-28# group by "
        "b.companyname",
        &schema);
    const QStringList plan = queryPlan(sql);
    // The first step reads the receipts through the billdate index and the second reads the lines
    // through the saleid index; the plan is printed when either fails.
    QVERIFY2(plan.value(0).contains("ix_ss_sale_billdate"), qPrintable(plan.join(" / ")));
    QVERIFY2(plan.value(1).contains("ix_ss_saledetail_saleid"), qPrintable(plan.join(" / ")));
}

void JetDialectTest::sumsDoNotDrift_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    // A plain running double sum of 0.1 a thousand times ends just below 100, and the exact 100
    // expected shows that it does not.
    QTest::newRow("a thousand times 0.1") << QStringList(1000, "0.1") << "100";
    QStringList mixed;
    // 1500 times 0.1 plus 1500 times 0.2 is 150+300=450.
    for (int i = 0; i < 3000; ++i)
        mixed << (i % 2 ? "0.2" : "0.1");
    QTest::newRow("0.1 and 0.2 by turns") << mixed << "450";
    // Adding in this order, 1e16+1 rounds back to 1e16, so a plain running sum ends at 0 instead
    // of 1.
    QTest::newRow("cancelling amounts") << QStringList{"1e16", "1", "-1e16"} << "1";
    // null adds nothing, and a sum of integers prints as 5, not 5.0.
    QTest::newRow("integers stay integers") << QStringList{"2", "3", "null"} << "5";
    // A sum over only nulls, or over no rows, is null and prints as an empty row.
    QTest::newRow("nothing but null") << QStringList{"null"} << "";
    QTest::newRow("no rows") << QStringList() << "";
}

void JetDialectTest::sumsDoNotDrift() {
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    // A column without a type on the file takes integers as integers; the server's has a type.
    TestAppDir::exec(m_app->onServer() ? "create table t(id integer, v double)"
                                       : "create table t(id integer, v)");
    // One transaction around up to 3000 inserts, which are committed together.
    ShareDM1->ShareConn.beginTrans();
    for (qsizetype i = 0; i < values.size(); ++i)
        TestAppDir::exec(QStringLiteral("insert into t(id,v)values(%1,%2)").arg(i).arg(values[i]));
    ShareDM1->ShareConn.commitTrans();
    // The sum in insertion order.
    QCOMPARE(TestAppDir::rows("select sum(v) from t"), expected);
    // The same values in the opposite order give the same double.
    QCOMPARE(TestAppDir::rows("select sum(v) from (select v from t order by id desc) a"), expected);
}

// A column taken from a subquery by its alias is named after the column, as Jet names it.
void JetDialectTest::subqueryColumnsKeepTheirJetNames() {
    DbQuery q(ShareDM1->ShareConn);
    // The same statement as the paying-party summary, read through a DbQuery rather than as text.
    q.open("select IIF(a.qty is null,0,a.qty) as by_qty,a.companyname from (select b.companyname,sum(qty) as "
           "qty "
           "from ss_saledetail a left join ss_sale b on a.saleid=b.saleid where 1=1  group by b.companyname) "
           "a ");
    // The second column is named companyname, without the a. prefix.
    QCOMPARE(q.fieldName(1), QString("companyname"));
    // The first row is the same as the summary's first, 丙公司, with by_qty 1.
    QCOMPARE(q.asText("companyname"), QString("丙公司"));
    QCOMPARE(q.asText("by_qty"), QString("1"));
}
