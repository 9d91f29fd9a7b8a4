// Copying the file's receipt book into an empty database on the test server: every table
// arrives whole, a database that is not empty is refused, and a copy killed half-way leaves
// the server database empty.
#include "HiddenTestServer.h"
#include "TestAppDir.h"
#include "TestServer.h"

#include "data/BookCopy.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Receipts = 3000;

// A receipt book in a file, even while the tests run against a server: the variable that
// names the server is hidden while the file is made.
std::unique_ptr<TestAppDir> fileBook() {
    std::unique_ptr<TestAppDir> app;
    {
        const HiddenTestServer onFile;
        app = std::make_unique<TestAppDir>();
    }
    UpgradeSchema();
    return app;
}

// 3,000 receipts of four lines each with their log rows; amounts with cents that a sum in
// doubles would round.
void fillReceipts(int receipts) {
    DbConnection &conn = ShareDM1->ShareConn;
    DbTransaction transaction(conn);
    DbQuery q(conn);
    int line = 0;
    for (int r = 1; r <= receipts; ++r) {
        double total = 0;
        for (int l = 0; l < 4; ++l) {
            ++line;
            const double amt = (line % 997) * 1.01 + 0.07 * l;
            total += amt;
            q.execSql(
                QStringLiteral("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt,"
                               "remark) values(%1,%2,'G%3','商品''%3',%4,%5,%6,'第%7行')")
                    .arg(line)
                    .arg(r)
                    .arg(line % 50)
                    .arg(l + 1)
                    .arg(QString::number(amt / (l + 1), 'g', 17))
                    .arg(QString::number(amt, 'g', 17))
                    .arg(l + 1));
        }
        q.execSql(QStringLiteral("insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt,"
                                 "printqty) values(%1,'2026-03-%2 10:%3:00','NO%4','管理员','公司%5',%6,%7)")
                      .arg(r)
                      .arg(1 + r % 28, 2, 10, QChar(u'0'))
                      .arg(r % 60, 2, 10, QChar(u'0'))
                      .arg(r, 6, 10, QChar(u'0'))
                      .arg(r % 37)
                      .arg(QString::number(total, 'g', 17))
                      .arg(r % 3));
        q.execSql(QStringLiteral("insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag) "
                                 "values(%1,'管理员','2026-03-01 10:00:00','新增单据','NO%2',%1,0)")
                      .arg(r)
                      .arg(r, 6, 10, QChar(u'0')));
    }
    q.execSql(QStringLiteral("update xt_tablekey set maxkey=%1 where tablename='ss_sale'").arg(receipts));
    transaction.commit();
}

int serverTableCount(DbConnection &server) {
    DbQuery q(server);
    q.open(QStringLiteral("select count(*) as n from information_schema.tables where "
                          "table_schema=current_schema()"));
    return int(q.asInteger("n"));
}

// Both sides of one table, row by row in key order: texts equal, numbers equal as numbers.
void compareTable(DbConnection &file, DbConnection &server, const QString &table) {
    DbQuery left(file);
    DbQuery right(server);
    left.open(QStringLiteral("select * from ") + table);
    const QString order = left.fieldName(0);
    left.open(QStringLiteral("select * from %1 order by %2").arg(table, order));
    right.open(QStringLiteral("select * from %1 order by %2").arg(table, order));
    QCOMPARE(right.fieldCount(), left.fieldCount());
    int row = 0;
    for (; !left.eof(); left.next(), right.next(), ++row) {
        QVERIFY2(!right.eof(),
                 qPrintable(QStringLiteral("%1: the server ends at row %2").arg(table).arg(row)));
        for (int i = 0; i < left.fieldCount(); ++i) {
            const QString a = left.textAt(i);
            const QString b = right.textAt(i);
            if (a == b)
                continue;
            bool numberA = false;
            bool numberB = false;
            const double x = a.toDouble(&numberA);
            const double y = b.toDouble(&numberB);
            QVERIFY2(numberA && numberB && std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x)),
                     qPrintable(QStringLiteral("%1 row %2 column %3: '%4' on the file, '%5' on the server")
                                    .arg(table)
                                    .arg(row)
                                    .arg(left.fieldName(i), a, b)));
        }
    }
    QVERIFY2(right.eof(), qPrintable(table + QStringLiteral(": the server has more rows")));
}

} // namespace

class BookCopyTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_app.reset(); }
    void copiesEveryTableWhole();
    void refusesADatabaseThatIsNotEmpty();
    void refusesADatabaseFoldingOtherLetters();
    void killedCopyLeavesTheServerEmpty();
    void awkwardValuesArriveAsTheyAre();

private:
    std::unique_ptr<TestAppDir> m_app;
};

void BookCopyTest::init() {
    if (!TestServer::isAvailable())
        QSKIP("needs a test server: QUILLO_TEST_SERVER names none (scripts/test-on-server.sh)");
    m_app = fileBook();
}

void BookCopyTest::copiesEveryTableWhole() {
    fillReceipts(Receipts);
    const QByteArray fileBefore = [] {
        QFile f(QDir(AppDir).filePath(QStringLiteral("qlodata8.0.mdb")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!fileBefore.isEmpty());

    TestServer target;
    DbConnection server;
    server.setConnectionString(target.connString());
    server.open();
    QList<std::pair<qint64, qint64>> progress;
    const BookCopyResult result =
        CopyBookToServer(ShareDM1->ShareConn, server, [&](qint64 done, qint64 total) {
            progress.append({done, total});
        });
    QCOMPARE(result.receipts, qint64(Receipts));
    QCOMPARE(BookCopyDoneMessage(result), QString("已复制 3000 张单据，核对一致。"));
    QVERIFY(result.amountColumns >= 5); // price, totalamt, qty, price, amt at least
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().first, progress.last().second);
    QVERIFY(progress.size() > 10);

    // Every table of the file is on the server with the same rows.
    QStringList fileTables;
    {
        DbQuery q(ShareDM1->ShareConn);
        q.open(
            QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite!_%' "
                           "escape '!' order by name"));
        for (; !q.eof(); q.next())
            fileTables.append(q.asText("name"));
    }
    QCOMPARE(result.tables, fileTables);
    QCOMPARE(serverTableCount(server), int(fileTables.size()));
    for (const QString &table : std::as_const(fileTables))
        compareTable(ShareDM1->ShareConn, server, table);

    // The file is left as it was.
    ShareDM1->ShareConn.close();
    QFile f(QDir(AppDir).filePath(QStringLiteral("qlodata8.0.mdb")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == fileBefore);

    // The book works on the server: a row numbered by the server takes the next number.
    server.execute(QStringLiteral("insert into pr_printcfg(stylename,defaultstyle,DefaultName,MydefineName,"
                                  "PrintFile,curno) values('新样式',0,'新样式','新样式','x.fr3',1)"));
    QCOMPARE(TestAppDir::rows(server, QStringLiteral("select count(*) from pr_printcfg")),
             TestAppDir::rows(server, QStringLiteral("select count(distinct RecID) from pr_printcfg")));
}

void BookCopyTest::refusesADatabaseThatIsNotEmpty() {
    TestServer target;
    DbConnection server;
    server.setConnectionString(target.connString());
    server.open();
    server.executeNative(QStringLiteral("create table other_program (id integer)"));
    try {
        CopyBookToServer(ShareDM1->ShareConn, server);
        QFAIL("a database with a table of its own was taken");
    } catch (const DbError &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("服务器上的数据库 %1 不是空的（已有 1 张数据表），不能复制到其中。"
                                "请在服务器上新建一个空数据库。")
                     .arg(target.databaseName()));
    }
    QCOMPARE(serverTableCount(server), 1);
}

