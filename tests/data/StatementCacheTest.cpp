// Statements that come again are translated and prepared once: the prepared statement is
// kept by its text and run again, a changed schema empties the cache, and a translation that
// depends on the schema or on the clock is made afresh. On a server (QUILLO_TEST_SERVER) the
// translations are kept alike, and a statement whose text comes again is kept prepared there.
#include "TestServer.h"

#include "data/Clock.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/DbTransaction.h"
#include "data/JetDialect.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

class StatementCacheTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void repeatedStatementIsPreparedOnce_data();
    void repeatedStatementIsPreparedOnce();
    void changedSchemaEmptiesTheCache_data();
    void changedSchemaEmptiesTheCache();
    void failedStatementLeavesTheCacheUsable();
    void translations_data();
    void translations();
    void serverTranslatesRepeatedStatementOnce();
    void serverKeepsRepeatedStatementPrepared_data();
    void serverKeepsRepeatedStatementPrepared();
    void serverKeptStatementFollowsChangedColumns_data();
    void serverKeptStatementFollowsChangedColumns();
    void serverFailedKeptStatementUndoesOnlyItself();

private:
    // Runs the statement so many times, reading every row when it gives rows; after each run.
    static void runTimes(DbQuery &q, const QString &statement, bool rows, int times,
                         const std::function<void(int)> &after = {});
    // A connection to a fresh server database holding t as init() makes it.
    bool openServer(TestServer &server, DbConnection &conn);
    // How many statements the server keeps prepared for conn with the translation of jet.
    static qint64 preparedOnServer(DbConnection &conn, const QString &jet);

    // The engine's steps over all runs of the live statement of the connection with this
    // text (they add up while the statement is kept); 0 when none is kept.
    int stepsOf(const QString &jet) const;

    QTemporaryDir m_dir;
    DbConnection m_conn;
};

void StatementCacheTest::init() {
    m_conn.openFile(m_dir.filePath(QStringLiteral("cache.mdb")), QStringLiteral("pw"), /*create=*/true);
    DbQuery q(m_conn);
    q.execSql("create table t (id integer, name varchar(20))");
    q.execSql("insert into t(id,name)values(1,'甲')");
    q.execSql("insert into t(id,name)values(2,'乙')");
}

void StatementCacheTest::cleanup() {
    m_conn.close();
    QFile::remove(m_dir.filePath(QStringLiteral("cache.mdb")));
    Clock::reset();
}

void StatementCacheTest::runTimes(DbQuery &q, const QString &statement, bool rows, int times,
                                  const std::function<void(int)> &after) {
    for (int i = 0; i < times; ++i) {
        if (rows) {
            q.open(statement);
            QVERIFY(!q.eof());
            while (!q.eof())
                q.next();
        } else {
            q.execSql(statement);
        }
        q.close();
        if (after)
            after(i);
    }
}

int StatementCacheTest::stepsOf(const QString &jet) const {
    const QByteArray sql = m_conn.translate(jet).toUtf8();
    int steps = 0;
    for (sqlite3_stmt *s = sqlite3_next_stmt(m_conn.handle(), nullptr); s;
         s = sqlite3_next_stmt(m_conn.handle(), s))
        if (sql == sqlite3_sql(s))
            steps += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 0);
    return steps;
}

// Run five times, a statement of one text is one prepared statement that ran five times: its
// steps add up to five times those of the first run. A text of several statements is not kept.
void StatementCacheTest::repeatedStatementIsPreparedOnce_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("kept");
    QTest::newRow("select read to its end") << "select name from t where id=1" << true << true;
    QTest::newRow("select of a Jet form")
        << "select top 1 name from t where name<>'' order by id" << true << true;
    QTest::newRow("update") << "update t set name='丙' where id=2" << false << true;
    QTest::newRow("two statements in one text")
        << "update t set name='丁' where id=2;update t set name='戊' where id=1" << false << false;
}

void StatementCacheTest::repeatedStatementIsPreparedOnce() {
    QFETCH(QString, statement);
    QFETCH(bool, rows);
    QFETCH(bool, kept);
    const qint64 translated = JetDialect::translationsMade();
    DbQuery q(m_conn);
    int firstSteps = 0;
    runTimes(q, statement, rows, 5, [&](int run) {
        if (run == 0)
            firstSteps = stepsOf(statement);
    });
    QCOMPARE(firstSteps > 0, kept);
    QCOMPARE(stepsOf(statement), 5 * firstSteps);
    // Once for the test's own look-up above at most: the loop's translations came from the cache.
    QVERIFY(JetDialect::translationsMade() - translated <= 1);
}

