// The server engine: connection strings, the translation for PostgreSQL, and, when
// QUILLO_TEST_SERVER names a server, the protocol, transactions, failures and the same rows
// as on the file.
#include "TestAppDir.h"
#include "TestServer.h"

#include "data/DatabaseFile.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/DbSavepoint.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/JetDialect.h"
#include "data/PgEngine.h"
#include "data/ServerHousekeeping.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QProcess>
#include <QTest>

#include <memory>

class ServerEngineTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    // Each *_data slot fills a table of rows; Qt Test then runs the slot of the same name once per
    // row, reading that row's columns with QFETCH and checking them with QTEST.
    void connectionStrings_data();
    void connectionStrings();
    void serverTranslation_data();
    void serverTranslation();
    void concatenationOnTheFile();

    // From here on, the tests skip through REQUIRE_SERVER when no server is named. The exceptions
    // are concatenationOnTheFile and laterRowsFailWhereTheyAreRead, which run on whatever database
    // TestAppDir gives.
    void protocolAndTypes();
    void transactionsAndSavepoints();
    void failingStatementKeepsTransaction();
    void errorsCarrySqlState();
    void nulIsRefusedNotCut();
    void connectFailuresInOperatorWords_data();
    void connectFailuresInOperatorWords();
    void refusesAnotherProgramsDatabase();
    void refusesADatabaseFoldingOtherLetters();
    void lostConnectionLeavesNothingHalfWritten();
    void killedClientLeavesNothingHalfWritten();
    void sameRowsAsOnTheFile_data();
    void sameRowsAsOnTheFile();

    void laterRowsFailWhereTheyAreRead();
    void listSeesTheRowsOfItsOpeningAndHoldsNoSave();
    void readingTransactionEnds_data();
    void readingTransactionEnds();
    void readingConnectionEndedIsMadeAgain();
    void selectThatWritesRunsOnTheSeatsConnection();

private:
    // A fresh server database made as quillo-initdb --server makes it, connected.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<DbConnection> serverConnection();
    // The sessions on the test database in the state 'idle in transaction'.
    QString idleInTransaction() const;
};

namespace {
// Rows enough for a list that comes in more than one batch.
constexpr int ListRows = 2500;
// The end of a reading transaction is sent without waiting for the answer: the server has
// ended it by the time another connection looks, well before the transaction's idle limit.
constexpr int EndsAtOnceMs = 300;

// Inserts units 0 to count-1, each named 'u' followed by its id, in one transaction. If an insert
// throws, t is destroyed without commit, and transactionsAndSavepoints shows that such a
// transaction leaves nothing.
void insertUnits(DbConnection &conn, int count) {
    DbTransaction t(conn);
    for (int i = 0; i < count; ++i)
        conn.execute(QStringLiteral("insert into aa_unit(unitid,name) values(%1,'u%1')").arg(i));
    t.commit();
}

// Reads the rest of a list of units opened in unitid order, from the unit expected next;
// gives the number of the unit after the last one read.
int readUnitsOn(DbQuery &q, int expected) {
    // Each row must carry the next id and the matching name, or the result is -1 at once. For a
    // list of 2500 rows read from expected 0, the result is 2500. An empty list gives back
    // expected unchanged.
    for (; !q.eof(); q.next()) {
        if (q.asInteger("unitid") != expected || q.asText("name") != QStringLiteral("u%1").arg(expected))
            return -1;
        ++expected;
    }
    return expected;
}
} // namespace

// Qt Test calls this after every test function. Each test then starts with no server database, no
// global connection and default globals, whatever the previous one left.
void ServerEngineTest::cleanup() {
    m_server.reset();
    DisconnectDatabase();
    ResetGlobals();
}

// Replaces any earlier TestServer, then opens a connection to its database and builds the
// program's tables there. A test that calls this twice keeps only the second server.
std::unique_ptr<DbConnection> ServerEngineTest::serverConnection() {
    m_server = std::make_unique<TestServer>();
    auto conn = std::make_unique<DbConnection>();
    conn->setConnectionString(m_server->connString());
    conn->open();
    CreateServerDatabase(*conn);
    return conn;
}

// QSKIP returns from the calling test function, so nothing after the macro runs when no server is
// available.
#define REQUIRE_SERVER()                                                                                     \
    if (!TestServer::isAvailable())                                                                          \
    QSKIP("QUILLO_TEST_SERVER names no server")

void ServerEngineTest::connectionStrings_data() {
    QTest::addColumn<QString>("conn");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("sslMode");
    QTest::addColumn<QString>("dataSource");
    // An unquoted value ends at the next semicolon, so "Password=p;w" yields "p". The SSL Mode
    // comes back lower-cased, and for a server string dataSource is the Initial Catalog.
    QTest::newRow("server") << "Provider=PostgreSQL;Data Source=db.local;Port=5433;Initial Catalog=books;"
                               "User ID=clerk;Password=p;w;SSL Mode=Require"
                            << true << "db.local"
                            << "5433"
                            << "books"
                            << "clerk"
                            << "p"
                            << "require"
                            << "books";
    // In double quotes a value may hold ';' and '=', and a doubled quote stands for one quote,
    // giving a;b="c". The provider name matches in any case, and a missing Port gives empty text.
    QTest::newRow("quoted password") << "Provider=postgresql;Data Source=h;Initial Catalog=b;User ID=u;"
                                        "Password=\"a;b=\"\"c\"\"\""
                                     << true << "h"
                                     << ""
                                     << "b"
                                     << "u"
                                     << "a;b=\"c\""
                                     << ""
                                     << "b";
    // With no Password key, the password is empty text.
    QTest::newRow("no password: .pgpass")
        << "Provider=PostgreSQL;Data Source=h;Initial Catalog=b;User ID=u" << true << "h"
        << ""
        << "b"
        << "u"
        << ""
        << ""
        << "b";
    // A Jet provider string is not a server string. Its password comes from the Jet OLEDB:Database
    // Password key, and its backslashes become forward slashes in dataSource.
    QTest::newRow("the file as today")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\q\\qlodata8.0.mdb;"
           "Jet OLEDB:Database Password=x"
        << false << ""
        << ""
        << ""
        << ""
        << "x"
        << ""
        << "C:/q/qlodata8.0.mdb";
}

