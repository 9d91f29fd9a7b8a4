// The same receipt book on both engines, side by side: generation through the program's own
// statements, then a 4-line save, the next receipt number, the first screen of "全部业务", the
// month goods summary and a goods lookup keystroke; and a bare libpq program doing the save's
// statements in one transaction, as the server's limit.
//   quillo-bench-server "Provider=PostgreSQL;…;Initial Catalog=EMPTY_DATABASE" [RECEIPTS]
#include "BenchTimer.h"

#include "data/BillNumbering.h"
#include "data/DatabaseFile.h"
#include "data/DbConnection.h"
#include "data/DbQuery.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "queries/ReportFilter.h"
#include "queries/ReportStatements.h"
#include "receipts/ReceiptSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <libpq-fe.h>

#include <functional>
#include <map>

namespace {

QTextStream out(stdout);

constexpr int Goods = 20000;
constexpr int Parties = 5000;

// Rows in statements of many rows each, inside transactions of a thousand receipts.
void fill(int receipts) {
    DbConnection &conn = ShareDM1->ShareConn;
    const auto batch = [&](const QString &head, int from, int to, const std::function<QString(int)> &row) {
        QStringList rows;
        for (int i = from; i < to; ++i)
            rows << row(i);
        conn.execute(head + rows.join(u','));
    };
    {
        DbTransaction t(conn);
        for (int g = 0; g < Goods; g += 1000)
            batch(QStringLiteral(
                      "insert into aa_goods(goodsid,tablecode,name,namecode,unit_name,price) values"),
                  g, g + 1000, [](int i) {
                      return QStringLiteral("(%1,'G%2','商品%1','SP%1','个',%3)")
                          .arg(i + 1)
                          .arg(i + 1, 5, 10, QLatin1Char('0'))
                          .arg(1 + i % 97 * 0.25);
                  });
        for (int p = 0; p < Parties; p += 1000)
            batch(QStringLiteral("insert into aa_company(companyid,tablecode,name,namecode) values"), p,
                  p + 1000, [](int i) {
                      return QStringLiteral("(%1,'DW-%2','单位%1','DW%1')")
                          .arg(i + 1)
                          .arg(i + 1, 5, 10, QLatin1Char('0'));
                  });
        t.commit();
    }
    const QDate first = QDate::currentDate().addDays(-receipts / 100);
    for (int r = 0; r < receipts; r += 1000) {
        DbTransaction t(conn);
        const int to = std::min(receipts, r + 1000);
        batch(QStringLiteral(
                  "insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt) values"),
              r, to, [&](int i) {
                  return QStringLiteral("(%1,'%2','SK%3','管理员','单位%4',%5)")
                      .arg(i + 1)
                      .arg(first.addDays(i / 100).toString(Qt::ISODate))
                      .arg(i + 1, 8, 10, QLatin1Char('0'))
                      .arg(i % Parties + 1)
                      .arg(10.5 * (i % 7 + 1));
              });
        batch(QStringLiteral(
                  "insert into ss_saledetail(saledetailid,saleid,tablecode,name,unit_name,qty,price,amt) "
                  "values"),
              r * 4, to * 4, [](int i) {
                  const int goods = (i * 7919) % Goods + 1;
                  return QStringLiteral("(%1,%2,'G%3','商品%4','个',%5,2.5,%6)")
                      .arg(i + 1)
                      .arg(i / 4 + 1)
                      .arg(goods, 5, 10, QLatin1Char('0'))
                      .arg(goods)
                      .arg(i % 5 + 1)
                      .arg(2.5 * (i % 5 + 1));
              });
        t.commit();
    }
    // The keys the program hands out next.
    conn.execute(QStringLiteral("delete from xt_tablekey where tablename in "
                                "('ss_sale','ss_saledetail','aa_goods','aa_company')"));
    conn.execute(
        QStringLiteral("insert into xt_tablekey(tablename,maxkey) values('ss_sale',%1),('ss_saledetail',%2),"
                       "('aa_goods',%3),('aa_company',%4)")
            .arg(receipts)
            .arg(receipts * 4)
            .arg(Goods)
            .arg(Parties));
    if (conn.isServer())
        conn.executeNative(QStringLiteral("analyze"));
}

ReceiptDraft fourLines(int n) {
    ReceiptDraft d;
    d.billDate = QDate::currentDate();
    d.opName = QStringLiteral("管理员");
    d.companyName = QStringLiteral("单位%1").arg(n % Parties + 1);
    d.total = QStringLiteral("40");
    for (int i = 0; i < 4; ++i)
        d.lines.append({QStringLiteral("G%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                        QStringLiteral("商品%1").arg(i + 1), QString(), QStringLiteral("个"),
                        QStringLiteral("4"), QStringLiteral("2.5"), QStringLiteral("10"), QString()});
    return d;
}

using Figures = std::map<QString, double>;

double ms(const BenchTimer &t) {
    return t.median() / 1e6;
}

Figures measure(const QString &connString, int receipts, bool create) {
    ConnString = connString;
    if (create) {
        DbConnection creation;
        creation.setConnectionString(connString);
        creation.open();
        CreateServerDatabase(creation);
    }
    ConnectDatabase();
    UpgradeSchema();
    OperatorName = QStringLiteral("管理员");
    QElapsedTimer filling;
    filling.start();
    fill(receipts);
    Figures f;
    f[QStringLiteral("generate (s)")] = filling.elapsed() / 1000.0;

    BenchTimer save, next, screen, summary, lookup;
    for (int i = 0; i < 31; ++i) {
        save.start();
        SaveNewReceipt(fourLines(i));
        save.stop();
        next.start();
        MakeBillCode(Numbering::Receipt);
        next.stop();
        DbQuery &q = ShareDM1->ShareQuery1;
        screen.start();
        q.open(QStringLiteral("select * from ss_sale where 1=1  and saleid>0 order by saleid desc"));
        for (int row = 0; row < 50 && !q.eof(); ++row, q.next())
            q.asText("billcode");
        screen.stop();
        q.close();
        ReportFilterState month;
        month.from = QDate::currentDate().addDays(-30);
        month.to = QDate::currentDate();
        summary.start();
        q.open(SummaryStatement(SummaryType::Goods, ReportCondition(ReportKind::Summary, month)));
        for (; !q.eof(); q.next())
            q.asText("tablecode");
        summary.stop();
        q.close();
        const QString typed = QStringLiteral("G0%1").arg(i % 10);
        lookup.start();
        q.open(
            QStringLiteral("select top 10 * from aa_goods where tablecode like '%1%' or name like '%1%' or "
                           "namecode like '%1%' order by tablecode")
                .arg(typed));
        for (; !q.eof(); q.next())
            q.asText("name");
        lookup.stop();
        q.close();
    }
    f[QStringLiteral("save a 4-line receipt")] = ms(save);
    f[QStringLiteral("next receipt number")] = ms(next);
    f[QStringLiteral("全部业务 first screen")] = ms(screen);
    f[QStringLiteral("month goods summary")] = ms(summary);
    f[QStringLiteral("goods lookup keystroke")] = ms(lookup);
    DisconnectDatabase();
    return f;
}

// The save's statements (key, log row, receipt, four lines) in one transaction, nothing else.
double bareLibpq(const QString &connString, int receipts) {
    const ConnectionParams p = DbConnection::parseConnectionString(connString);
    const QString info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                             .arg(p.host, p.port.isEmpty() ? QStringLiteral("5432") : p.port, p.dataSource,
                                  p.user, p.password);
    PGconn *conn = PQconnectdb(info.toUtf8().constData());
    BenchTimer save;
    for (int i = 0; i < 31; ++i) {
        const int id = receipts + 1000 + i;
        QString sql =
            QStringLiteral("begin;update xt_tablekey set maxkey=maxkey+1 where tablename='ss_sale';"
                           "insert into xt_log(logid,opname,opdate,opcontent,billcode,billid,logflag) "
                           "values(%1,'管理员','2026-01-01 00:00:00','【新增】单据','B%1',%1,0);"
                           "insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt) "
                           "values(%1,'2026-01-01','B%1','管理员','单位1',40);")
                .arg(id + 1000000);
        for (int l = 0; l < 4; ++l)
            sql += QStringLiteral(
                       "insert into ss_saledetail(saledetailid,saleid,tablecode,name,unit_name,qty,price,amt)"
                       " values(%1,%2,'G00001','商品1','个',4,2.5,10);")
                       .arg((id + 1000000) * 4 + l)
                       .arg(id + 1000000);
        sql += QStringLiteral("commit");
        save.start();
        PQclear(PQexec(conn, sql.toUtf8().constData()));
        save.stop();
    }
    PQfinish(conn);
    return ms(save);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || !DbConnection::parseConnectionString(args[0]).server) {
        QTextStream(stderr) << "usage: quillo-bench-server \"Provider=PostgreSQL;…\" [RECEIPTS]\n";
        return 2;
    }
    const int receipts = args.size() > 1 ? args[1].toInt() : 100000;
    try {
        QTemporaryDir dir;
        AppDir = dir.path();
        CreateDatabase(QDir(AppDir).filePath(DatabaseFileName),
                       DbConnection::parseConnectionString(BuildConnString(AppDir)).password);
        const Figures file = measure(BuildConnString(AppDir), receipts, false);
        const Figures server = measure(args[0], receipts, true);
        const double bare = bareLibpq(args[0], receipts);
        out << "medians of 31 runs, " << receipts << " receipts:\n";
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(QString(), -26)
                   .arg(QStringLiteral("file"), 10)
                   .arg(QStringLiteral("server"), 10);
        for (const auto &[what, value] : file)
            out << QStringLiteral("%1 %2 %3\n")
                       .arg(what, -26)
                       .arg(value, 10, 'f', 2)
                       .arg(server.at(what), 10, 'f', 2);
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(QStringLiteral("bare libpq save (limit)"), -26)
                   .arg(QString(), 10)
                   .arg(bare, 10, 'f', 2);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "quillo-bench-server: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
