// The connection, the query protocol, transactions and the database file itself.
#include "TestAppDir.h"

#include "data/DatabaseFile.h"
#include "data/DbError.h"
#include "data/DbFailureReason.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Every test creates its own database, either through TestAppDir or a temporary folder. cleanup
// then drops the shared connection and the globals (AppDir, ConnString) that the tests set.
class DataAccessTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void connectionString();
    void programFolderWithAnyName_data();
    void programFolderWithAnyName();
    void quotedConnectionValues_data();
    void quotedConnectionValues();
    void connectFailures_data();
    void connectFailures();
    void fileIsUnreadableWithoutItsPassword();
    void freshDatabaseHoldsTheStartingRows();
    void freshDatabaseRefusesToOverwrite();

    void protocolReadsRowsInOrder();
    void emptyResultReadsAsEmptyValues();
    void typedReaders_data();
    void typedReaders();
    void unreadableValuesRaise_data();
    void unreadableValuesRaise();
    void unknownFieldAndClosedQueryRaise();
    void queryOutlivesItsConnection();
    void statementLinesAreJoined();
    void failingStatementRaisesEngineMessage();

    void transactionGuardRollsBack();
    void nestedTransactionIsRefused();
    void rollbackKeepsOpenResults();
    void failureReasons_data();
    void failureReasons();
    void unwritableFileIsRefusedAtConnect();
    void transactionTheEngineUndidStaysUndone();
    void batchGivesEachStatementsRows();
    void batchFailureUndoesTheWholeBatch_data();
    void batchFailureUndoesTheWholeBatch();
    void batchCommitsInTheSameGo();
};

// Runs after each test, including failed ones, so a connection or folder left over never reaches
// the next test.
void DataAccessTest::cleanup() {
    DisconnectDatabase();
    ResetGlobals();
}

// BuildConnString appends the file name to the folder with a backslash, and parsing turns it back
// into a slash: "/opt/quillo" gives "/opt/quillo/qlodata8.0.mdb".
void DataAccessTest::connectionString() {
    const QString conn = BuildConnString("/opt/quillo");
    QCOMPARE(conn, QString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/quillo\\qlodata8.0.mdb;"
                           "Persist Security Info=false;Jet OLEDB:Database Password=kavmirt"));
    const ConnectionParams params = DbConnection::parseConnectionString(conn);
    QCOMPARE(params.dataSource, QString("/opt/quillo/qlodata8.0.mdb"));
    QCOMPARE(params.password, QString("kavmirt"));
}

// The program folder's name reaches the connection whole, whatever it holds: connect,
// write and read in it.
void DataAccessTest::programFolderWithAnyName_data() {
    // The folder name under test; a directory with exactly this name is created inside a temporary
    // root.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("dataSource"); // the value as the string carries it, "" = plain
    // In the expected value, %1 is filled with the full folder path. When the value is quoted, the
    // test doubles any double quote in the path, as the quoted form requires.
    QTest::newRow("semicolon") << "收据;2024"
                               << "\"%1\\qlodata8.0.mdb\"";
    QTest::newRow("double quote and equals") << "a\"b=c"
                                             << "\"%1\\qlodata8.0.mdb\"";
    QTest::newRow("single quote") << "O'Brien"
                                  << "\"%1\\qlodata8.0.mdb\"";
    // An equals sign on its own leaves the value unquoted, while a semicolon or a quote makes the
    // builder quote it.
    QTest::newRow("equals only") << "x=y"
                                 << "%1\\qlodata8.0.mdb";
    QTest::newRow("everything") << "; Data Source=x;\"'"
                                << "\"%1\\qlodata8.0.mdb\"";
}

void DataAccessTest::programFolderWithAnyName() {
    QFETCH(QString, folder);
    QFETCH(QString, dataSource);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(folder));
    AppDir = QDir(root.path()).filePath(folder);
    CreateDatabase(AppDir + "/qlodata8.0.mdb", TestAppDir::password());
    ConnString = BuildConnString(AppDir);
    QString quotedDir = AppDir;
    // Example: the folder a"b=c is expected inside the string as "…/a""b=c\qlodata8.0.mdb".
    if (dataSource.startsWith(u'"'))
        quotedDir.replace("\"", "\"\"");
    QCOMPARE(ConnString, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dataSource.arg(quotedDir) +
                             ";Persist Security Info=false;Jet OLEDB:Database Password=kavmirt");

    // Connecting, then writing and reading a row, shows the parsed path reaches the file whole,
    // not only that the string looks right.
    ConnectDatabase();
    QCOMPARE(ShareDM1->ShareConn.fileName(), AppDir + "/qlodata8.0.mdb");
    TestAppDir::exec("insert into aa_unit(name,namecode,unitid)values('箱','X',1)");
    QCOMPARE(TestAppDir::rows("select name from aa_unit"), QString("箱"));
    DisconnectDatabase();
}

