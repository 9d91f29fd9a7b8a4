// Keys, the small statement routines and the operation log.
#include "TestAppDir.h"

#include "data/Clock.h"
#include "data/DbError.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/OperationLog.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QTest>

// Each test function gets a new TestAppDir from init and drops it in cleanup, and works on the
// shared connection and queries of ShareDM1.
class StatementRoutinesTest : public QObject {
    Q_OBJECT

private slots:
    // The TestAppDir is made again before every test function and destroyed after it, so the rows
    // one test writes are not seen by the next.
    void init() { m_app = std::make_unique<TestAppDir>(); }
    void cleanup() { m_app.reset(); }

    void quoteSql_data();
    void quoteSql();
    void quotedTextsStoredAndFound_data();
    void quotedTextsStoredAndFound();
    void nulInAStatementIsRefused();
    void nextKeyStartsAtOneAndCounts();
    void nextKeyRollsBackWithItsTransaction();
    void insertRowAppendsTheKey();
    void insertRowFailureChangesNothing();
    void selectRowsBuildsItsStatement_data();
    void selectRowsBuildsItsStatement();
    void updateRows();
    void deleteRows();
    void routinesLeaveNoTransactionOpen();
    void failedRoutineKeepsItsReason_data();
    void failedRoutineKeepsItsReason();

    void writeLogRow();
    void writeLogKeepsQuotedValues();
    void writeLogRolledBackLeavesNoTrace();
    void writeLogNeverRaises();
    void writeLogKeepsWhyItFailed();

private:
    std::unique_ptr<TestAppDir> m_app;
};

void StatementRoutinesTest::quoteSql_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no quote") << "甲公司"
                              << "甲公司";
    // Each apostrophe is doubled: the two in O'Brien's become four.
    QTest::newRow("two apostrophes") << "O'Brien's"
                                     << "O''Brien''s";
    // A text of two apostrophes becomes four.
    QTest::newRow("only quotes") << "''"
                                 << "''''";
    // Double quote, percent sign, underscore and backslash pass through as they are: only the
    // apostrophe is doubled.
    QTest::newRow("other characters untouched") << "a\"b%c_d\\"
                                                << "a\"b%c_d\\";
}

void StatementRoutinesTest::quoteSql() {
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteSql(text), quoted);
    // Whatever the text, quoted it reaches the database unchanged.
    TestAppDir::exec("insert into aa_unit(name,namecode,unitid)values('" + QuoteSql(text) + "','',1)");
    QCOMPARE(TestAppDir::value("select name from aa_unit where unitid=1"), text);
}

void StatementRoutinesTest::quotedTextsStoredAndFound_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part"); // a piece of the text that a like search finds between two %
    QTest::newRow("quotes") << "O'Brien''s \"甲\""
                            << "'Brien''";
    QTest::newRow("percent") << "100% 付清"
                             << "0% 付";
    QTest::newRow("underscore") << "a_b_c"
                                << "_b_";
    QTest::newRow("backslash") << "C:\\账\\"
                               << "\\账\\";
    // 2500 repeats of four characters make 10,000; the part, 100 repeats of "_收'%", starts at the
    // fourth character of the text, so it lies inside it.
    QTest::newRow("10,000 characters") << QString("收'%_").repeated(2500) << QString("_收'%").repeated(100);
}

void StatementRoutinesTest::quotedTextsStoredAndFound() {
    // The same rows are stored and found on either engine, the like wildcards of the text
    // itself taken literally.
    QFETCH(QString, text);
    QFETCH(QString, part);
    TestAppDir::exec("insert into aa_remark(remarkid,name,namecode)values(1,'" + QuoteSql(text) + "','')");
    TestAppDir::exec("insert into aa_remark(remarkid,name,namecode)values(2,'x','')");
    QCOMPARE(TestAppDir::value("select name from aa_remark where remarkid=1"), text);
    // len counts characters, so the long row must give 10,000, which is text.size() here.
    QCOMPARE(TestAppDir::value("select len(name) from aa_remark where remarkid=1"),
             QString::number(text.size()));
    QCOMPARE(TestAppDir::rows("select remarkid from aa_remark where name='" + QuoteSql(text) + "'"),
             QString("1"));
    // With a % on each side the part is found inside row 1 only; row 2, holding "x", is never
    // matched.
    QCOMPARE(TestAppDir::rows("select remarkid from aa_remark where name like '%" + QuoteSql(part) + "%'"),
             QString("1"));
    // Without the surrounding % the part must match the whole name, which no row holds, so nothing
    // is returned.
    QCOMPARE(TestAppDir::rows("select remarkid from aa_remark where name like '" + QuoteSql(part) + "'"),
             QString());
}