void StatementCacheTest::changedSchemaEmptiesTheCache_data() {
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("by this connection") << false;
    QTest::newRow("by another connection on the file") << true;
}

// A statement prepared before the schema changed would read the old columns: after a column
// is added (or the table made anew) the same text reads the new ones.
void StatementCacheTest::changedSchemaEmptiesTheCache() {
    QFETCH(bool, elsewhere);
    DbQuery q(m_conn);
    q.open("select * from t where id=1");
    QCOMPARE(q.fieldCount(), 2);
    q.close();
    if (elsewhere) {
        DbConnection other;
        other.openFile(m_dir.filePath(QStringLiteral("cache.mdb")), QStringLiteral("pw"));
        DbQuery change(other);
        change.execSql("alter table t add column price double");
        change.execSql("update t set price=2.5");
    } else {
        q.execSql("alter table t add column price double");
        q.execSql("update t set price=2.5");
    }
    q.open("select * from t where id=1");
    QCOMPARE(q.fieldCount(), 3);
    QCOMPARE(q.fieldName(2), QString("price"));
    QCOMPARE(q.asText("price"), QString("2.5"));
    q.close();
    q.execSql("drop table t");
    q.execSql("create table t (code varchar(5))");
    q.execSql("insert into t(code)values('X')");
    QVERIFY_THROWS_EXCEPTION(DbError, q.open("select * from t where id=1"));
    q.open("select * from t");
    QCOMPARE(q.fieldCount(), 1);
    QCOMPARE(q.asText("code"), QString("X"));
}

// A statement that fails while it runs is not kept half-run: the same text runs again and
// the other cached statements still work.
void StatementCacheTest::failedStatementLeavesTheCacheUsable() {
    DbQuery q(m_conn);
    q.execSql("create unique index t_id on t(id)");
    const QString insert = "insert into t(id,name)values(1,'重')";
    QVERIFY_THROWS_EXCEPTION(DbError, q.execSql(insert));
    QVERIFY_THROWS_EXCEPTION(DbError, q.execSql(insert));
    q.execSql("delete from t where id=1");
    q.execSql(insert);
    q.open("select count(*) as n from t");
    QCOMPARE(q.asInteger("n"), 2);
}

// What the translator keeps: texts that depend on neither schema nor clock.
void StatementCacheTest::translations_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("kept");
    QTest::newRow("file, plain select") << "select top 3 name from t" << 0 << true;
    QTest::newRow("server, plain select") << "select top 3 name from t" << 1 << true;
    QTest::newRow("server, Now() written as text") << "select Now() as n from t" << 1 << false;
    QTest::newRow("server, Date() written as text") << "select name from t where d=Date()" << 1 << false;
}

void StatementCacheTest::translations() {
    QFETCH(QString, statement);
    QFETCH(int, target);
    QFETCH(bool, kept);
    const auto to = target == 1 ? JetDialect::Target::PostgreSql : JetDialect::Target::Sqlite;
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const QString first = JetDialect::translate(statement, nullptr, to);
    const qint64 made = JetDialect::translationsMade();
    Clock::setFixed(QDateTime(QDate(2025, 4, 2), QTime(10, 0)));
    const QString second = JetDialect::translate(statement, nullptr, to);
    QCOMPARE(JetDialect::translationsMade() - made, kept ? 0 : 1);
    if (!kept) {
        QVERIFY(!second.contains("2024"));
        QVERIFY(second.contains("2025"));
    } else {
        QCOMPARE(second, first);
    }
}

void StatementCacheTest::serverTranslatesRepeatedStatementOnce() {
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no server");
    TestServer server;
    DbConnection conn;
    conn.setConnectionString(server.connString());
    conn.open();
    conn.executeNative("create extension if not exists citext"); // text columns are citext there
    DbQuery q(conn);
    q.execSql("create table t (id integer, name varchar(20))");
    const qint64 made = JetDialect::translationsMade();
    for (int i = 0; i < 5; ++i)
        q.execSql(QStringLiteral("insert into t(id,name)values(7,'甲')"));
    QCOMPARE(JetDialect::translationsMade() - made, 1);
    q.open("select count(*) as n from t where id=7");
    QCOMPARE(q.asInteger("n"), 5);
}