// Connection strings as ADO writes them: values in double or single quotes, quotes doubled
// inside, blanks around the pieces.
void DataAccessTest::quotedConnectionValues_data() {
    // readOnly is expected true only for Mode=Read; Mode=ReadWrite stays writable. A string with
    // no password parses to an empty one.
    QTest::addColumn<QString>("connString");
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("double quotes") << "Data Source=\"/a;b/x.mdb\";Jet OLEDB:Database Password=pw"
                                   << "/a;b/x.mdb"
                                   << "pw" << false;
    QTest::newRow("doubled quote inside") << "Data Source=\"/a\"\"b/x.mdb\";Password=\"p;w\""
                                          << "/a\"b/x.mdb"
                                          << "p;w" << false;
    QTest::newRow("single quotes") << "Data Source='/a\"b;c/x.mdb';Password='it''s'"
                                   << "/a\"b;c/x.mdb"
                                   << "it's" << false;
    QTest::newRow("blanks around") << " Data Source = \"/a b/x.mdb\" ; Mode = Read "
                                   << "/a b/x.mdb"
                                   << "" << true;
    // The backslashes in C:\q\x.mdb come back as slashes, C:/q/x.mdb, just as the built string's
    // separator does.
    QTest::newRow("read-write mode") << "Data Source=C:\\q\\x.mdb;Mode=ReadWrite"
                                     << "C:/q/x.mdb"
                                     << "" << false;
}

void DataAccessTest::quotedConnectionValues() {
    QFETCH(QString, connString);
    QFETCH(QString, dataSource);
    QFETCH(QString, password);
    QFETCH(bool, readOnly);
    const ConnectionParams params = DbConnection::parseConnectionString(connString);
    QCOMPARE(params.dataSource, dataSource);
    QCOMPARE(params.password, password);
    QCOMPARE(params.readOnly, readOnly);
}

void DataAccessTest::connectFailures_data() {
    // The marker "*" means a real database opened with the wrong password, "<empty>" a zero-byte
    // file and "<other>" a database holding other tables. Any other text is written as file
    // content.
    QTest::addColumn<QString>("fileContent"); // empty: no file at all
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("missing file") << QString() << "kavmirt"
                                  << "找不到数据库文件";
    QTest::newRow("not a database") << "just some text, not a database file at all"
                                    << "kavmirt"
                                    << "密码不正确";
    QTest::newRow("wrong password") << "*"
                                    << "wrong"
                                    << "密码不正确";
    // An empty file opens as a database without tables; it is refused like any other file that
    // does not hold the program's tables.
    QTest::newRow("empty file") << "<empty>"
                                << "kavmirt"
                                << "密码不正确，或该文件不是本系统的数据库";
    QTest::newRow("database of another program") << "<other>"
                                                 << "kavmirt"
                                                 << "密码不正确，或该文件不是本系统的数据库";
}

void DataAccessTest::connectFailures() {
    QFETCH(QString, fileContent);
    QFETCH(QString, password);
    QFETCH(QString, messagePart);
    // Each row builds its file in its own temporary folder, so a file the connection left behind
    // cannot leak into another row.
    QTemporaryDir dir;
    const QString path = dir.filePath("qlodata8.0.mdb");
    if (fileContent == "*") {
        CreateDatabase(path, TestAppDir::password());
    } else if (fileContent == "<empty>") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (fileContent == "<other>") {
        DbConnection other;
        // Creates a keyed database holding only aa_goods and notes, so the key is right but the
        // program's tables are missing.
        other.openFile(path, TestAppDir::password(), /*create=*/true);
        other.executeNative("create table aa_goods(goodsid integer); create table notes(text text)");
    } else if (!fileContent.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The 42-byte text is repeated 200 times, making an 8400-byte file that is not a database.
        f.write(fileContent.toUtf8().repeated(200));
    }
    AppDir = dir.path();
    // Built by hand, not with BuildConnString, so the row's password, right or wrong, is the one
    // used.
    ConnString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + AppDir +
                 "\\qlodata8.0.mdb;Jet OLEDB:Database Password=" + password;
    try {
        ConnectDatabase();
        QFAIL("the connection opened");
    } catch (const DbError &e) {
        // The message must carry both the row's reason and the file name, and the connection must
        // not stay open.
        QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
        QVERIFY(e.message().contains("qlodata8.0.mdb"));
    }
    QVERIFY(!ShareDM1->ShareConn.isOpen());
    // A failed open never leaves a file behind where there was none, nor writes to an empty one.
    QCOMPARE(QFile::exists(path), !fileContent.isEmpty());
    if (fileContent == "<empty>")
        QCOMPARE(QFileInfo(path).size(), 0);
}