void StatementRoutinesTest::nulInAStatementIsRefused() {
    // Neither engine can hold a NUL in a statement's text: it raises instead of cutting the
    // statement short at the NUL (which would drop its where clause here).
    TestAppDir::exec("insert into aa_remark(remarkid,name,namecode)values(1,'kg','')");
    TestAppDir::exec("insert into aa_remark(remarkid,name,namecode)values(2,'lb','')");
    const QString statement =
        "update aa_remark set name='x' where name='kg" + QString(QChar(0)) + "' and remarkid=2";
    QVERIFY_THROWS_EXCEPTION(DbError, ShareDM1->ShareUpdate1.execSql(statement));
    // Both names are still as written, so neither row was set to 'x' by a statement cut at the
    // NUL.
    QCOMPARE(TestAppDir::rows("select name from aa_remark order by remarkid"), QString("kg;lb"));
    QVERIFY_THROWS_EXCEPTION(DbError, TestAppDir::rows("select name from aa_remark where name='kg" +
                                                       QString(QChar(0)) + "' or remarkid=2"));
}

void StatementRoutinesTest::nextKeyStartsAtOneAndCounts() {
    {
        DbTransaction t(ShareDM1->ShareConn);
        // A table with no counter row starts at key 1, and the counter row is created holding 1.
        QCOMPARE(NextKey("xt_log"), 1);
        QCOMPARE(TestAppDir::rows("select tablename,maxkey from xt_tablekey where tablename='xt_log'"),
                 QString("xt_log|1"));
        QCOMPARE(NextKey("xt_log"), 2);
        // The file writes the counter per key; a server, after the first key, once before the
        // commit (the row locked meanwhile).
        if (!ShareDM1->ShareConn.isServer())
            QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='xt_log'"),
                     QString("2"));
        // Counters are per table.
        QCOMPARE(NextKey("aa_staff"), 2);
        t.commit();
    }
    // After the commit both counters stand at 2 in xt_tablekey.
    QCOMPARE(
        TestAppDir::rows("select tablename,maxkey from xt_tablekey where tablename in ('aa_staff','xt_log') "
                         "order by tablename"),
        QString("aa_staff|2;xt_log|2"));
}

void StatementRoutinesTest::nextKeyRollsBackWithItsTransaction() {
    {
        DbTransaction t(ShareDM1->ShareConn);
        // The transaction is destroyed without a commit, so the counter goes back and the next
        // transaction hands out 1 again.
        QCOMPARE(NextKey("ss_sale"), 1);
    }
    DbTransaction t(ShareDM1->ShareConn);
    QCOMPARE(NextKey("ss_sale"), 1);
    t.commit();
}

void StatementRoutinesTest::insertRowAppendsTheKey() {
    // The counter is preset to 6 so that the next key is 7.
    TestAppDir::exec("insert into xt_tablekey(tablename,maxkey)values('aa_unit',6)");
    // Only name and namecode are given in the values; InsertRow appends the new key as the value
    // for unitid, the last column named, and answers that key, here 7.
    QCOMPARE(InsertRow("aa_unit", "name,namecode,unitid", "'" + QuoteSql("箱'") + "','X'"), 7);
    QCOMPARE(TestAppDir::rows("select unitid,name,namecode from aa_unit"), QString("7|箱'|X"));
    QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='aa_unit'"), QString("7"));
    // InsertRow commits its own transaction and leaves none open on the shared connection.
    QVERIFY(!ShareDM1->ShareConn.inTransaction());
}

void StatementRoutinesTest::insertRowFailureChangesNothing() {
    TestAppDir::exec("insert into xt_tablekey(tablename,maxkey)values('aa_unit',6)");
    // A failed insert answers 0, and the key it took goes back with it: the counter stays at 6 and
    // aa_unit stays empty.
    QCOMPARE(InsertRow("aa_unit", "name,nosuchcolumn,unitid", "'箱','X'"), 0);
    QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='aa_unit'"), QString("6"));
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("0"));
    // A first key on a table without a counter row leaves no counter row behind either.
    QCOMPARE(InsertRow("aa_remark", "name,remarkid", "'x','y','z'"), 0);
    QCOMPARE(TestAppDir::value("select count(*) from xt_tablekey where tablename='aa_remark'"), QString("0"));
}

void StatementRoutinesTest::selectRowsBuildsItsStatement_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("names");

    // The statement is built as "where 1=1 " + condition + " order by " + order, so an empty
    // condition leaves two blanks before "order".
    QTest::newRow("no condition") << "name"
                                  << "name asc"
                                  << "" << true << "select name from aa_staff where 1=1  order by name asc"
                                  << "乙,甲,管理员";
    QTest::newRow("and condition")
        << "name"
        << "name asc"
        << " and type like '%主管%'" << true
        << "select name from aa_staff where 1=1  and type like '%主管%' order by name asc"
        << "乙,甲";
    // A condition without its own leading blank is joined by the single blank after 1=1 alone.
    QTest::newRow("condition without leading blank")
        << "name"
        << "staffid desc"
        << "and staffid=3" << true
        << "select name from aa_staff where 1=1 and staffid=3 order by "
           "staffid desc"
        << "乙";
    // An empty order or an unknown field makes SelectRows answer false and leaves ShareQuery1
    // closed.
    QTest::newRow("empty order") << "name"
                                 << ""
                                 << "" << false << ""
                                 << "";
    QTest::newRow("bad field") << "nosuch"
                               << "name"
                               << "" << false << ""
                               << "";
}