void ServerEngineTest::connectionStrings() {
    QFETCH(QString, conn);
    const ConnectionParams p = DbConnection::parseConnectionString(conn);
    QTEST(p.server, "server");
    QTEST(p.host, "host");
    QTEST(p.port, "port");
    QTEST(p.user, "user");
    QTEST(p.password, "password");
    QTEST(p.sslMode, "sslMode");
    QTEST(p.dataSource, "dataSource");
}

void ServerEngineTest::serverTranslation_data() {
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("postgres");
    // TOP n becomes a LIMIT n at the end. The ascending key also gets nulls first, so nulls sort
    // as the smallest value.
    QTest::newRow("top") << "select top 5 name from aa_goods order by name"
                         << "select name from aa_goods order by name nulls first limit 5";
    // Ascending keys get nulls first and descending keys get nulls last, in a subquery's order by
    // as well as the outer one.
    QTest::newRow("nulls sort as on the file") << "select a.*,(select max(x) from t order by y desc) from "
                                                  "ss_sale a order by b.billcode,a.saleid desc"
                                               << "select a.*,(select max(x) from t order by y desc nulls "
                                                  "last) from ss_sale a order by b.billcode nulls "
                                                  "first,a.saleid desc nulls last";
    // The #y/m/d# literal becomes quoted ISO text, zero-padded: 2024/2/5 turns into '2024-02-05'.
    QTest::newRow("date literal") << "select * from ss_sale where billdate>=#2024/2/5#"
                                  << "select * from ss_sale where billdate>='2024-02-05'";
    // Jet's true and false become -1 and 0.
    QTest::newRow("true false") << "update aa_staff set printpreview=true where defaultprint=false"
                                << "update aa_staff set printpreview=-1 where defaultprint=0";
    // bit becomes integer. varchar and memo become citext with collation "C", datetime becomes
    // text with collation "C", and double becomes double precision.
    QTest::newRow("bit and text types")
        << "create table t (a bit, b varchar(50), c memo, d datetime, e double)"
        << "create table t (a integer, b citext collate \"C\", c citext collate \"C\", d text collate \"C\", "
           "e double precision)";
    // Index columns get the same nulls order that a translated order by uses: nulls first
    // ascending, nulls last descending.
    QTest::newRow("index in the order of nulls an order by asks for")
        << "create index ix_ss_sale_billcode on ss_sale(billcode)"
        << "create index ix_ss_sale_billcode on ss_sale(billcode nulls first)";
    QTest::newRow("index of several columns")
        << "create unique index if not exists ix on t (a, b desc, c nulls last)"
        << "create unique index if not exists ix on t (a nulls first, b desc nulls last, c nulls last)";
    QTest::newRow("binary types") << "create table t (a longbinary, b image, c binary(16), d varbinary (8))"
                                  << "create table t (a bytea, b bytea, c bytea, d bytea)";
    // A grouping in a derived table gets an order by on its group keys, placed after the having
    // clause.
    QTest::newRow("groups in the order of their keys")
        << "select a.k,a.n from (select b.k,count(*) as n from t b group by b.k having count(*)>1) a"
        << "select a.k,a.n from (select b.k,count(*) as n from t b group by b.k having count(*)>1 order by "
           "b.k nulls first) a";
    // With TOP over a grouping, the order by on the group keys comes before the limit. The sum
    // goes through text to numeric and back to float8.
    QTest::newRow("top of groups")
        << "select top 3 k,sum(x) from t group by k,j"
        << "select k,(sum((x)::text::numeric))::float8 from t group by k,j order by k "
           "nulls first,j nulls first limit 3";
    // A grouping inside a condition gets no order. A grouping with its own order by only gets its
    // nulls order added.
    QTest::newRow("groups already ordered, or in a condition")
        << "select k from t where k in (select k from u group by k) group by k order by k desc"
        << "select k from t where k in (select k from u group by k) group by k order by k desc nulls last";
    // autoincrement becomes serial, and the named constraint loses its name.
    QTest::newRow("autoincrement")
        << "create table t (id autoincrement, x integer, CONSTRAINT pk PRIMARY KEY(id))"
        << "create table t (id serial, x integer, PRIMARY KEY(id))";
    QTest::newRow("key named after its table")
        << "create table aa_goodstype (goodstypeid integer default 0, CONSTRAINT aa_goodstype PRIMARY "
           "KEY(goodstypeid))"
        << "create table aa_goodstype (goodstypeid integer default 0, PRIMARY KEY(goodstypeid))";
    // SQLite-style "primary key autoincrement" and "collate nocase" map to serial and citext. The
    // spaces left where words were removed stay in the output.
    QTest::newRow("file schema") << "create table p (RecID integer primary key autoincrement, s varchar(100) "
                                    "collate nocase)"
                                 << "create table p (RecID serial primary key , s citext collate \"C\" )";
    // A column type change becomes ALTER ... TYPE with a USING cast, so the existing values are
    // converted.
    QTest::newRow("alter column") << "alter table aa_goods alter column name varchar(200)"
                                  << "alter table aa_goods alter column name type citext collate \"C\" using "
                                     "name::citext collate \"C\"";
    // The two-table update becomes a correlated subquery on the target table. The exists condition
    // leaves rows with no matching sale untouched.
    QTest::newRow("two-table update")
        << "update ss_saledetail a,ss_sale b set a.remark=b.remark where a.saleid=b.saleid"
        << "update ss_saledetail set remark=(select b.remark from ss_sale b where "
           "ss_saledetail.saleid=b.saleid) "
           "where exists(select 1 from ss_sale b where ss_saledetail.saleid=b.saleid)";
    // Each Jet function becomes the jet_ function of the same name, with its arguments unchanged.
    QTest::newRow("functions")
        << "select Month(billdate),Year(billdate),Day(billdate),Left(name,2),Right(name,2),"
           "Mid(name,2,3),Len(name),Trim(name),format(billdate,'yyyy-mm') from t"
        << "select jet_month(billdate),jet_year(billdate),jet_day(billdate),"
           "jet_left(name,2),jet_right(name,2),jet_mid(name,2,3),jet_len(name),"
           "jet_trim(name),jet_format(billdate,'yyyy-mm') from t";
    QTest::newRow("iif") << "select IIF(a.qty is null,0,a.qty) as q from t a"
                         << "select (case when a.qty is null then 0 else a.qty end) as q from t a";
    // LIKE becomes ILIKE with an empty ESCAPE clause, and the pattern text is passed on as
    // written.
    QTest::newRow("like") << "select * from t where name like '%a\\_b%'"
                          << "select * from t where name ilike '%a\\_b%' escape ''";
    // Every & becomes ||''||, and likewise every || gets '' between its operands, as the next row
    // shows.
    QTest::newRow("concatenation") << "select name & '-' & code from t"
                                   << "select name ||''|| '-' ||''|| code from t";
    QTest::newRow("numbers joined by ||") << "select count(*)||max(x) from t"
                                          << "select count(*)||''||max(x) from t";
    // Sums go through text to numeric and back to float8, in every select row that has one.
    QTest::newRow("exact sum") << "select sum(amt) as s from t"
                               << "select (sum((amt)::text::numeric))::float8 as s from t";
    // Text inside quotes is never translated, even when it holds &, top or #...#.
    QTest::newRow("quotes kept") << "select * from t where name='it''s & top 1 #1#'"
                                 << "select * from t where name='it''s & top 1 #1#'";
    // A bracketed name becomes a lower-cased, double-quoted identifier.
    QTest::newRow("bracketed name") << "select [Name] from t"
                                    << "select \"name\" from t";
}