void DataAccessTest::fileIsUnreadableWithoutItsPassword() {
    // onServer reports a server database, which has no file to inspect, so the test is skipped
    // there.
    TestAppDir app(false);
    if (app.onServer())
        QSKIP("the file's encryption; a server database is no file");
    QFile f(app.databasePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is read whole. Neither the plain engine's header, nor the administrator's name, nor
    // a table name may appear in it.
    QVERIFY(bytes.size() >= 4096);
    QVERIFY(!bytes.startsWith("SQLite format 3"));
    QVERIFY(!bytes.contains(QString("管理员").toUtf8()));
    QVERIFY(!bytes.contains("xt_userloginpwd"));

    DbConnection plain;
    // Opening the same file with an empty password must raise.
    QVERIFY_THROWS_EXCEPTION(DbError, plain.openFile(app.databasePath(), QString()));
}

void DataAccessTest::freshDatabaseHoldsTheStartingRows() {
    TestAppDir app;
    // rows joins a row's columns with "|" and separates rows with ";". A lone "|" is one login row
    // whose two values are both empty.
    QCOMPARE(TestAppDir::rows("select name,pwd from xt_userloginpwd"), QString("|"));
    QCOMPARE(TestAppDir::rows("select tablecode,name,type,loginpwd from aa_staff"),
             QString("001|管理员|管理员|"));
    QVERIFY(
        TestAppDir::value("select username from xt_userinfo order by userinfoid desc").contains("Quillo"));
    QCOMPARE(TestAppDir::rows(
                 "select stylename,MydefineName,DefaultName,PrintFile,defaultstyle,curno from pr_printcfg"),
             QString("收据|收据|收据|ss_sale1.fr3|-1|1"));
    // The administrator's key is taken: the next staff member gets 2.
    QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='aa_staff'"), QString("1"));

    // Every table a database holds before its first login, with the columns the program reads.
    const QStringList probes = {
        "select goodsid,tablecode,name,namecode,goodsmodal,unit_name,price,barcode from aa_goods",
        "select companyid,name,namecode from aa_company",
        "select staffid,tablecode,name,namecode,type,loginpwd,idlemin,printpreview,defaultprint from "
        "aa_staff",
        "select unitid,name,namecode from aa_unit",
        "select remarkid,name,namecode from aa_remark",
        "select "
        "saleid,billdate,billcode,opname,companyname,linkman,phone,adr,zgname,kjname,skrname,remark,totalamt,"
        "cnamt,printqty,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1 from ss_sale",
        "select "
        "saledetailid,saleid,tablecode,name,goodsmodal,unit_name,qty,price,amt,remark,f1,j1,y1,s1,b1,q1,w1,"
        "sw1,bw1,qw1 from ss_saledetail",
        "select tablename,maxkey from xt_tablekey",
        "select logid,opname,opdate,opcontent,billcode,billid,logflag from xt_log",
        "select RecID,stylename,defaultstyle,DefaultName,MydefineName,PrintFile,curno from pr_printcfg",
        "select userinfoid,username,linkman,phone,fax,zip,adr,remark from xt_userinfo",
        "select name,pwd from xt_userloginpwd",
    };
    // Each probe raises if its table or any listed column is missing; the rows themselves are not
    // checked.
    for (const QString &probe : probes)
        TestAppDir::rows(probe);

    // A receipt saved without a print count starts at 0.
    TestAppDir::exec("insert into ss_sale(saleid,billcode)values(1,'0000001')");
    QCOMPARE(TestAppDir::value("select printqty from ss_sale where saleid=1"), QString("0"));
}

// CreateDatabase must raise on an existing file, and the unchanged size shows nothing was written
// to it first.
void DataAccessTest::freshDatabaseRefusesToOverwrite() {
    TestAppDir app(false);
    if (app.onServer())
        QSKIP("creating the database file; the server's refusal is tested with the server engine");
    QFile f(app.databasePath());
    const qint64 size = f.size();
    QVERIFY_THROWS_EXCEPTION(DbError, CreateDatabase(app.databasePath(), TestAppDir::password()));
    QCOMPARE(f.size(), size);
}

// Rows come back in the statement's order. Column names are matched regardless of case, since
// UNITID reads the unitid column.
void DataAccessTest::protocolReadsRowsInOrder() {
    TestAppDir app;
    for (int i = 1; i <= 3; ++i)
        TestAppDir::exec(
            QString("insert into aa_unit(name,namecode,unitid)values('单位%1','DW%1',%1)").arg(i));
    DbQuery &q = ShareDM1->ShareQuery1;
    q.open("select unitid,name from aa_unit order by unitid desc");
    QStringList seen;
    for (; !q.eof(); q.next())
        seen << q.asText("name") + "/" + QString::number(q.asInteger("UNITID"));
    QCOMPARE(seen, QStringList({"单位3/3", "单位2/2", "单位1/1"}));
    // Past the end every column reads empty, and stepping on does nothing.
    q.next();
    QVERIFY(q.eof());
    QCOMPARE(q.asText("name"), QString());
}

// On an empty result, every typed reader returns its zero value instead of raising, and isNull is
// true.
void DataAccessTest::emptyResultReadsAsEmptyValues() {
    TestAppDir app;
    DbQuery &q = ShareDM1->ShareQuery1;
    q.open("select * from aa_staff where name='nobody'");
    QVERIFY(q.eof());
    QCOMPARE(q.asText("name"), QString());
    QCOMPARE(q.asInteger("idlemin"), 0);
    QCOMPARE(q.asDouble("staffid"), 0.0);
    QCOMPARE(q.asBool("printpreview"), false);
    QVERIFY(!q.asDate("name").isValid());
    QVERIFY(q.isNull("name"));
}

// The integer reader rounds halves away from zero: 37.5 gives 38 and -12.5 gives -13. A stored
// true reads as -1 through every reader.
void DataAccessTest::typedReaders_data() {
    QTest::addColumn<QString>("value"); // a Jet literal
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("yes");

    QTest::newRow("null") << "null"
                          << "" << qint64(0) << 0.0 << false;
    QTest::newRow("integer") << "42"
                             << "42" << qint64(42) << 42.0 << true;
    QTest::newRow("amount") << "37.5"
                            << "37.5" << qint64(38) << 37.5 << true;
    // The sum reads as text "0.3", but its number is compared to the double 0.1+0.2 exactly, and
    // the integer reader rounds it to 0.
    QTest::newRow("sum of tenths") << "0.1+0.2"
                                   << "0.3" << qint64(0) << 0.1 + 0.2 << true;
    QTest::newRow("negative") << "-12.5"
                              << "-12.5" << qint64(-13) << -12.5 << true;
    QTest::newRow("stored yes") << "true"
                                << "-1" << qint64(-1) << -1.0 << true;
    QTest::newRow("stored no") << "false"
                               << "0" << qint64(0) << 0.0 << false;
    // The text keeps the surrounding blanks, while the numeric readers still read 7 and the
    // boolean reads true. An empty string is 0 and false.
    QTest::newRow("numeric text") << "' 7 '"
                                  << " 7 " << qint64(7) << 7.0 << true;
    QTest::newRow("empty text") << "''"
                                << "" << qint64(0) << 0.0 << false;
    QTest::newRow("large") << "1E15"
                           << "1E15" << qint64(1000000000000000) << 1e15 << true;
}

// Uses its own query on the shared connection; setText followed by open() with no argument runs
// the stored text.
void DataAccessTest::typedReaders() {
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(qint64, integer);
    QFETCH(double, number);
    QFETCH(bool, yes);
    TestAppDir app;
    DbQuery q(ShareDM1->ShareConn);
    q.setText("select " + value + " as v");
    q.open();
    QVERIFY(!q.eof());
    QCOMPARE(q.asText("v"), text);
    QCOMPARE(q.asInteger("v"), integer);
    QCOMPARE(q.asDouble("v"), number);
    QCOMPARE(q.asBool("v"), yes);
}

void DataAccessTest::unreadableValuesRaise_data() {
    QTest::addColumn<QString>("reader");
    QTest::newRow("text as integer") << "integer";
    QTest::newRow("text as number") << "double";
    QTest::newRow("text as date") << "date";
    QTest::newRow("day number beyond the calendar") << "day number";
}

// Text dates and date-times parse. The day number 41690.5 reads as 20 February 2014, and its half
// day as 12:00.
void DataAccessTest::unreadableValuesRaise() {
    QFETCH(QString, reader);
    TestAppDir app;
    DbQuery q(ShareDM1->ShareConn);
    q.setText("select 'abc' as v, '2014-02-05' as d, '2014-02-05 09:05:03' as t, 1e300 as n, 41690.5 as m");
    q.open();
    QCOMPARE(q.asDate("d"), QDate(2014, 2, 5));
    QCOMPARE(q.asDateTime("t"), QDateTime(QDate(2014, 2, 5), QTime(9, 5, 3)));
    QCOMPARE(q.asDateTime("m"), QDateTime(QDate(2014, 2, 20), QTime(12, 0)));
    // 'abc' cannot be read as a number or a date, and 1e300 as a day number lies beyond the
    // calendar; each must raise DbError.
    if (reader == "integer")
        QVERIFY_THROWS_EXCEPTION(DbError, q.asInteger("v"));
    else if (reader == "double")
        QVERIFY_THROWS_EXCEPTION(DbError, q.asDouble("v"));
    else if (reader == "day number")
        QVERIFY_THROWS_EXCEPTION(DbError, q.asDate("n"));
    else
        QVERIFY_THROWS_EXCEPTION(DbError, q.asDate("v"));
}

// Reading raises before the query is opened, for a column it does not have, and again after close.
void DataAccessTest::unknownFieldAndClosedQueryRaise() {
    TestAppDir app;
    DbQuery q(ShareDM1->ShareConn);
    QVERIFY_THROWS_EXCEPTION(DbError, q.asText("name"));
    q.setText("select name from aa_staff");
    q.open();
    QCOMPARE(q.asText("name"), QString("管理员"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.asText("nosuchcolumn"));
    q.close();
    QVERIFY(!q.isOpen());
    QVERIFY_THROWS_EXCEPTION(DbError, q.asText("name"));
}

// add appends lines. Joining "select name" and "from aa_staff" needs a separator between them, or
// the statement would read "namefrom".
void DataAccessTest::statementLinesAreJoined() {
    TestAppDir app;
    DbQuery q(ShareDM1->ShareConn);
    q.clear();
    q.add("select name");
    q.add("from aa_staff");
    q.add("where 1=1 ");
    q.add(" and type like '%管理员%'");
    q.open();
    QCOMPARE(q.asText("name"), QString("管理员"));
}

// The error carries the engine's message, which names the bad column, and the exact statement
// text. A failed open leaves the query closed.
void DataAccessTest::failingStatementRaisesEngineMessage() {
    TestAppDir app;
    DbQuery q(ShareDM1->ShareConn);
    q.setText("select nosuchcolumn from aa_staff");
    try {
        q.open();
        QFAIL("opened");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains("nosuchcolumn"), qPrintable(e.message()));
        QCOMPARE(e.statement(), QString("select nosuchcolumn from aa_staff"));
    }
    QVERIFY(!q.isOpen());
    q.setText("insert into nosuchtable(a)values(1)");
    QVERIFY_THROWS_EXCEPTION(DbError, q.execSql());
}

// The first guard is left by the exception without commit, so its insert is undone and the count
// is 0. The second guard commits one row.
void DataAccessTest::transactionGuardRollsBack() {
    TestAppDir app;
    DbConnection &conn = ShareDM1->ShareConn;
    try {
        DbTransaction t(conn);
        conn.execute("insert into aa_unit(name,namecode,unitid)values('个','G',1)");
        conn.execute("insert into nosuchtable(a)values(1)");
        t.commit();
        QFAIL("the failing statement did not raise");
    } catch (const DbError &) {
    }
    QVERIFY(!conn.inTransaction());
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("0"));

    {
        DbTransaction t(conn);
        conn.execute("insert into aa_unit(name,namecode,unitid)values('个','G',1)");
        t.commit();
    }
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("1"));
}