void StatementRoutinesTest::selectRowsBuildsItsStatement() {
    QFETCH(QString, fields);
    QFETCH(QString, order);
    QFETCH(QString, condition);
    QFETCH(bool, opens);
    QFETCH(QString, statement);
    QFETCH(QString, names);
    TestAppDir::exec("insert into aa_staff(staffid,name,type)values(2,'甲','主管,会计')");
    TestAppDir::exec("insert into aa_staff(staffid,name,type)values(3,'乙','主管')");

    // SelectRows leaves its result open in ShareDM1->ShareQuery1, which is read below.
    QCOMPARE(SelectRows("aa_staff", fields, order, condition), opens);
    DbQuery &q = ShareDM1->ShareQuery1;
    QCOMPARE(q.isOpen(), opens);
    if (!opens)
        return;
    // The text kept by the query is the statement as SelectRows built it, before any translation
    // to the engine.
    QCOMPARE(q.text(), statement);
    QStringList seen;
    for (; !q.eof(); q.next())
        seen << q.asText("name");
    QCOMPARE(seen.join(','), names);
}

void StatementRoutinesTest::updateRows() {
    // The table already holds one row, which the condition 1=1 updates.
    QVERIFY(UpdateRows("xt_userloginpwd", "name='管理员',pwd='1'", "1=1"));
    QCOMPARE(TestAppDir::rows("select name,pwd from xt_userloginpwd"), QString("管理员|1"));
    TestAppDir::exec("delete from xt_userloginpwd");
    // An update that matches no row still answers true, and it adds no row.
    QVERIFY(UpdateRows("xt_userloginpwd", "name='',pwd=''", "1=1"));
    QCOMPARE(TestAppDir::value("select count(*) from xt_userloginpwd"), QString("0"));
    // An unknown column answers false, and no transaction is left open after the failure.
    QVERIFY(!UpdateRows("xt_userloginpwd", "nosuch=1", "1=1"));
    QVERIFY(!ShareDM1->ShareConn.inTransaction());
}

void StatementRoutinesTest::deleteRows() {
    for (int i = 4; i <= 6; ++i)
        TestAppDir::exec(QString("insert into aa_unit(name,namecode,unitid)values('u%1','',%1)").arg(i));
    QVERIFY(DeleteRows("aa_unit", "unitid=5"));
    QCOMPARE(TestAppDir::rows("select unitid from aa_unit order by unitid"), QString("4;6"));
    // An empty condition deletes every row of the table.
    QVERIFY(DeleteRows("aa_unit", ""));
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("0"));
    QVERIFY(!DeleteRows("nosuchtable", ""));
}

void StatementRoutinesTest::routinesLeaveNoTransactionOpen() {
    // The routines with a transaction of their own refuse to run inside another one, and
    // leave the caller's transaction as it was.
    DbTransaction t(ShareDM1->ShareConn);
    // Inside the caller's transaction InsertRow answers 0 and UpdateRows false, and that
    // transaction is still open afterwards.
    QCOMPARE(InsertRow("aa_unit", "name,namecode,unitid", "'个','G'"), 0);
    QVERIFY(!UpdateRows("aa_unit", "name='x'", "1=1"));
    QVERIFY(ShareDM1->ShareConn.inTransaction());
}

void StatementRoutinesTest::failedRoutineKeepsItsReason_data() {
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("named"); // what the reason names
    QTest::newRow("insert") << "insert"
                            << "nosuchcolumn";
    QTest::newRow("select") << "select"
                            << "nosuchtable";
    QTest::newRow("update") << "update"
                            << "nosuchcolumn";
    QTest::newRow("delete") << "delete"
                            << "nosuchtable";
}

