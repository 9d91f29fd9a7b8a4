// The chained operation log: rows written through the log follow each other, a row changed,
// inserted or removed in the file is named, and the administrator's delete keeps it intact.
#include "TestAppDir.h"

#include "data/BookSecret.h"
#include "data/DbSavepoint.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/OperationLog.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Ten receipt operations, logid 1 to 10.
void writeTenRows() {
    for (int i = 1; i <= 10; ++i) {
        DbTransaction transaction(ShareDM1->ShareConn);
        WriteLog(i % 2 ? LogNewReceipt : LogPrintedReceipt, QStringLiteral("%1").arg(i, 7, 10, QChar(u'0')),
                 i, 1);
        transaction.commit();
    }
}

} // namespace

class LogChainTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsWrittenThroughTheLogFollowEachOther();
    void changeInTheFileIsNamed_data();
    void changeInTheFileIsNamed();
    void deletionThroughTheViewerKeepsTheChain();
    void onlyTheRecordedGapIsAccepted();
    void olderRowsStartTheChainOnce();
    void headChangesWithEveryRow();
    void progressIsReported();
    void fiftyThousandRows();
    void partUndoneInsideOneTransaction();
    void secretIsReadOncePerOpening();

private:
    std::unique_ptr<TestAppDir> m_app;
};

void LogChainTest::init() {
    m_app = std::make_unique<TestAppDir>();
    UpgradeSchema();
    OperatorName = QStringLiteral("管理员");
}

void LogChainTest::cleanup() {
    m_app.reset();
}

void LogChainTest::rowsWrittenThroughTheLogFollowEachOther() {
    LogChainState state = VerifyLogChain();
    QVERIFY(state.chained);
    QVERIFY(state.intact);
    QCOMPARE(state.rows, 0);

    writeTenRows();
    state = VerifyLogChain();
    QVERIFY(state.intact);
    QCOMPARE(state.rows, 10);
    QCOMPARE(state.firstBrokenLogId, 0);
    QCOMPARE(state.head, TestAppDir::value("select chainhash from xt_log where logid=10"));
    // Every row's hash follows from the previous one and its own content.
    const QString second =
        LogRowHash(BookSecret(), TestAppDir::value("select chainhash from xt_log where logid=1"),
                   {2, "管理员", TestAppDir::value("select opdate from xt_log where logid=2"),
                    LogPrintedReceipt, "0000002", 2, 1});
    QCOMPARE(TestAppDir::value("select chainhash from xt_log where logid=2"), second);
}

void LogChainTest::changeInTheFileIsNamed_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<qint64>("broken");
    QTest::newRow("event text") << "update xt_log set opcontent='【修改】单据' where logid=4" << qint64(4);
    QTest::newRow("operator") << "update xt_log set opname='李四' where logid=7" << qint64(7);
    QTest::newRow("time") << "update xt_log set opdate='2020-01-01 00:00:00' where logid=1" << qint64(1);
    QTest::newRow("receipt number") << "update xt_log set billcode='9999999' where logid=10" << qint64(10);
    QTest::newRow("receipt key") << "update xt_log set billid=99 where logid=5" << qint64(5);
    QTest::newRow("kind") << "update xt_log set logflag=2 where logid=6" << qint64(6);
    QTest::newRow("hash cleared") << "update xt_log set chainhash=null where logid=3" << qint64(3);
    QTest::newRow("hash of another row") << "update xt_log set chainhash=(select chainhash from xt_log where "
                                            "logid=2) where logid=3"
                                         << qint64(3);
    QTest::newRow("row deleted in the file") << "delete from xt_log where logid=6" << qint64(7);
    QTest::newRow("first row deleted in the file") << "delete from xt_log where logid=1" << qint64(2);
    QTest::newRow("row inserted in the file")
        << "insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag,chainhash) "
           "values(11,'管理员','2026-01-01 00:00:00','【删除】单据','0000003',3,1,'00')"
        << qint64(11);
    QTest::newRow("row moved to another id") << "update xt_log set logid=20 where logid=10" << qint64(20);
}