void BookCopyTest::refusesADatabaseFoldingOtherLetters() {
    // Its text columns would take Ä for ä: the copy would join master data the file keeps apart.
    TestServer target(QStringLiteral("C.UTF-8"));
    DbConnection server;
    server.setConnectionString(target.connString());
    server.open();
    try {
        CopyBookToServer(ShareDM1->ShareConn, server);
        QFAIL("a database folding Ä and ä was taken");
    } catch (const DbError &error) {
        QVERIFY2(error.message().startsWith(
                     QStringLiteral("服务器上的数据库 %1 的字符分类（LC_CTYPE）为 C.UTF-8，")
                         .arg(target.databaseName())),
                 qPrintable(error.message()));
    }
    QCOMPARE(serverTableCount(server), 0);
}

void BookCopyTest::killedCopyLeavesTheServerEmpty() {
    fillReceipts(500);
    TestServer target;
    const QString fileConn = ConnString;
    DisconnectDatabase();
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child copies on connections of its own and is killed half-way through the rows.
        DbConnection file;
        file.setConnectionString(fileConn);
        DbConnection server;
        server.setConnectionString(target.connString());
        try {
            file.open();
            server.open();
            CopyBookToServer(file, server, [](qint64 done, qint64 total) {
                if (done * 2 >= total)
                    raise(SIGKILL);
            });
        } catch (...) {
        }
        _exit(3); // not reached when the kill came
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the copy was not killed half-way");

    DbConnection server;
    server.setConnectionString(target.connString());
    server.open();
    QCOMPARE(serverTableCount(server), 0);
    // The database is as empty as before: a copy into it now succeeds.
    ConnectDatabase();
    QCOMPARE(CopyBookToServer(ShareDM1->ShareConn, server).receipts, qint64(500));
}

// Texts with the characters the copy's own format gives a meaning to, an empty text beside a
// missing one, and numbers to their last digit arrive as the file holds them.
void BookCopyTest::awkwardValuesArriveAsTheyAre() {
    const QStringList names = {"tab\there", "two\nlines\r\n", "back\\slash \\N", "\\N", "",
                               "'quoted'",  "长\\t"};
    for (qsizetype i = 0; i < names.size(); ++i)
        TestAppDir::exec(QStringLiteral("insert into aa_remark(remarkid,name,namecode)values(%1,'%2','x')")
                             .arg(i + 1)
                             .arg(QString(names[i]).replace(u'\'', QStringLiteral("''"))));
    TestAppDir::exec("insert into aa_remark(remarkid,name,namecode)values(99,null,null)");
    TestAppDir::exec("insert into aa_goods(goodsid,tablecode,price)values(1,'big',98765432.12)");
    TestAppDir::exec(
        "insert into aa_goods(goodsid,tablecode,price)values(2,'seventeen digits',0.30000000000000004)");
    // Summed in the copy's check as on the file: not cut to 15 digits first.
    TestAppDir::exec(
        "insert into aa_goods(goodsid,tablecode,price)values(3,'beyond 15 digits',1234567890123456.7)");

    TestServer target;
    DbConnection server;
    server.setConnectionString(target.connString());
    server.open();
    CopyBookToServer(ShareDM1->ShareConn, server);
    DbQuery q(server);
    q.open(QStringLiteral("select remarkid,name,namecode from aa_remark order by remarkid"));
    for (const QString &name : names) {
        QVERIFY(!q.eof());
        QCOMPARE(q.asText("name"), name);
        QVERIFY(!q.isNull("name"));
        q.next();
    }
    QCOMPARE(q.asInteger("remarkid"), 99);
    QVERIFY(q.isNull("name"));
    QVERIFY(q.isNull("namecode"));
    q.open(QStringLiteral("select price from aa_goods order by goodsid"));
    QCOMPARE(q.asDouble("price"), 98765432.12);
    q.next();
    QCOMPARE(q.asDouble("price"), 0.30000000000000004);
    q.next();
    QCOMPARE(q.asDouble("price"), 1234567890123456.7);
}

QTEST_GUILESS_MAIN(BookCopyTest)
#include "BookCopyTest.moc"
