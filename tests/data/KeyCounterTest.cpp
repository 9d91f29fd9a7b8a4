// Many keys taken in one transaction: every key once, the counter at the last key given after
// the commit and back where it was after a rollback (or a rollback to a savepoint), on a server
// without a new version of the counter row per key, with seats taking keys at once, and with a
// seat killed in the middle of its transaction.
#include "TestAppDir.h"

#include "data/DbSavepoint.h"
#include "data/DbTransaction.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QTest>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes a key of aa_remark and writes a remark row under it, as a batch command does.
int remarkRow() {
    const int key = NextKey(QStringLiteral("aa_remark"));
    ShareDM1->ShareUpdate1.execSql(
        QStringLiteral("insert into aa_remark(remarkid,name,namecode)values(%1,'备注%1','BZ')").arg(key));
    return key;
}

QString counter() {
    return TestAppDir::value("select maxkey from xt_tablekey where tablename='aa_remark'");
}

// The remark rows as "count|lowest|highest".
QString remarkRows() {
    return TestAppDir::rows("select count(remarkid),min(remarkid),max(remarkid) from aa_remark");
}

// Starts work in a child process on a connection of its own; the test's connection is closed
// meanwhile. The child ends with 0 when the work went through.
pid_t startSeat(const std::function<void()> &work) {
    const pid_t child = fork();
    if (child == 0) {
        try {
            ConnectDatabase();
            work();
            DisconnectDatabase();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    return child;
}

} // namespace

class KeyCounterTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_app = std::make_unique<TestAppDir>();
        TestAppDir::exec("insert into xt_tablekey(tablename,maxkey)values('aa_remark',100)");
    }
    void cleanup() { m_app.reset(); }

    void manyKeysInOneTransaction_data();
    void manyKeysInOneTransaction();
    void savepointGivesBackItsOwnKeys_data();
    void savepointGivesBackItsOwnKeys();
    void counterRowNotWrittenPerKey();
    void batchAfterCountedKeys_data();
    void batchAfterCountedKeys();
    void seatsTakingKeysAtOnce();
    void killedSeatLeavesNothing_data();
    void killedSeatLeavesNothing();

private:
    std::unique_ptr<TestAppDir> m_app;
};

void KeyCounterTest::manyKeysInOneTransaction_data() {
    QTest::addColumn<int>("keys");
    QTest::addColumn<bool>("commit");
    QTest::newRow("one key, committed") << 1 << true;
    QTest::newRow("3,000 keys, committed") << 3000 << true;
    QTest::newRow("3,000 keys, rolled back") << 3000 << false;
}

void KeyCounterTest::manyKeysInOneTransaction() {
    QFETCH(int, keys);
    QFETCH(bool, commit);
    {
        DbTransaction transaction(ShareDM1->ShareConn);
        for (int i = 1; i <= keys; ++i)
            QCOMPARE(remarkRow(), 100 + i);
        // Other tables count on their own in the same transaction.
        QCOMPARE(NextKey("aa_unit"), 1);
        QCOMPARE(NextKey("aa_unit"), 2);
        QCOMPARE(remarkRow(), 100 + keys + 1);
        if (commit)
            transaction.commit();
    }
    const int last = commit ? 100 + keys + 1 : 100;
    QCOMPARE(counter(), QString::number(last));
    QCOMPARE(TestAppDir::rows("select maxkey from xt_tablekey where tablename='aa_unit'"),
             commit ? QString("2") : QString());
    QCOMPARE(remarkRows(), commit ? QString("%1|101|%2").arg(keys + 1).arg(last) : QString("0||"));
    // The next transaction goes on from the counter; so do a reservation and a key taken alone.
    {
        DbTransaction transaction(ShareDM1->ShareConn);
        QCOMPARE(remarkRow(), last + 1);
        transaction.commit();
    }
    QList<KeyBlock> blocks = {{QStringLiteral("aa_remark"), 3}};
    ReserveKeys(blocks);
    QCOMPARE(blocks[0].first, last + 2);
    QCOMPARE(NextKey("aa_remark"), last + 5);
    QCOMPARE(counter(), QString::number(last + 5));
}

void KeyCounterTest::savepointGivesBackItsOwnKeys_data() {
    QTest::addColumn<int>("before");      // keys taken before the savepoint
    QTest::addColumn<bool>("rolledBack"); // the savepoint rolled back, not released
    QTest::newRow("rolled back") << 5 << true;
    QTest::newRow("released") << 5 << false;
    QTest::newRow("the first key inside, rolled back") << 0 << true;
    QTest::newRow("the first key inside, released") << 0 << false;
}

void KeyCounterTest::savepointGivesBackItsOwnKeys() {
    QFETCH(int, before);
    QFETCH(bool, rolledBack);
    DbConnection &connection = ShareDM1->ShareConn;
    {
        DbTransaction transaction(connection);
        for (int i = 1; i <= before; ++i)
            QCOMPARE(remarkRow(), 100 + i);
        {
            DbSavepoint savepoint(connection);
            for (int i = 1; i <= 3; ++i)
                QCOMPARE(remarkRow(), 100 + before + i);
            if (!rolledBack)
                savepoint.release();
        }
        const int kept = before + (rolledBack ? 0 : 3);
        // The keys of a savepoint rolled back are given again, the others never.
        QCOMPARE(remarkRow(), 100 + kept + 1);
        QCOMPARE(remarkRow(), 100 + kept + 2);
        transaction.commit();
        QCOMPARE(counter(), QString::number(100 + kept + 2));
        QCOMPARE(remarkRows(), QString("%1|101|%2").arg(kept + 2).arg(100 + kept + 2));
    }
}