// A second guard on a connection already in a transaction must raise, and the outer one must stay
// open. It rolls back when the test ends.
void DataAccessTest::nestedTransactionIsRefused() {
    TestAppDir app;
    DbConnection &conn = ShareDM1->ShareConn;
    DbTransaction outer(conn);
    QVERIFY_THROWS_EXCEPTION(DbError, DbTransaction inner(conn));
    QVERIFY(conn.inTransaction());
}

// The print pipeline reads its data sets before it counts the print; a failed count must not
// take the rows being read with it.
void DataAccessTest::rollbackKeepsOpenResults() {
    // PrintQuery1 sits on the first row while a transaction on the shared connection is rolled
    // back. It must then still step on to u2 and u3, and the update must be undone.
    TestAppDir app;
    for (int i = 1; i <= 3; ++i)
        TestAppDir::exec(QString("insert into aa_unit(name,namecode,unitid)values('u%1','',%1)").arg(i));
    DbQuery &rows = ShareDM1->PrintQuery1;
    rows.setText("select name from aa_unit order by unitid");
    rows.open();
    QCOMPARE(rows.asText("name"), QString("u1"));
    ShareDM1->ShareConn.beginTrans();
    ShareDM1->ShareConn.execute("update aa_unit set namecode='x' where unitid=1");
    ShareDM1->ShareConn.rollbackTrans();
    rows.next();
    QCOMPARE(rows.asText("name"), QString("u2"));
    rows.next();
    QCOMPARE(rows.asText("name"), QString("u3"));
    QCOMPARE(TestAppDir::value("select namecode from aa_unit where unitid=1"), QString());
}