// Checked only on a database file. There, & joins text and a number: 'kg' & '/' & 1 gives "kg/1".
void ServerEngineTest::concatenationOnTheFile() {
    TestAppDir app;
    if (app.onServer())
        QSKIP("a test of the file");
    TestAppDir::exec("insert into aa_unit(unitid,name) values(1,'kg')");
    QCOMPARE(TestAppDir::value("select name & '/' & unitid from aa_unit"), QString("kg/1"));
}

void ServerEngineTest::serverTranslation() {
    QFETCH(QString, jet);
    QTEST(JetDialect::translate(jet, nullptr, JetDialect::Target::PostgreSql), "postgres");
}

// A server connection has no handle(). The name 'TEA' matches the stored 'Tea' regardless of case,
// and the column name "NAME" finds name. Once past the last row, asText gives empty text.
void ServerEngineTest::protocolAndTypes() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    QVERIFY(conn->isServer());
    QVERIFY(conn->handle() == nullptr);
    conn->execute("insert into aa_goods(goodsid,tablecode,name,price) values(7,'A1','Tea',2.5)");
    DbQuery q(*conn);
    q.open("select goodsid,name,price,price>1 as dear from aa_goods where name='TEA'");
    QVERIFY(!q.eof());
    QCOMPARE(q.asInteger("goodsid"), 7);
    QCOMPARE(q.asText("NAME"), QString("Tea"));
    QCOMPARE(q.asDouble("price"), 2.5);
    QCOMPARE(q.asBool("dear"), true);
    q.next();
    QVERIFY(q.eof());
    QCOMPARE(q.asText("name"), QString());

    // A long result streams through more than one batch, every row in order.
    insertUnits(*conn, ListRows);
    q.open("select unitid,name from aa_unit order by unitid");
    QCOMPARE(readUnitsOn(q, 0), ListRows);
}

// A savepoint destroyed without release undoes only its own insert (unit 2). A released one keeps
// unit 3 for the outer commit. The second transaction is never committed, so unit 4 is gone.
void ServerEngineTest::transactionsAndSavepoints() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    {
        DbTransaction t(*conn);
        conn->execute("insert into aa_unit(unitid,name) values(1,'kept')");
        {
            DbSavepoint part(*conn);
            conn->execute("insert into aa_unit(unitid,name) values(2,'undone')");
        }
        {
            DbSavepoint part(*conn);
            conn->execute("insert into aa_unit(unitid,name) values(3,'released')");
            part.release();
        }
        t.commit();
    }
    {
        DbTransaction t(*conn);
        conn->execute("insert into aa_unit(unitid,name) values(4,'rolled back')");
    }
    // TestAppDir::rows joins the fields of a row with '|' and the rows with ';'.
    QCOMPARE(TestAppDir::rows(*conn, "select unitid,name from aa_unit order by unitid"),
             QString("1|kept;3|released"));
    QVERIFY(!conn->inTransaction());
}