// The routines answer false, and the reason stays for the "原因：" line of the caller's
// message until the next routine succeeds.
void StatementRoutinesTest::failedRoutineKeepsItsReason() {
    QFETCH(QString, routine);
    QFETCH(QString, named);
    bool failed = false;
    // Each data row runs one routine with an unknown column or table, and each branch turns its
    // answer into a single failed flag.
    if (routine == "insert")
        failed = InsertRow("aa_unit", "name,nosuchcolumn,unitid", "'箱','X'") == 0;
    else if (routine == "select")
        failed = !SelectRows("nosuchtable", "*", "1", QString());
    else if (routine == "update")
        failed = !UpdateRows("aa_unit", "nosuchcolumn=1", "1=1");
    else
        failed = !DeleteRows("nosuchtable", QString());
    QVERIFY(failed);
    QVERIFY2(LastStatementFailure().contains(named, Qt::CaseInsensitive), qPrintable(LastStatementFailure()));
    // The delete succeeds even though no unit 1 exists, and that success empties the kept reason.
    QVERIFY(DeleteRows("aa_unit", "unitid=1"));
    QCOMPARE(LastStatementFailure(), QString());
}

void StatementRoutinesTest::writeLogRow() {
    OperatorName = "管理员";
    // The clock is fixed so that opdate is known: both log rows carry the same time.
    Clock::setFixed(QDateTime(QDate(2014, 2, 5), QTime(9, 5, 3)));
    // Each pass writes one log row in a transaction of its own, giving logids 1 and 2 from the
    // xt_log counter.
    for (int i = 0; i < 2; ++i) {
        DbTransaction t(ShareDM1->ShareConn);
        WriteLog(LogPrintedReceipt, "0000001", 12, 1);
        t.commit();
    }
    // LogPrintedReceipt is stored as the content 【打印】单据 beside the bill code, bill id 12 and log
    // flag 1.
    QCOMPARE(TestAppDir::rows(
                 "select logid,opname,opdate,opcontent,billcode,billid,logflag from xt_log order by logid"),
             QString("1|管理员|2014-02-05 09:05:03|【打印】单据|0000001|12|1;"
                     "2|管理员|2014-02-05 09:05:03|【打印】单据|0000001|12|1"));
}

void StatementRoutinesTest::writeLogKeepsQuotedValues() {
    // Apostrophes in the operator's name and in the bill code must be stored as given.
    OperatorName = "O'Neil";
    DbTransaction t(ShareDM1->ShareConn);
    WriteLog(LogNewReceipt, "A'01", 3, 1);
    t.commit();
    QCOMPARE(TestAppDir::rows("select opname,billcode,opcontent from xt_log"),
             QString("O'Neil|A'01|【新增】单据"));
}

void StatementRoutinesTest::writeLogRolledBackLeavesNoTrace() {
    OperatorName = "管理员";
    {
        DbTransaction t(ShareDM1->ShareConn);
        WriteLog(LogNewReceipt, "0000001", 1, 1);
        t.commit();
    }
    try {
        // The failing insert throws before the commit, and the transaction unwinds with the log
        // row written inside it.
        DbTransaction t(ShareDM1->ShareConn);
        WriteLog(LogNewReceipt, "0000002", 2, 1);
        ShareDM1->ShareConn.execute("insert into ss_sale(saleid,nosuchcolumn)values(2,1)");
        t.commit();
        // Reached only when the insert with an unknown column did not throw.
        QFAIL("the save did not fail");
    } catch (const DbError &) {
    }
    QCOMPARE(TestAppDir::rows("select logid,billcode from xt_log"), QString("1|0000001"));
    {
        DbTransaction t(ShareDM1->ShareConn);
        WriteLog(LogNewReceipt, "0000003", 3, 1);
        t.commit();
    }
    // No gap: the rolled-back row took its key with it.
    QCOMPARE(TestAppDir::rows("select logid,billcode from xt_log order by logid"),
             QString("1|0000001;2|0000003"));
}

void StatementRoutinesTest::writeLogNeverRaises() {
    // With xt_log gone the log row cannot be written, yet WriteLog does not throw, and the rest of
    // the transaction still commits.
    ShareDM1->ShareConn.executeNative("drop table xt_log");
    DbTransaction t(ShareDM1->ShareConn);
    WriteLog(LogDeletedReceipt, "0000001", 1, 1);
    ShareDM1->ShareConn.execute("insert into aa_unit(name,namecode,unitid)values('个','G',1)");
    t.commit();
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("1"));
}

void StatementRoutinesTest::writeLogKeepsWhyItFailed() {
    {
        DbTransaction t(ShareDM1->ShareConn);
        WriteLog(LogNewReceipt, "0000001", 1, 1);
        t.commit();
    }
    // A log row that was written leaves no failure reason.
    QCOMPARE(LastLogFailure(), QString());
    ShareDM1->ShareConn.executeNative("drop table xt_log");
    DbTransaction t(ShareDM1->ShareConn);
    WriteLog(LogDeletedReceipt, "0000001", 1, 1);
    // The kept reason names the missing table; the transaction is never committed and is rolled
    // back when the function returns.
    QVERIFY2(LastLogFailure().contains("xt_log"), qPrintable(LastLogFailure()));
}

QTEST_GUILESS_MAIN(StatementRoutinesTest)
#include "StatementRoutinesTest.moc"
