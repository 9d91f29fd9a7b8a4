// Backups, restores and compaction of a book on the test server.
#include "TestAppDir.h"
#include "TestServer.h"

#include "data/DbError.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/ServerHousekeeping.h"
#include "data/Sharedm2.h"

#include <QFile>
#include <QTest>

// Each private slot is run by QTest as its own test function; both functions skip themselves when
// no test server is named.
class ServerHousekeepingTest : public QObject {
    Q_OBJECT

private slots:
    void backupChangeRestore();
    void otherSeatsAreNamed();
};

void ServerHousekeepingTest::backupChangeRestore() {
    // Both steps below work on a live server database, so the test stops here without one.
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no test server: the housekeeping of a server needs one");
    TestAppDir app;
    // The schema is brought up to date before any row of ss_sale is written.
    UpgradeSchema();
    // The housekeeping routines take the parsed connection parameters rather than the connection
    // string itself.
    const ConnectionParams db = DbConnection::parseConnectionString(ConnString);
    TestAppDir::exec("insert into ss_sale(saleid,billcode,companyname,totalamt,billdate)"
                     "values(1,'0000001','甲公司',10,'2024-02-20')");
    const QString dump = app.path() + QStringLiteral("/书.bak");
    BackupServerDatabase(db, dump);
    QVERIFY(QFile::exists(dump));
    // After a good backup the dump sits under its own name and no ".part" file is left beside it.
    QVERIFY(!QFile::exists(dump + QStringLiteral(".part")));

    // The rows are changed after the dump, so the restore can be seen to bring back sale 1 in
    // place of sale 2.
    TestAppDir::exec("delete from ss_sale");
    TestAppDir::exec("insert into ss_sale(saleid,billcode,companyname,totalamt,billdate)"
                     "values(2,'0000002','乙公司',20,'2024-02-21')");
    // Compaction runs over the changed book; the check after the refused restore shows sale 2 is
    // still readable.
    CompactServerDatabase(db);

    // A file that is no dump is refused before anything is touched.
    const QString other = app.path() + QStringLiteral("/not-a-dump.bak");
    QFile text(other);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();
    QVERIFY_THROWS_EXCEPTION(DbError, RestoreServerDatabase(db, other));
    // Sale 2 still being the only row shows the refused restore left the book untouched.
    QCOMPARE(TestAppDir::rows("select saleid,billcode from ss_sale"), QString("2|0000002"));

    // The shared connection is closed before the restore and opened again after it, and the query
    // below reads the restored rows through it.
    DisconnectDatabase();
    RestoreServerDatabase(db, dump);
    ConnectDatabase();
    QCOMPARE(TestAppDir::rows("select saleid,billcode,companyname from ss_sale"),
             QString("1|0000001|甲公司"));
    // The book works on: a key and a change after the restore.
    TestAppDir::exec("update ss_sale set remark='恢复后' where saleid=1");
    QCOMPARE(TestAppDir::value("select remark from ss_sale"), QString("恢复后"));

    // A dump that cannot be written reports why and leaves nothing behind.
    const QString unwritable = app.path() + QStringLiteral("/missing/folder/x.bak");
    // The folder in this path does not exist, so the dump cannot be created.
    QVERIFY_THROWS_EXCEPTION(DbError, BackupServerDatabase(db, unwritable));
    QVERIFY(!QFile::exists(unwritable + QStringLiteral(".part")));
}

void ServerHousekeepingTest::otherSeatsAreNamed() {
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no test server: the housekeeping of a server needs one");
    TestAppDir app;
    // While only the shared connection is open, no other seat is listed.
    QCOMPARE(OtherServerSeats(ShareDM1->ShareConn), QStringList());
    DbConnection other;
    other.setConnectionString(ConnString);
    // A second connection on the same string must now show up as exactly one other seat, named by
    // the user followed by '@'.
    other.open();
    const QStringList seats = OtherServerSeats(ShareDM1->ShareConn);
    QCOMPARE(seats.size(), 1);
    QVERIFY2(seats[0].startsWith(DbConnection::parseConnectionString(ConnString).user + u'@'),
             qPrintable(seats[0]));
    other.close();
}

QTEST_GUILESS_MAIN(ServerHousekeepingTest)
#include "ServerHousekeepingTest.moc"