// On its own, PostgreSQL aborts the whole transaction after an error. Here the second insert and
// the commit still succeed, and both units are kept, so only the failing statement was undone.
void ServerEngineTest::failingStatementKeepsTransaction() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    DbTransaction t(*conn);
    conn->execute("insert into aa_unit(unitid,name) values(1,'a')");
    // As on the file, a failing statement undoes itself alone.
    QVERIFY_THROWS_EXCEPTION(DbError, conn->execute("insert into no_such_table values(1)"));
    QVERIFY(conn->inTransaction());
    conn->execute("insert into aa_unit(unitid,name) values(2,'b')");
    t.commit();
    QCOMPARE(TestAppDir::rows(*conn, "select unitid from aa_unit order by unitid"), QString("1;2"));
}

// The second key differs from the first only in case, so the case-blind unique index refuses it.
// 23505 is PostgreSQL's unique-violation SQLSTATE. The error also carries the engine's text and
// the statement exactly as it was given.
void ServerEngineTest::errorsCarrySqlState() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    conn->execute("insert into xt_tablekey(tablename,maxkey) values('x',1)");
    try {
        conn->execute("insert into xt_tablekey(tablename,maxkey) values('X',2)"); // case-blind unique
        QFAIL("a duplicate key was taken");
    } catch (const DbError &error) {
        QCOMPARE(error.sqlState(), QString("23505"));
        QVERIFY(!error.engineText().isEmpty());
        QCOMPARE(error.statement(), QString("insert into xt_tablekey(tablename,maxkey) values('X',2)"));
    }
}

// The test checks both that execute throws and that the row still holds 'kg', so no part of the
// statement ran.
void ServerEngineTest::nulIsRefusedNotCut() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    conn->execute("insert into aa_unit(unitid,name) values(1,'kg')");
    // libpq would take the statement only up to the NUL.
    const QString statement = QStringLiteral("update aa_unit set name='x' where name='kg") + QChar(0) +
                              QStringLiteral("' and unitid=2");
    QVERIFY_THROWS_EXCEPTION(DbError, conn->execute(statement));
    QCOMPARE(TestAppDir::rows(*conn, "select name from aa_unit"), QString("kg"));
}

void ServerEngineTest::connectFailuresInOperatorWords_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    // Each row replaces one key of the admin connection string: a wrong password, port 1 where no
    // server listens, or a database that does not exist.
    QTest::newRow("wrong password") << "Password"
                                    << "wrong"
                                    << "用户名或密码不正确。";
    QTest::newRow("no server there") << "Port"
                                     << "1"
                                     << "服务器没有响应";
    QTest::newRow("no such database") << "Initial Catalog"
                                      << "quillo_no_such_db"
                                      << "服务器上没有数据库 quillo_no_such_db";
}

// The message must begin with the connect-failure prefix naming the host and then contain the
// row's reason. The connection must stay closed afterwards.
void ServerEngineTest::connectFailuresInOperatorWords() {
    REQUIRE_SERVER();
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    const QString connString = TestServer::withValue(TestServer::adminConnString(), key, value);
    const ConnectionParams params = DbConnection::parseConnectionString(connString);
    DbConnection conn;
    conn.setConnectionString(connString);
    try {
        conn.open();
        QFAIL("connected");
    } catch (const DbError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("无法连接数据库服务器 %1：").arg(params.host)),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    QVERIFY(!conn.isOpen());
}

// The server database made with LC_CTYPE C.UTF-8 must be refused before any table is made. The
// message names the database and its ctype and suggests a create database command. The probe then
// finds no table in the current schema.
void ServerEngineTest::refusesADatabaseFoldingOtherLetters() {
    REQUIRE_SERVER();
    // In a database classifying characters as UTF-8 the text columns would take Ä for ä and
    // Ａ for ａ, where the file tells them apart: such a database gets no tables.
    TestServer server(QStringLiteral("C.UTF-8"));
    DbConnection conn;
    conn.setConnectionString(server.connString());
    conn.open();
    try {
        CreateServerDatabase(conn);
        QFAIL("a database folding Ä and ä was taken");
    } catch (const DbError &error) {
        QCOMPARE(
            error.message(),
            QStringLiteral(
                "服务器上的数据库 %1 的字符分类（LC_CTYPE）为 C.UTF-8，字母大小写的比较与本机数据文件不同。"
                "请在服务器上用 LC_CTYPE 'C' 新建一个空数据库，例如："
                "create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'")
                .arg(server.databaseName()));
    }
    DbQuery probe(conn);
    probe.open("select count(*) as n from information_schema.tables where table_schema=current_schema()");
    QCOMPARE(probe.asInteger("n"), 0);
}