void LogChainTest::changeInTheFileIsNamed() {
    QFETCH(QString, statement);
    QFETCH(qint64, broken);
    writeTenRows();
    TestAppDir::exec(statement);
    const LogChainState state = VerifyLogChain();
    QVERIFY(!state.intact);
    QCOMPARE(state.firstBrokenLogId, broken);
}

void LogChainTest::deletionThroughTheViewerKeepsTheChain() {
    writeTenRows();
    const QString hash3 = TestAppDir::value("select chainhash from xt_log where logid=3");
    const QString hash4 = TestAppDir::value("select chainhash from xt_log where logid=4");
    QVERIFY(DeleteLogRow(4));
    QVERIFY(DeleteLogRow(5));   // two in a row
    QVERIFY(DeleteLogRow(1));   // the first
    QVERIFY(DeleteLogRow(10));  // the last
    QVERIFY(!DeleteLogRow(77)); // none such

    QCOMPARE(TestAppDir::value("select count(*) from xt_log where logid in (1,4,5,10)"), QString("0"));
    QCOMPARE(TestAppDir::rows("select opcontent,billcode,logflag from xt_log where logid=11"),
             DeletedLogRowText(4, hash4, hash3) + "|0000004|2");
    const LogChainState state = VerifyLogChain();
    QVERIFY(state.intact);
    QCOMPARE(state.rows, 6 + 4);

    // The deletion rows themselves are chained: changing one is named.
    TestAppDir::exec("update xt_log set billcode='x' where logid=12");
    QCOMPARE(VerifyLogChain().firstBrokenLogId, 12);
}

void LogChainTest::onlyTheRecordedGapIsAccepted() {
    writeTenRows();
    QVERIFY(DeleteLogRow(5));
    TestAppDir::exec("delete from xt_log where logid=4"); // beside the recorded gap, without a record
    QCOMPARE(VerifyLogChain().firstBrokenLogId, 6);

    m_app.reset();
    init();
    writeTenRows();
    QVERIFY(DeleteLogRow(4));
    TestAppDir::exec("delete from xt_log where logid=5");
    QCOMPARE(VerifyLogChain().firstBrokenLogId, 6);
}

void LogChainTest::olderRowsStartTheChainOnce() {
    // A log from before the chain: three rows without a hash column.
    m_app.reset();
    m_app = std::make_unique<TestAppDir>(); // not upgraded yet
    for (int i = 1; i <= 3; ++i)
        TestAppDir::exec(
            QStringLiteral("insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag)"
                           "values(%1,'旧','2014-02-05 09:05:03','【新增】单据','000000%1',%1,1)")
                .arg(i));
    TestAppDir::exec("update xt_tablekey set maxkey=1 where tablename='xt_log'"); // lagging behind
    UpgradeSchema();
    UpgradeSchema(); // once only
    QCOMPARE(
        TestAppDir::rows("select logid,opcontent,logflag,length(chainhash) from xt_log where chainhash<>''"),
        QString("4|【日志链开始】|2|64"));
    OperatorName = QStringLiteral("管理员");
    WriteLog(LogNewReceipt, "0000004", 4, 1);
    LogChainState state = VerifyLogChain();
    QVERIFY(state.intact);
    QCOMPARE(state.rows, 2);
    // The older rows are not covered; a row after the start without a hash is.
    TestAppDir::exec("update xt_log set opname='改' where logid=2");
    QVERIFY(VerifyLogChain().intact);
    TestAppDir::exec("update xt_log set chainhash=null where logid=5");
    QCOMPARE(VerifyLogChain().firstBrokenLogId, 5);
}

void LogChainTest::headChangesWithEveryRow() {
    writeTenRows();
    const QString head = VerifyLogChain().head;
    QCOMPARE(head.size(), 64);
    WriteLog(LogPrintedReceipt, "0000001", 1, 1);
    QVERIFY(VerifyLogChain().head != head);
}