// Why a statement failed, in the words the operator reads after "保存新增失败！".
void DataAccessTest::failureReasons_data() {
    // Each fault selects its own setup in failureReasons; reason is the exact text FailureReason
    // must return.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file")
        << "read-only"
        << "数据库文件是只读的，不能写入（请检查文件的只读属性和所在文件夹的写入权限）。";
    QTest::newRow("disk full") << "full"
                               << "磁盘空间已满，数据库文件无法写入。";
    QTest::newRow("locked by another program")
        << "locked"
        << "数据库文件已被其他程序锁定，请关闭正在使用它的程序后再试。";
    QTest::newRow("damaged file") << "damaged"
                                  << "数据库文件已损坏。";
    QTest::newRow("missing table") << "no table"
                                   << "数据库出错（no such table: nosuchtable）";
}

void DataAccessTest::failureReasons() {
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    TestAppDir app;
    if (app.onServer())
        QSKIP("faults of the database file; the server's are tested with the server engine");
    DbConnection &conn = ShareDM1->ShareConn;
    DbConnection other;
    QString statement = "insert into aa_unit(name,namecode,unitid)values('个','G',1)";
    if (fault == "read-only") {
        // The connection is reopened with Mode=Read, so the insert meets a read-only file.
        conn.setConnectionString(ConnString + ";Mode=Read");
        conn.open();
    } else if (fault == "full") {
        // Capping the page count at the current size makes any write that needs a new page fail.
        // The hex of zeroblob(100000) is 200000 characters, far more than the free room.
        TestAppDir::exec("PRAGMA max_page_count = " + TestAppDir::value("PRAGMA page_count"));
        statement = "insert into aa_remark(name,namecode,remarkid)values(hex(zeroblob(100000)),'',1)";
    } else if (fault == "locked") {
        // The other connection holds an exclusive lock. A zero busy timeout makes the shared
        // connection fail at once instead of waiting.
        other.openFile(app.databasePath(), TestAppDir::password());
        other.executeNative("begin exclusive");
        conn.executeNative("PRAGMA busy_timeout = 0");
    } else if (fault == "damaged") {
        // Enough rows to fill the pages at the end of the file, then those pages spoilt.
        for (int i = 1; i <= 300; ++i)
            TestAppDir::exec(QString("insert into aa_unit(name,namecode,unitid)values('%1','',%2)")
                                 .arg(QString(100, u'x'))
                                 .arg(i));
        // The connection is closed before the bytes are spoilt. 512 bytes, starting 1024 bytes
        // into each of the last ten 4096-byte pages, are overwritten, then the file is reopened.
        conn.close();
        QFile file(app.databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        for (qint64 page = file.size() / 4096 - 10; page < file.size() / 4096; ++page) {
            QVERIFY(file.seek(page * 4096 + 1024));
            file.write(QByteArray(512, '\x5a'));
        }
        file.close();
        conn.openFile(app.databasePath(), TestAppDir::password());
        // A count over every row has to read the spoilt pages.
        statement = "select count(*) from aa_unit where name<>''";
    } else if (fault == "no table") {
        statement = "insert into nosuchtable(a)values(1)";
    }
    try {
        DbQuery query(conn);
        // Statements starting with select are opened, and all others are executed.
        if (statement.startsWith("select"))
            query.open(statement);
        else
            query.execSql(statement);
        QFAIL("the statement ran");
    } catch (const DbError &e) {
        QCOMPARE(FailureReason(e), reason);
    }
}

// A file that takes no changes is refused when the program connects, with the reason.
void DataAccessTest::unwritableFileIsRefusedAtConnect() {
    // Appending Mode=Read makes the file refuse changes. ConnectDatabase must fail with the
    // native-separator path and the read-only reason, separated by CRLF.
    TestAppDir app(false);
    if (app.onServer())
        QSKIP("a file opened read-only; a server has no such mode of opening");
    ConnString += ";Mode=Read";
    try {
        ConnectDatabase();
        QFAIL("the connection opened");
    } catch (const DbError &e) {
        QCOMPARE(
            e.message(),
            "数据库文件无法写入：" + QDir::toNativeSeparators(app.databasePath()) +
                "\r\n原因：数据库文件是只读的，不能写入（请检查文件的只读属性和所在文件夹的写入权限）。");
    }
    // The probe leaves nothing behind in a file that does take changes.
    ConnString = BuildConnString(AppDir);
    // After a normal connect, no object whose name matches the pattern may remain, and no
    // transaction may be open.
    ConnectDatabase();
    QCOMPARE(TestAppDir::value("select count(*) from sqlite_master where name like 'quillo%'"), QString("0"));
    QVERIFY(!ShareDM1->ShareConn.inTransaction());
}

// A full disk makes the engine undo the whole transaction by itself; the statements after it
// must not then be written one by one as if no transaction were open.
void DataAccessTest::transactionTheEngineUndidStaysUndone() {
    // The same page cap as the disk-full row is set, but inside a transaction this time.
    TestAppDir app;
    if (app.onServer())
        QSKIP(
            "the file's page limit fills it; the server's lost transaction is tested with the server engine");
    DbConnection &conn = ShareDM1->ShareConn;
    TestAppDir::exec("PRAGMA max_page_count = " + TestAppDir::value("PRAGMA page_count"));
    try {
        DbTransaction t(conn);
        conn.execute("insert into aa_unit(name,namecode,unitid)values('个','G',1)");
        try {
            conn.execute("insert into aa_remark(name,namecode,remarkid)values(hex(zeroblob(100000)),'',1)");
            QFAIL("the disk did not fill");
        } catch (const DbError &e) {
            QCOMPARE(FailureReason(e), QString("磁盘空间已满，数据库文件无法写入。"));
        }
        // The log row of a save is written this way: its failure is swallowed, the save goes on.
        conn.execute("insert into aa_unit(name,namecode,unitid)values('箱','X',2)");
        t.commit();
        QFAIL("the save went on after the engine undid its transaction");
    } catch (const DbError &e) {
        QCOMPARE(FailureReason(e), QString("磁盘空间已满，数据库文件无法写入。"));
    }
    QVERIFY(!conn.inTransaction());
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("0"));
    // The connection takes the next transaction as usual.
    TestAppDir::exec("PRAGMA max_page_count = 1000000");
    {
        DbTransaction t(conn);
        conn.execute("insert into aa_unit(name,namecode,unitid)values('箱','X',2)");
        t.commit();
    }
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("1"));
}