// A database already holding a table of its own is refused by CreateServerDatabase.
// CheckProgramTables reports that aa_goods is missing. Afterwards the one foreign table is still
// the only table, so nothing was made or dropped.
void ServerEngineTest::refusesAnotherProgramsDatabase() {
    REQUIRE_SERVER();
    TestServer server;
    DbConnection conn;
    conn.setConnectionString(server.connString());
    conn.open();
    conn.executeNative("create table invoices(id integer)");
    QVERIFY_THROWS_EXCEPTION(DbError, CreateServerDatabase(conn));
    try {
        CheckProgramTables(conn);
        QFAIL("another program's database was taken");
    } catch (const DbError &error) {
        const ConnectionParams params = DbConnection::parseConnectionString(server.connString());
        QCOMPARE(
            error.message(),
            QStringLiteral("无法连接数据库服务器 %1：数据库 %2 不是本系统的数据库（没有数据表 aa_goods）。")
                .arg(params.host, server.databaseName()));
    }
    QCOMPARE(TestAppDir::rows(conn, "select count(*) from information_schema.tables where "
                                    "table_schema=current_schema()"),
             QString("1"));
}

// The admin connection ends every other session on the test database while a transaction is open.
// The failing insert, the failing commit and the failing "select 1" show that the lost connection
// is reported each time and never silently reopened. Only an explicit open() connects again, and
// then unit 1 is gone.
void ServerEngineTest::lostConnectionLeavesNothingHalfWritten() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    DbConnection admin;
    admin.setConnectionString(TestServer::adminConnString());
    admin.open();
    {
        DbTransaction t(*conn);
        conn->execute("insert into aa_unit(unitid,name) values(1,'half')");
        // The server ends this session, as a restart does.
        admin.execute("select pg_terminate_backend(pid) from pg_stat_activity where datname='" +
                      m_server->databaseName() + "' and pid<>pg_backend_pid()");
        try {
            conn->execute("insert into aa_unit(unitid,name) values(2,'written')");
            QFAIL("the statement ran on a lost connection");
        } catch (const DbError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("连接已断开")), qPrintable(error.message()));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
    }
    // The next command says the same; connecting again finds nothing of the transaction.
    try {
        conn->execute("select 1");
        QFAIL("the connection was taken for alive");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("连接已断开")), qPrintable(error.message()));
    }
    conn->open();
    QCOMPARE(TestAppDir::rows(*conn, "select count(*) from aa_unit"), QString("0"));
}

// psql stands in for a client killed in the middle of a transaction. The seat's connection is
// closed first, so psql's session is the only one left on the test database.
void ServerEngineTest::killedClientLeavesNothingHalfWritten() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    conn->close();
    // A client killed in the middle of a transaction of many statements.
    const ConnectionParams p = DbConnection::parseConnectionString(m_server->connString());
    QProcess psql;
    // The connection string is passed as $1, and "sh" fills $0. exec replaces the shell with psql,
    // so kill() reaches psql itself. An empty port falls back to 5432.
    psql.start("sh", {"-c", "exec psql -q \"$1\"", "sh",
                      QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                          .arg(p.host, p.port.isEmpty() ? QStringLiteral("5432") : p.port, p.dataSource,
                               p.user, p.password)});
    if (!psql.waitForStarted())
        QSKIP("psql is not installed");
    psql.write("begin;\n");
    for (int i = 0; i < 200; ++i)
        psql.write(QStringLiteral("insert into aa_unit(unitid,name) values(%1,'x');\n").arg(i).toUtf8());
    psql.waitForBytesWritten();
    // Killed once the server has run every insert and waits inside the open transaction.
    DbConnection admin;
    admin.setConnectionString(TestServer::adminConnString());
    admin.open();
    const QString waiting = "select count(*) from pg_stat_activity where datname='" +
                            m_server->databaseName() +
                            "' and state='idle in transaction' and query like 'insert%'";
    // This waits up to 10 s until pg_stat_activity shows one session idle in transaction whose
    // last query was an insert, meaning all 200 inserts have run. After the kill, reconnecting
    // finds 0 units.
    QTRY_COMPARE_WITH_TIMEOUT(TestAppDir::rows(admin, waiting), QString("1"), 10000);
    psql.kill();
    psql.waitForFinished();
    conn->open();
    QCOMPARE(TestAppDir::rows(*conn, "select count(*) from aa_unit"), QString("0"));
}