bool StatementCacheTest::openServer(TestServer &server, DbConnection &conn) {
    conn.setConnectionString(server.connString());
    conn.open();
    conn.executeNative("create extension if not exists citext"); // text columns are citext there
    DbQuery q(conn);
    q.execSql("create table t (id integer, name varchar(20))");
    q.execSql("insert into t(id,name)values(1,'甲')");
    q.execSql("insert into t(id,name)values(2,'乙')");
    return true;
}

qint64 StatementCacheTest::preparedOnServer(DbConnection &conn, const QString &jet) {
    DbQuery q(conn);
    q.open("select count(*) as n from pg_prepared_statements where statement='" +
           QString(conn.translate(jet)).replace(u'\'', QStringLiteral("''")) + "'");
    return q.asInteger("n");
}

// Run five times, a statement of one text is prepared on the server once and kept there; a
// select read through a cursor and a text of several statements are not kept.
void StatementCacheTest::serverKeepsRepeatedStatementPrepared_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<qint64>("kept");
    QTest::newRow("count read whole") << "select count(*) as n from t where id>0" << true << qint64(1);
    QTest::newRow("top 1 read whole")
        << "select top 1 name from t where name<>'' order by id" << true << qint64(1);
    QTest::newRow("select through a cursor") << "select name from t where id=1" << true << qint64(0);
    QTest::newRow("update") << "update t set name='丙' where id=2" << false << qint64(1);
    QTest::newRow("two statements in one text")
        << "update t set name='丁' where id=2;update t set name='戊' where id=1" << false << qint64(0);
}

void StatementCacheTest::serverKeepsRepeatedStatementPrepared() {
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no server");
    QFETCH(QString, statement);
    QFETCH(bool, rows);
    QFETCH(qint64, kept);
    TestServer server;
    DbConnection conn;
    openServer(server, conn);
    DbQuery q(conn);
    runTimes(q, statement, rows, 5);
    QCOMPARE(preparedOnServer(conn, statement), kept);
    QCOMPARE(preparedOnServer(conn, statement.split(u';').first()), kept);
}

void StatementCacheTest::serverKeptStatementFollowsChangedColumns_data() {
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("outside a transaction") << false;
    QTest::newRow("inside a transaction") << true;
}

// A kept statement whose table has changed its columns reads the new ones; inside a
// transaction the work done before it stays.
void StatementCacheTest::serverKeptStatementFollowsChangedColumns() {
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no server");
    QFETCH(bool, inTransaction);
    TestServer server;
    DbConnection conn;
    openServer(server, conn);
    DbQuery q(conn);
    const QString select = "select top 1 * from t where id=1";
    for (int i = 0; i < 3; ++i) {
        q.open(select);
        QCOMPARE(q.fieldCount(), 2);
        q.close();
    }
    QCOMPARE(preparedOnServer(conn, select), qint64(1));
    std::optional<DbTransaction> transaction;
    if (inTransaction)
        transaction.emplace(conn);
    q.execSql("insert into t(id,name)values(3,'丙')");
    q.execSql("alter table t add column price double");
    q.execSql("update t set price=2.5");
    q.open(select);
    QCOMPARE(q.fieldCount(), 3);
    QCOMPARE(q.fieldName(2), QString("price"));
    QCOMPARE(q.asText("price"), QString("2.5"));
    q.close();
    if (transaction)
        transaction->commit();
    q.open("select count(*) as n from t where price=2.5");
    QCOMPARE(q.asInteger("n"), 3);
}

// Inside a transaction a kept statement that fails undoes itself alone, each time it comes.
void StatementCacheTest::serverFailedKeptStatementUndoesOnlyItself() {
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no server");
    TestServer server;
    DbConnection conn;
    openServer(server, conn);
    DbQuery q(conn);
    q.execSql("create unique index t_id on t(id)");
    const QString insert = "insert into t(id,name)values(1,'重')";
    {
        DbTransaction transaction(conn);
        for (int i = 0; i < 4; ++i) {
            q.execSql(QStringLiteral("insert into t(id,name)values(%1,'新')").arg(10 + i));
            QVERIFY_THROWS_EXCEPTION(DbError, q.execSql(insert));
            QVERIFY(conn.inTransaction());
        }
        transaction.commit();
    }
    QCOMPARE(preparedOnServer(conn, insert), qint64(1));
    q.open("select count(*) as n from t where name='新'");
    QCOMPARE(q.asInteger("n"), 4);
    q.open("select count(*) as n from t");
    QCOMPARE(q.asInteger("n"), 6);
}

QTEST_GUILESS_MAIN(StatementCacheTest)
#include "StatementCacheTest.moc"
