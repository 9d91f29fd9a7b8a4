/*
 * Creates the program's database either as a password-protected file or inside an empty server
 * database, from one list of table, index and starting-row statements, and checks that an open
 * connection holds the base tables. A file is built under a ".creating" name in one transaction
 * and renamed into place only after the commit and close. A server database is first checked for
 * its letter-case folding and for being empty, then gets the server functions and the same schema
 * in one transaction. CheckProgramTables probes each base table and turns the missing-table error
 * of either engine into a message saying the database is not this program's.
 */
#include "data/DatabaseFile.h"

#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/DbTransaction.h"
#include "data/JetDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Column types: keys are integer primary keys (assigned by the program through xt_tablekey);
// text compares without regard to case as Jet does; dates are ISO text, so that text order
// is date order; yes/no is an integer holding -1 or 0; amounts are doubles.
//
// The columns that the upgrade adds together with a new table (aa_goods.goodstypeid,
// ss_sale.skfsname and the later aa_company columns) are left to it: its repairs add them
// and would fail on a file that had them already.
const char *const schema[] = {
    R"(create table aa_goods (
        goodsid integer primary key,
        tablecode varchar(50) collate nocase,
        name varchar(100) collate nocase,
        namecode varchar(100) collate nocase,
        goodsmodal varchar(100) collate nocase,
        unit_name varchar(50) collate nocase,
        price double default 0,
        barcode varchar(50) collate nocase))",
    R"(create table aa_company (
        companyid integer primary key,
        name varchar(100) collate nocase,
        namecode varchar(100) collate nocase))",
    R"(create table aa_staff (
        staffid integer primary key,
        tablecode varchar(50) collate nocase,
        name varchar(50) collate nocase,
        namecode varchar(50) collate nocase,
        type varchar(100) collate nocase,
        loginpwd varchar(50) collate nocase,
        idlemin integer default 0,
        printpreview integer default 0,
        defaultprint integer default 0))",
    R"(create table aa_unit (
        unitid integer primary key,
        name varchar(50) collate nocase,
        namecode varchar(50) collate nocase))",
    R"(create table aa_remark (
        remarkid integer primary key,
        name varchar(200) collate nocase,
        namecode varchar(200) collate nocase))",
    R"(create table ss_sale (
        saleid integer primary key,
        billdate text,
        billcode varchar(50) collate nocase,
        opname varchar(50) collate nocase,
        companyname varchar(100) collate nocase,
        linkman varchar(50) collate nocase,
        phone varchar(100) collate nocase,
        adr varchar(100) collate nocase,
        zgname varchar(50) collate nocase,
        kjname varchar(50) collate nocase,
        skrname varchar(50) collate nocase,
        remark varchar(200) collate nocase,
        totalamt double default 0,
        cnamt varchar(100) collate nocase,
        printqty integer default 0,
        f1 varchar(50), j1 varchar(50), y1 varchar(50), s1 varchar(50),
        b1 varchar(50), q1 varchar(50), w1 varchar(50), sw1 varchar(50),
        bw1 varchar(50), qw1 varchar(50)))",
    R"(create table ss_saledetail (
        saledetailid integer primary key,
        saleid integer default 0,
        tablecode varchar(50) collate nocase,
        name varchar(100) collate nocase,
        goodsmodal varchar(100) collate nocase,
        unit_name varchar(50) collate nocase,
        qty double default 0,
        price double default 0,
        amt double default 0,
        remark varchar(200) collate nocase,
        f1 varchar(50), j1 varchar(50), y1 varchar(50), s1 varchar(50),
        b1 varchar(50), q1 varchar(50), w1 varchar(50), sw1 varchar(50),
        bw1 varchar(50), qw1 varchar(50)))",
    R"(create table xt_tablekey (
        tablename varchar(50) collate nocase,
        maxkey integer default 0))",
    R"(create table xt_log (
        logid integer primary key,
        opname varchar(50) collate nocase,
        opdate text,
        opcontent varchar(100) collate nocase,
        billcode varchar(50) collate nocase,
        billid integer default 0,
        logflag integer default 0))",
    R"(create table pr_printcfg (
        RecID integer primary key autoincrement,
        stylename varchar(100) collate nocase,
        defaultstyle integer default 0,
        DefaultName varchar(100) collate nocase,
        MydefineName varchar(100) collate nocase,
        PrintFile varchar(200) collate nocase,
        curno integer default 0))",
    R"(create table xt_userinfo (
        userinfoid integer primary key autoincrement,
        username varchar(100) collate nocase,
        linkman varchar(50) collate nocase,
        phone varchar(100) collate nocase,
        fax varchar(100) collate nocase,
        zip varchar(50) collate nocase,
        adr varchar(200) collate nocase,
        remark varchar(2000) collate nocase))",
    R"(create table xt_userloginpwd (
        name varchar(50) collate nocase,
        pwd varchar(50) collate nocase))",

    // Lookups by code, name, barcode and receipt, and the date filters of the lists.
    "create unique index ix_xt_tablekey_tablename on xt_tablekey(tablename)",
    "create index ix_aa_goods_tablecode on aa_goods(tablecode)",
    "create index ix_aa_goods_name on aa_goods(name)",
    "create index ix_aa_goods_barcode on aa_goods(barcode)",
    "create index ix_aa_company_name on aa_company(name)",
    "create index ix_aa_staff_tablecode on aa_staff(tablecode)",
    "create index ix_aa_staff_name on aa_staff(name)",
    "create index ix_aa_unit_name on aa_unit(name)",
    "create index ix_aa_remark_name on aa_remark(name)",
    "create index ix_ss_sale_billdate on ss_sale(billdate)",
    "create index ix_ss_sale_billcode on ss_sale(billcode)",
    "create index ix_ss_saledetail_saleid on ss_saledetail(saleid)",
    "create index ix_xt_log_billid on xt_log(billid)",
    "create index ix_xt_log_opdate on xt_log(opdate)",

    // The rows a new installation needs.
    "insert into xt_userloginpwd(name,pwd) values('','')",
    "insert into aa_staff(staffid,tablecode,name,namecode,type,loginpwd,idlemin,printpreview,defaultprint) "
    "values(1,'001','管理员','GLY','管理员','',0,-1,0)",
    "insert into xt_tablekey(tablename,maxkey) values('aa_staff',1)",
    "insert into xt_userinfo(username,linkman,phone,fax,zip,adr,remark) "
    "values('Quillo收据打印软件用户','','','','','','')",
    "insert into pr_printcfg(stylename,defaultstyle,DefaultName,MydefineName,PrintFile,curno) "
    "values('收据',-1,'收据','收据','ss_sale1.fr3',1)",
};