void LogChainTest::progressIsReported() {
    DbTransaction transaction(ShareDM1->ShareConn);
    for (int i = 0; i < 9000; ++i)
        TestAppDir::exec(
            QStringLiteral("insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag)"
                           "values(%1,'','','','',0,1)")
                .arg(100000 + i));
    transaction.commit();
    QList<qint64> seen;
    const LogChainState state = VerifyLogChain([&seen](qint64 done, qint64 total) {
        QCOMPARE(total, 9000);
        seen << done;
    });
    QVERIFY(state.intact);
    QCOMPARE(seen, QList<qint64>({4096, 8192, 9000}));
}

void LogChainTest::fiftyThousandRows() {
    // Written in one transaction: 50,000 keys of one counter in one transaction cost no more
    // per key than a few (on a server too).
    const int count = 50000;
    QElapsedTimer timer;
    timer.start();
    {
        DbTransaction transaction(ShareDM1->ShareConn);
        for (int i = 0; i < count; ++i)
            WriteLog(LogPrintedReceipt, QString::number(i), i, 1);
        transaction.commit();
    }
    qInfo("WriteLog of %d rows in one transaction: %lld ms", count, timer.elapsed());
    timer.restart();
    const LogChainState state = VerifyLogChain();
    const qint64 ms = timer.elapsed();
    qInfo("VerifyLogChain over %d rows: %lld ms", count, ms);
    QVERIFY(state.intact);
    QCOMPARE(state.rows, count);
}

// Rows written in one transaction follow each other also when a part of it is undone in
// between, and when the part's key is taken again by a row written another way.
void LogChainTest::partUndoneInsideOneTransaction() {
    DbConnection &connection = ShareDM1->ShareConn;
    DbTransaction transaction(connection);
    WriteLog(LogNewReceipt, QStringLiteral("0000001"), 1, 1);
    {
        DbSavepoint part(connection);
        WriteLog(LogNewReceipt, QStringLiteral("0000002"), 2, 1);
    } // undone: the row and its key
    // Key 2 again, for a row that chains on row 1 as it stands.
    const int key = NextKey(QStringLiteral("xt_log"));
    QCOMPARE(key, 2);
    const LogRowContent row{key,
                            OperatorName,
                            QStringLiteral("2026-01-02 03:04:05"),
                            LogPrintedReceipt,
                            QStringLiteral("0000001"),
                            1,
                            1};
    const QString hash =
        LogRowHash(BookSecret(), TestAppDir::value("select chainhash from xt_log where logid=1"), row);
    TestAppDir::exec(
        QStringLiteral("insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag,"
                       "chainhash)values(2,'%1','%2','%3','%4',1,1,'%5')")
            .arg(row.opName, row.opDate, row.opContent, row.billCode, hash));
    WriteLog(LogPrintedReceipt, QStringLiteral("0000001"), 1, 1);
    transaction.commit();
    const LogChainState state = VerifyLogChain();
    QVERIFY(state.intact);
    QCOMPARE(state.rows, 3);
    QCOMPARE(TestAppDir::rows("select logid from xt_log order by logid"), QString("1;2;3"));
}

QTEST_GUILESS_MAIN(LogChainTest)
// The secret is read once per opening of the connection (it is made once and never changed);
// a restore or another book comes with a new opening, which reads it again.
void LogChainTest::secretIsReadOncePerOpening() {
    const QByteArray first = BookSecret();
    QCOMPARE(first.size(), BookSecretBytes);
    const QString other = NewBookSecretHex();
    TestAppDir::exec("update xt_booksecret set secret='" + other + "' where secretid=1");
    QCOMPARE(BookSecret(), first);
    ShareDM1->ShareConn.close();
    ShareDM1->ShareConn.open();
    QCOMPARE(BookSecret(), QByteArray::fromHex(other.toLatin1()));
}

#include "LogChainTest.moc"