void KeyCounterTest::counterRowNotWrittenPerKey() {
    if (!ShareDM1->ShareConn.isServer())
        QSKIP("a file writes its counter row in place");
    // Every update of a row on a server leaves a version that the transaction's later reads of
    // the row walk: a counter row updated per key makes thousands of keys cost quadratic time.
    DbTransaction transaction(ShareDM1->ShareConn);
    for (int i = 1; i <= 2000; ++i)
        NextKey("aa_remark");
    const QString updates =
        TestAppDir::value("select n_tup_upd from pg_stat_xact_user_tables where relname='xt_tablekey'");
    QVERIFY2(updates.toInt() <= 2,
             qPrintable("the counter row was updated " + updates + " times for 2,000 keys"));
    transaction.commit();
    QCOMPARE(counter(), QString("2100"));
}

void KeyCounterTest::batchAfterCountedKeys_data() {
    QTest::addColumn<bool>("commit"); // the batch commits, or fails and is undone alone
    QTest::newRow("batch that commits") << true;
    QTest::newRow("batch that fails") << false;
}

void KeyCounterTest::batchAfterCountedKeys() {
    QFETCH(bool, commit);
    DbConnection &connection = ShareDM1->ShareConn;
    {
        DbTransaction transaction(connection);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(remarkRow(), 100 + i);
        const QString insert = QStringLiteral("insert into aa_unit(unitid,name,namecode)values(1,'个','G')");
        if (commit) {
            transaction.commitAfter({{insert}});
        } else {
            QVERIFY_THROWS_EXCEPTION(
                DbError, connection.runBatch({{insert}, {QStringLiteral("select nosuch from aa_unit")}}));
            // The rows written before the batch stay, and the keys after it follow theirs.
            QCOMPARE(remarkRow(), 106);
            QCOMPARE(remarkRow(), 107);
            transaction.commit();
        }
    }
    const int last = commit ? 105 : 107;
    QCOMPARE(counter(), QString::number(last));
    QCOMPARE(remarkRows(), QString("%1|101|%2").arg(last - 100).arg(last));
    QCOMPARE(NextKey("aa_remark"), last + 1);
}

void KeyCounterTest::seatsTakingKeysAtOnce() {
    if (!ShareDM1->ShareConn.isServer())
        QSKIP("a file has one seat");
    // One seat takes 3,000 keys in one long transaction while another reserves blocks of keys
    // in short ones and a third takes keys one transaction each: no key twice, no gap.
    DisconnectDatabase();
    std::vector<pid_t> seats;
    const std::vector<std::function<void()>> work = {
        [] {
            DbTransaction transaction(ShareDM1->ShareConn);
            for (int i = 0; i < 3000; ++i)
                remarkRow();
            transaction.commit();
        },
        [] {
            for (int i = 0; i < 50; ++i) {
                QList<KeyBlock> blocks = {{QStringLiteral("aa_remark"), 10}};
                ReserveKeys(blocks);
                DbTransaction transaction(ShareDM1->ShareConn);
                for (int key = blocks[0].first; key < blocks[0].first + 10; ++key)
                    ShareDM1->ShareUpdate1.execSql(
                        QStringLiteral("insert into aa_remark(remarkid,name,namecode)values(%1,'预留','YL')")
                            .arg(key));
                transaction.commit();
            }
        },
        [] {
            for (int i = 0; i < 200; ++i) {
                DbTransaction transaction(ShareDM1->ShareConn);
                remarkRow();
                transaction.commit();
            }
        }};
    for (const auto &seat : work) {
        seats.push_back(startSeat(seat));
        QVERIFY(seats.back() > 0);
    }
    for (const pid_t child : seats) {
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a seat failed");
    }
    ConnectDatabase();
    QCOMPARE(remarkRows(), QString("3700|101|3800"));
    QCOMPARE(counter(), QString("3800"));
}

void KeyCounterTest::killedSeatLeavesNothing_data() {
    QTest::addColumn<int>("keys"); // taken (each with its row) before the kill
    QTest::newRow("after the first key") << 1;
    QTest::newRow("after 2,000 keys") << 2000;
}

void KeyCounterTest::killedSeatLeavesNothing() {
    QFETCH(int, keys);
    DisconnectDatabase();
    const pid_t seat = startSeat([keys] {
        ShareDM1->ShareConn.beginTrans();
        for (int i = 0; i < keys; ++i)
            remarkRow();
        raise(SIGKILL);
    });
    QVERIFY(seat > 0);
    int status = 0;
    QCOMPARE(waitpid(seat, &status, 0), seat);
    ConnectDatabase();
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
             "the seat was not killed in its transaction");
    QCOMPARE(remarkRows(), QString("0||"));
    QCOMPARE(counter(), QString("100"));
    // The next seat's keys follow on from the counter, and its work is kept whole.
    {
        DbTransaction transaction(ShareDM1->ShareConn);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(remarkRow(), 100 + i);
        transaction.commit();
    }
    QCOMPARE(remarkRows(), QString("3|101|103"));
    QCOMPARE(counter(), QString("103"));
}

QTEST_GUILESS_MAIN(KeyCounterTest)
#include "KeyCounterTest.moc"