void DataAccessTest::queryOutlivesItsConnection() {
    // A query kept past its connection (a window's own query when the connection is closed
    // under it) refuses to run, and its end touches nothing of the connection.
    TestAppDir app;
    // The connection is owned here so it can be destroyed while the query still refers to it.
    auto conn = std::make_unique<DbConnection>();
    conn->setConnectionString(ConnString);
    conn->open();
    DbQuery query(*conn);
    query.open(QStringLiteral("select count(*) as n from aa_staff"));
    QCOMPARE(query.asInteger("n"), 1);
    // Once the connection is gone, the query reads as finished, and any new open or execSql
    // raises, so the delete never runs.
    conn.reset();
    QVERIFY(query.eof());
    QVERIFY_THROWS_EXCEPTION(DbError, query.open(QStringLiteral("select count(*) as n from aa_staff")));
    query.setText(QStringLiteral("delete from aa_staff"));
    QVERIFY_THROWS_EXCEPTION(DbError, query.execSql());
}

// A batch of statements (on a server one round trip): each statement sees the ones before
// it, and gives its own rows.
void DataAccessTest::batchGivesEachStatementsRows() {
    // One row is inserted before the transaction, so the batch's select sees one committed row and
    // one row from the batch.
    TestAppDir app;
    DbConnection &conn = ShareDM1->ShareConn;
    conn.execute("insert into aa_unit(name,namecode,unitid)values('个','G',1)");
    DbTransaction t(conn);
    const QList<DbBatchRows> rows =
        conn.runBatch({{"insert into aa_unit(name,namecode,unitid)values('箱','X',2)"},
                       {"select name,unitid from aa_unit order by unitid"},
                       {"select top 1 name from aa_unit where unitid<(select max(unitid) from aa_unit) "
                        "order by unitid desc"},
                       {"select name from aa_unit where unitid=99"}});
    // There is one result per statement. The insert and the select that matches nothing give empty
    // rows, and values come back as text: "1", "2".
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], DbBatchRows());
    QCOMPARE(rows[1], (DbBatchRows{{"个", "1"}, {"箱", "2"}}));
    QCOMPARE(rows[2], (DbBatchRows{{"个"}}));
    QCOMPARE(rows[3], DbBatchRows());
    // runBatch without commit leaves the transaction open for the caller.
    QVERIFY(conn.inTransaction());
    t.commit();
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("2"));
}