// Each row runs its setup statements and then its query, once on a database file and once on a
// server, and the two results must match.
void ServerEngineTest::sameRowsAsOnTheFile_data() {
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("query");
    const QStringList goods = {
        "insert into aa_goods(goodsid,tablecode,name,price) values(1,'a1','Apple',0.1)",
        "insert into aa_goods(goodsid,tablecode,name,price) values(2,'A2','apricot',0.2)",
        "insert into aa_goods(goodsid,tablecode,name,price) values(3,'b1','BANANA',0.7)",
        "insert into aa_goods(goodsid,tablecode,name,price) values(4,'c%','50%_off ''x''',1e-3)",
    };
    const QStringList sales = {
        "insert into ss_sale(saleid,billdate,billcode,totalamt,remark) values(1,'2024-01-31 "
        "10:00:00','X1',0.1,'a')",
        "insert into ss_sale(saleid,billdate,billcode,totalamt,remark) values(2,'2024-02-01 "
        "00:00:00','x2',0.2,'b')",
        "insert into ss_sale(saleid,billdate,billcode,totalamt,remark) values(3,'2024-02-29 "
        "23:59:59','X3',0.3,'c')",
    };
    // 'APPLE' must find Apple, and 'a2' must find the code A2, both without regard to case.
    QTest::newRow("case-blind equal and order") << goods
                                                << "select name from aa_goods where name='APPLE' or "
                                                   "tablecode='a2' order by name";
    // By character code, 'A' (0x41) comes before '_' (0x5F), which comes before 'b' (0x62), and
    // the Chinese names follow in code order.
    QTest::newRow("text sorts by character code")
        << QStringList{"insert into aa_company(companyid,name) values(1,'甲公司')",
                       "insert into aa_company(companyid,name) values(2,'乙公司')",
                       "insert into aa_company(companyid,name) values(3,'丙公司')",
                       "insert into aa_company(companyid,name) values(4,'b')",
                       "insert into aa_company(companyid,name) values(5,'A')",
                       "insert into aa_company(companyid,name) values(6,'_')"}
        << "select name from aa_company order by name";
    QTest::newRow("case-blind like") << goods
                                     << "select goodsid from aa_goods where name like 'ap%' order by goodsid";
    QTest::newRow("like with % and _ in text")
        << goods << "select goodsid from aa_goods where name like '50%\\_off%'";
    // The pattern text "%1" must reach the engine as written. It matches the codes a1 and b1,
    // goods 1 and 3.
    QTest::newRow("%1 in a pattern")
        << goods << "select goodsid from aa_goods where tablecode like '%1%' order by goodsid";
    QTest::newRow("quotes") << goods << "select goodsid from aa_goods where name='50%_off ''x'''";
    QTest::newRow("top") << goods << "select top 2 goodsid from aa_goods order by price desc";
    // 0.1+0.2+0.7+0.001 as doubles; both engines must give the same double.
    QTest::newRow("exact sum of doubles") << goods << "select sum(price) as s from aa_goods";
    // Doubles of more than 15 digits, and the largest: summed as the file sums them, neither
    // cut to 15 digits nor turned into a number beyond the largest double.
    QTest::newRow("sum of doubles beyond 15 digits")
        << QStringList{"insert into aa_goods(goodsid,tablecode,name,price) "
                       "values(1,'a','a',1.0000000000000049)",
                       "insert into aa_goods(goodsid,tablecode,name,price) "
                       "values(2,'b','b',1.0000000000000049)",
                       "insert into aa_goods(goodsid,tablecode,name,price) "
                       "values(3,'c','c',1234567890123456.7)",
                       "insert into aa_goods(goodsid,tablecode,name,price) "
                       "values(4,'d','d',-1234567890123456.7)"}
        << "select sum(price) as s,sum(price)*1e15 as t from aa_goods";
    // The largest double plus 1; t divides by 1e300 to show that the sum stayed a finite double.
    QTest::newRow("sum of the largest double")
        << QStringList{"insert into aa_goods(goodsid,tablecode,name,price) "
                       "values(1,'a','a',1.7976931348623157e308)",
                       "insert into aa_goods(goodsid,tablecode,name,price) values(2,'b','b',1)"}
        << "select sum(price) as s,sum(price)/1e300 as t from aa_goods";
    // #2024-02-01# up to before '2024-03-01' selects sales 2 and 3. Sale 1, on 31 January, falls
    // outside.
    QTest::newRow("date literal and ISO text") << sales
                                               << "select saleid from ss_sale where billdate>=#2024-02-01# "
                                                  "and billdate<'2024-03-01' order by saleid";
    QTest::newRow("date parts") << sales
                                << "select Year(billdate) as y,Month(billdate) as m,Day(billdate) as d from "
                                   "ss_sale order by saleid";
    QTest::newRow("format") << sales
                            << "select format(billdate,'yyyy-mm-dd') as f from ss_sale order by saleid";
    QTest::newRow("text functions")
        << goods
        << "select Left(name,2) as l,Right(name,3) as r,Mid(name,2,2) as m,Len(name) as n,"
           "Trim('  '&name&'  ') as t from aa_goods order by goodsid";
    QTest::newRow("iif") << goods
                         << "select IIF(price>0.5,'dear','cheap') as k from aa_goods order by goodsid";
    // printpreview and defaultprint must come out in the same -1/0 form on both engines.
    QTest::newRow("yes/no is -1 or 0") << QStringList{"update aa_staff set defaultprint=true"}
                                       << "select name,printpreview,defaultprint from aa_staff where "
                                          "printpreview=true and defaultprint<>false";
    QTest::newRow("two-table update")
        << (sales + QStringList{"insert into xt_log(logid,billid,opcontent) values(1,2,'')",
                                "update xt_log a,ss_sale b set a.billcode=b.billcode "
                                "where a.billid=b.saleid"})
        << "select billcode from xt_log";
    QTest::newRow("numbers joined")
        << sales << "select saleid & totalamt & billcode as c from ss_sale order by saleid";
    QTest::newRow("numbers joined by ||")
        << goods << "select count(*)||max(goodsid)||sum(price) as c from aa_goods";
    // Sale 4 has no billcode, so it sorts first ascending and last descending. The codes X1, x2
    // and X3 must also order the same way without regard to case.
    QTest::newRow("nulls first") << (sales + QStringList{"insert into ss_sale(saleid) values(4)"})
                                 << "select saleid from ss_sale order by billcode,saleid";
    QTest::newRow("nulls last when descending")
        << (sales + QStringList{"insert into ss_sale(saleid) values(4)"})
        << "select saleid from ss_sale order by billcode desc";
    // Month of the text '2024-02-05' is 2, which selects sales 2 and 3.
    QTest::newRow("date part of a literal")
        << sales << "select saleid from ss_sale where Month(billdate)=Month('2024-02-05')";
    QTest::newRow("concatenation") << sales
                                   << "select billcode & '/' & remark as c from ss_sale order by saleid";
    // 10000 characters must come back whole, so Len gives 10000 on both engines.
    QTest::newRow("long text") << QStringList{"insert into aa_remark(remarkid,name) values(1,'" +
                                              QString(10000, u'长') + "')"}
                               << "select Len(name) as n from aa_remark where name like '长%'";
}