// The tables no upgrade step creates: every database holds them from its creation on.
const char *const programTables[] = {"aa_goods",  "aa_company",  "aa_staff",      "aa_unit",
                                     "aa_remark", "ss_sale",     "ss_saledetail", "xt_tablekey",
                                     "xt_log",    "pr_printcfg", "xt_userinfo",   "xt_userloginpwd"};

// A database file and the journal the engine keeps beside it.
void removeDatabaseFile(const QString &path) {
    // The journal is removed too, so a file left by a killed run does not have a stale journal
    // applied to a new file of the same name.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

void CreateDatabase(const QString &path, const QString &password) {
    const QFileInfo target(path);
    // Only a 0-byte regular file may stand under the name; a folder, or any file with content, is
    // refused before anything is written.
    if (target.exists() && !(target.isFile() && target.size() == 0))
        throw DbError(QStringLiteral("数据库文件已经存在：%1").arg(QDir::toNativeSeparators(path)));

    const QString building = path + QStringLiteral(".creating");
    removeDatabaseFile(building); // left by a creation that was killed
    DbConnection connection;
    try {
        // The temporary name is opened with the right to create, unlike the target name, which is
        // only ever reached by the rename.
        connection.openFile(building, password, /*create=*/true);
        // All tables, indexes and starting rows commit together; a failure rolls them back and the
        // catch below deletes the half-built file.
        DbTransaction transaction(connection);
        for (const char *statement : schema)
            connection.executeNative(QString::fromUtf8(statement));
        transaction.commit();
        // Closed before the rename so that the file is complete and no connection still holds it.
        connection.close();
        // The 0-byte file has to go first: QFile::rename does not overwrite an existing file.
        if (target.exists())
            removeDatabaseFile(path); // the empty file
        if (!QFile::rename(building, path))
            throw DbError(QStringLiteral("无法创建数据库文件：%1").arg(QDir::toNativeSeparators(path)));
    } catch (...) {
        // Whatever failed, the connection is closed before its file is deleted, and the original
        // error is raised again.
        connection.close();
        removeDatabaseFile(building);
        throw;
    }
}

void CheckServerLetterCase(DbConnection &connection) {
    DbQuery probe(connection);
    // With a C character classification lower() changes only a–z, so these non-ASCII letters come
    // back unchanged; the query also reads the setting and the database name for the message.
    probe.open(QStringLiteral("select lower('ÄΩＡ') as folded, current_setting('lc_ctype') as ctype, "
                              "current_database() as name"));
    const QString folded = probe.asText("folded");
    const QString ctype = probe.asText("ctype");
    const QString name = probe.asText("name");
    probe.close();
    // Any change to the letters means the server folds more than the file does, and the message
    // tells how to create a fitting database.
    if (folded != QStringLiteral("ÄΩＡ"))
        throw DbError(
            QStringLiteral(
                "服务器上的数据库 %1 的字符分类（LC_CTYPE）为 %2，字母大小写的比较与本机数据文件不同。"
                "请在服务器上用 LC_CTYPE 'C' 新建一个空数据库，例如："
                "create database %1 template template0 encoding 'UTF8' "
                "lc_collate 'C' lc_ctype 'C'")
                .arg(name, ctype));
}

void CreateServerDatabase(DbConnection &connection) {
    CheckServerLetterCase(connection);
    // Tables already there belong to another program (or to an earlier creation): the
    // creation never mixes its tables with theirs.
    DbQuery probe(connection);
    // Counts the tables of the current schema only; any count above zero refuses the creation
    // before anything is written.
    probe.open(QStringLiteral("select count(*) as n from information_schema.tables where "
                              "table_schema=current_schema()"));
    if (probe.asInteger("n") > 0)
        throw DbError(QStringLiteral("服务器上的数据库中已有数据表，不能在其中建立本系统的数据库。"
                                     "请在服务器上新建一个空数据库。"));
    probe.close();
    // Functions, tables, indexes and rows commit together, so a failure leaves the server database
    // as empty as it was found.
    DbTransaction transaction(connection);
    // The function definitions are sent as they are written, while the schema statements below go
    // through execute.
    for (const QString &statement : JetDialect::serverFunctionsSql())
        connection.executeNative(statement);
    for (const char *statement : schema)
        connection.execute(QString::fromUtf8(statement));
    transaction.commit();
}

void CheckProgramTables(DbConnection &connection) {
    DbQuery probe(connection);
    // Tables are probed in list order, so the first missing one is the one named in the error.
    for (const char *table : programTables) {
        const QString name = QString::fromLatin1(table);
        try {
            // Reading one row is enough to prove the table exists, whatever it holds.
            probe.open(QStringLiteral("select top 1 * from ") + name);
        } catch (const DbError &error) {
            // 42P01 is the PostgreSQL code for an undefined table; the message names the server,
            // or localhost when the connection string gives no host, with the database and the
            // missing table.
            if (connection.isServer() && error.sqlState() == QLatin1StringView("42P01")) {
                const ConnectionParams params =
                    DbConnection::parseConnectionString(connection.connectionString());
                throw DbError(
                    QStringLiteral("无法连接数据库服务器 %1：数据库 %2 不是本系统的数据库（没有数据表 %3）。")
                        .arg(params.host.isEmpty() ? QStringLiteral("localhost") : params.host,
                             params.dataSource, name),
                    QString(), 0, error.sqlState(), error.engineText());
            }
            // The file engine has no such code, so its exact message text for this table is
            // matched instead.
            if (error.message() == QStringLiteral("no such table: ") + name)
                throw DbError(DbConnection::notOurDatabaseMessage(connection.fileName()));
            // Any other failure, such as a damaged file or a lost connection, raises unchanged.
            throw;
        }
    }
}