// A failing statement undoes every statement of its batch, and only them: the transaction
// goes on, with what came before the batch; failedAt names the statement.
void DataAccessTest::batchFailureUndoesTheWholeBatch_data() {
    QTest::addColumn<bool>("commit");
    QTest::newRow("without the commit") << false;
    QTest::newRow("with the commit") << true;
}

void DataAccessTest::batchFailureUndoesTheWholeBatch() {
    QFETCH(bool, commit);
    TestAppDir app;
    DbConnection &conn = ShareDM1->ShareConn;
    DbTransaction t(conn);
    conn.execute("insert into aa_unit(name,namecode,unitid)values('个','G',1)");
    // -2 is no statement index, so a failedAt left unset cannot pass for index 1.
    int failedAt = -2;
    try {
        conn.runBatch({{"insert into aa_unit(name,namecode,unitid)values('箱','X',2)"},
                       {"insert into nosuchtable(a)values(1)"},
                       {"insert into aa_unit(name,namecode,unitid)values('盒','H',3)"}},
                      commit, &failedAt);
        QFAIL("the failing statement did not raise");
    } catch (const DbError &error) {
        QVERIFY2(error.statement().contains("nosuchtable"), qPrintable(error.statement()));
    }
    // Index 1 is the failing insert. The batch's first insert is undone with it, while the row
    // before the batch and the row after it, 1 and 4, are committed.
    QCOMPARE(failedAt, 1);
    QVERIFY(conn.inTransaction());
    conn.execute("insert into aa_unit(name,namecode,unitid)values('袋','D',4)");
    t.commit();
    QCOMPARE(TestAppDir::rows("select unitid from aa_unit order by unitid"), QString("1;4"));
}

void DataAccessTest::batchCommitsInTheSameGo() {
    TestAppDir app;
    DbConnection &conn = ShareDM1->ShareConn;
    {
        DbTransaction t(conn);
        conn.execute("insert into aa_unit(name,namecode,unitid)values('个','G',1)");
        // commitAfter runs the batch and commits in the same call. Afterwards no transaction is
        // open and workSerial has changed.
        const quint64 serial = conn.workSerial();
        const QList<DbBatchRows> rows =
            t.commitAfter({{"insert into aa_unit(name,namecode,unitid)values('箱','X',2)"},
                           {"select count(*) from aa_unit"}});
        QCOMPARE(rows.value(1), (DbBatchRows{{"2"}}));
        QVERIFY(!conn.inTransaction());
        QVERIFY(conn.workSerial() != serial);
    } // the guard's rollback finds nothing to undo
    QCOMPARE(TestAppDir::value("select count(*) from aa_unit"), QString("2"));
    // Outside a transaction there is nothing to commit.
    QVERIFY_THROWS_EXCEPTION(DbError, conn.runBatch({{"select count(*) from aa_unit"}}, true));
}

// Nothing here opens a window, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(DataAccessTest)
#include "DataAccessTest.moc"