void ServerEngineTest::sameRowsAsOnTheFile() {
    REQUIRE_SERVER();
    QFETCH(QStringList, setup);
    QFETCH(QString, query);
    QString onFile;
    {
        // The same statements on a database file.
        const QByteArray server = qgetenv("QUILLO_TEST_SERVER");
        qunsetenv("QUILLO_TEST_SERVER");
        TestAppDir app;
        qputenv("QUILLO_TEST_SERVER", server);
        QVERIFY(!app.onServer());
        for (const QString &statement : setup)
            TestAppDir::exec(statement);
        onFile = TestAppDir::rows(query);
    }
    auto conn = serverConnection();
    for (const QString &statement : setup)
        conn->execute(statement);
    QCOMPARE(TestAppDir::rows(*conn, query), onFile);
}

// Opens a fresh admin connection on each call. The result is the count as text, for example "0".
QString ServerEngineTest::idleInTransaction() const {
    DbConnection admin;
    admin.setConnectionString(TestServer::adminConnString());
    admin.open();
    return TestAppDir::rows(admin, "select count(*) from pg_stat_activity where datname='" +
                                       m_server->databaseName() + "' and state='idle in transaction'");
}

// Runs on whichever database TestAppDir gives. Mid's start is 2000-unitid: 2000 for unit 0 (empty
// text past 'u0'), 1 at unit 1999, and 0 at unit 2000, which is an invalid argument. So the first
// 2000 rows can be made.
void ServerEngineTest::laterRowsFailWhereTheyAreRead() {
    // As on the file, a list shows its first rows while the later ones are still to be made,
    // and a row that cannot be made fails when it is read, not before the first one shows.
    TestAppDir app;
    DbConnection &conn = ShareDM1->ShareConn;
    insertUnits(conn, ListRows);
    DbQuery q(conn);
    q.open("select unitid,name,Mid(name,2000-unitid) as m from aa_unit order by unitid");
    // The first row shows before the failing row exists: Mid('u0',2000) is empty text.
    QCOMPARE(q.asText("m"), QString());
    int read = 0;
    try {
        for (; !q.eof(); q.next())
            QCOMPARE(q.asInteger("unitid"), read++);
        QFAIL("the row that cannot be made was read");
    } catch (const DbError &error) {
        QCOMPARE(error.message(), QStringLiteral("无效的过程调用或参数。"));
    }
    // At most rows 0 to 1999 are read before the error. At least 100 of them must have shown
    // first, so the failure came at reading, not at opening.
    QVERIFY2(read >= 100 && read <= 2000, qPrintable(QString::number(read)));
    // The connection reads on as before.
    q.open("select unitid,name from aa_unit order by unitid");
    QCOMPARE(readUnitsOn(q, 0), ListRows);
}

// With the list open after its first row, the other seat and then this seat each update units 1
// and 2000, delete 2400, add a unit and lock the table. The 3 s lock timeout turns any wait for
// the list into a failure.
void ServerEngineTest::listSeesTheRowsOfItsOpeningAndHoldsNoSave() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    insertUnits(*conn, ListRows);
    DbQuery q(*conn);
    q.open("select unitid,name from aa_unit order by unitid");
    QCOMPARE(q.asInteger("unitid"), 0);
    // Changes of another seat and of this one, while the list is open: none waits for the
    // list (a wait would end in the lock timeout), and the list shows the rows of its opening.
    DbConnection other;
    other.setConnectionString(m_server->connString());
    other.open();
    for (DbConnection *seat : {&other, conn.get()}) {
        seat->executeNative("set lock_timeout = '3s'");
        DbTransaction t(*seat);
        seat->execute("update aa_unit set name='changed' where unitid=2000 or unitid=1");
        seat->execute("delete from aa_unit where unitid=2400");
        seat->execute(QStringLiteral("insert into aa_unit(unitid,name) values(%1,'new')")
                          .arg(seat == &other ? 9998 : 9999));
        seat->execute("lock table aa_unit in exclusive mode");
        t.commit();
    }
    // This seat's own connection in use all the while, as a save between two reads is.
    QCOMPARE(TestAppDir::rows(*conn, "select count(*) from aa_unit where name='changed'"), QString("2"));
    QCOMPARE(readUnitsOn(q, 0), ListRows);
    QCOMPARE(TestAppDir::rows(*conn, "select count(*) from aa_unit"), QString::number(ListRows + 1));
    QTRY_COMPARE_WITH_TIMEOUT(idleInTransaction(), QString("0"), EndsAtOnceMs);
}

void ServerEngineTest::readingTransactionEnds_data() {
    // end picks how the list's reading transaction ends. readsOn says whether the list must still
    // read all its rows afterwards.
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("readsOn");
    QTest::newRow("list read to its end") << "read" << false;
    QTest::newRow("list closed") << "close" << false;
    QTest::newRow("nothing read for a while") << "idle" << true;
    QTest::newRow("a table altered by this seat") << "alter" << true;
}

void ServerEngineTest::readingTransactionEnds() {
    REQUIRE_SERVER();
    QFETCH(QString, end);
    QFETCH(bool, readsOn);
    auto conn = serverConnection();
    insertUnits(*conn, ListRows);
    conn->executeNative("set lock_timeout = '3s'");
    DbQuery q(*conn);
    // A short read before it, in the same command, as a window reads its settings first.
    q.open("select unitid from aa_unit where unitid<3 order by unitid");
    int shortRows = 0;
    for (; !q.eof(); q.next())
        ++shortRows;
    QCOMPARE(shortRows, 3);
    q.open("select unitid,name from aa_unit order by unitid");
    QCOMPARE(q.asInteger("unitid"), 0);
    // The list reads inside a transaction of this seat's reading connection, which is not
    // another seat; it stays open while the list reads, back in the event loop too.
    QTest::qWait(200);
    // After 200 ms of the event loop, one session is still idle in transaction, which is the
    // list's. OtherServerSeats reports no other seat, so the reading connection does not count as
    // one.
    QCOMPARE(idleInTransaction(), QString("1"));
    QCOMPARE(OtherServerSeats(*conn).join(u","), QString());
    if (end == "read") {
        QCOMPARE(readUnitsOn(q, 0), ListRows);
        QVERIFY(q.isOpen());
    } else if (end == "close") {
        q.next();
        q.close();
    } else if (end == "idle") {
        // Left alone, the reading transaction ends within 10 s. Another seat's alter then gets its
        // lock within its 3 s timeout.
        QTRY_COMPARE_WITH_TIMEOUT(idleInTransaction(), QString("0"), 10000);
        // Another seat may change the table's shape now (it waited for the transaction).
        DbConnection other;
        other.setConnectionString(m_server->connString());
        other.open();
        other.executeNative("set lock_timeout = '3s'");
        other.execute("alter table aa_unit add column other integer");
    } else if (end == "alter") {
        // With the 3 s lock timeout on this connection, an alter that had to wait for the list's
        // transaction would fail. Its success shows that the transaction ended first.
        conn->execute("alter table aa_unit add column mine integer");
    }
    // In every case, no session is left idle in transaction. After an idle or alter end the list
    // still reads all 2500 rows, and in no case does a transaction stay open afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(idleInTransaction(), QString("0"), EndsAtOnceMs);
    if (readsOn) {
        QCOMPARE(readUnitsOn(q, 0), ListRows);
        QTRY_COMPARE_WITH_TIMEOUT(idleInTransaction(), QString("0"), EndsAtOnceMs);
    }
    // A list opened after it reads in a transaction of its own again.
    q.open("select unitid,name from aa_unit order by unitid");
    QCOMPARE(idleInTransaction(), QString("1"));
    QCOMPARE(readUnitsOn(q, 0), ListRows);
    QTRY_COMPARE_WITH_TIMEOUT(idleInTransaction(), QString("0"), EndsAtOnceMs);
}

void ServerEngineTest::readingConnectionEndedIsMadeAgain() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    insertUnits(*conn, ListRows);
    DbConnection admin;
    admin.setConnectionString(TestServer::adminConnString());
    admin.open();
    // Ends the sessions named 'quillo reader' on the test database. The second argument makes
    // pg_terminate_backend wait up to 10000 ms for them to end.
    const QString endReading =
        "select pg_terminate_backend(pid, 10000) from pg_stat_activity where datname='" +
        m_server->databaseName() + "' and application_name='quillo reader'";
    DbQuery q(*conn);
    // In the first round the broken list is read and must report the lost connection. In the
    // second it is simply reopened. In both rounds the next list reads all rows, and the seat's
    // own connection still counts them.
    for (const bool readOn : {true, false}) {
        q.open("select unitid,name from aa_unit order by unitid");
        admin.execute(endReading);
        if (readOn) {
            // The open list says that its connection is gone.
            try {
                readUnitsOn(q, 0);
                QFAIL("a list read on over a connection that is gone");
            } catch (const DbError &error) {
                QCOMPARE(error.message(), PgEngine::connectionLostMessage());
            }
        }
        // The next list reads over a new one; the seat's own connection was never lost.
        q.open("select unitid,name from aa_unit order by unitid");
        QCOMPARE(readUnitsOn(q, 0), ListRows);
        QCOMPARE(TestAppDir::rows(*conn, "select count(*) from aa_unit"), QString::number(ListRows));
    }
}

// nextval makes the select write. The numbers follow the row order 1 to 2500, and the seat's next
// nextval gives 2501, so the values the list drew stay used.
void ServerEngineTest::selectThatWritesRunsOnTheSeatsConnection() {
    REQUIRE_SERVER();
    auto conn = serverConnection();
    insertUnits(*conn, ListRows);
    conn->executeNative("create sequence quillo_test_numbers");
    // The reading connection refuses a select that writes; it runs where it always ran, and
    // what it wrote stays.
    DbQuery q(*conn);
    q.open("select unitid,nextval('quillo_test_numbers') as n from aa_unit order by unitid");
    int rows = 0;
    for (; !q.eof(); q.next())
        QCOMPARE(q.asInteger("n"), ++rows);
    QCOMPARE(rows, ListRows);
    QCOMPARE(TestAppDir::rows(*conn, "select nextval('quillo_test_numbers')"), QString::number(ListRows + 1));
}

// QTEST_GUILESS_MAIN builds a main that runs every private slot under a QCoreApplication. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(ServerEngineTest)
#include "ServerEngineTest.moc"
