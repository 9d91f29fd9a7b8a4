// The same receipt book on both engines, side by side: a 4-line save, the next receipt number,
// the first screen of "全部业务", the month goods summary and a goods lookup keystroke; and,
// interleaved with the server's saves, a bare libpq program doing the save's statements one by
// one in one transaction, as the server's limit.
//   quillo-bench-server DIR "Provider=PostgreSQL;…" [RUNS]
// DIR holds the book made by `quillo-bench generate DIR N`, the server database the one made by
// `quillo-bench generate --server "Provider=PostgreSQL;…" N`. The file is measured on a copy;
// the saves stay in the server database (RUNS receipts each from the program and the bare run).
#include "BenchDatabase.h"
#include "BenchTimer.h"
#include "CpuTiming.h"

#include "data/BillNumbering.h"
#include "data/DateText.h"
#include "data/DbConnection.h"
#include "data/DbQuery.h"
#include "data/Globals.h"
#include "data/OperationLog.h"
#include "data/Sharedm2.h"
#include "queries/ReportFilter.h"
#include "queries/ReportStatements.h"
#include "receipts/ReceiptSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <libpq-fe.h>

#include <map>
#include <stdexcept>
#include <unistd.h>

namespace {

QTextStream out(stdout);

// The book's own paying parties and goods, so that a save adds no master data.
struct BookSample {
    // At most 64 paying parties and exactly four goods are taken, each in key order, so every run
    // of a book draws the same ones.
    QStringList parties;
    QStringList goodsCodes, goodsNames, units;
    QDate last; // the latest receipt date
};

// Reads through the program's shared query on whichever engine is connected; it throws when there
// is no paying party or there are fewer than four goods, since fourLines needs four.
BookSample sample() {
    BookSample s;
    DbQuery &q = ShareDM1->ShareQuery1;
    q.open(QStringLiteral("select top 64 name from aa_company order by companyid"));
    for (; !q.eof(); q.next())
        s.parties << q.asText("name");
    q.open(QStringLiteral("select top 4 tablecode,name,unit_name from aa_goods order by goodsid"));
    for (; !q.eof(); q.next()) {
        s.goodsCodes << q.asText("tablecode");
        s.goodsNames << q.asText("name");
        s.units << q.asText("unit_name");
    }
    q.open(QStringLiteral("select max(billdate) as d from ss_sale"));
    s.last = q.asDate("d");
    q.close();
    if (s.parties.isEmpty() || s.goodsCodes.size() < 4)
        throw std::runtime_error(
            "the book has no paying parties or goods: make it with quillo-bench generate");
    return s;
}

// The paying party rotates with n: with 64 parties, run 65 takes the second one. Each line is 4 at
// 2.5, an amount of 10, so the four lines add up to the total of 40.
ReceiptDraft fourLines(const BookSample &s, int n) {
    ReceiptDraft d;
    d.billDate = QDate::currentDate();
    d.opName = QStringLiteral("管理员");
    d.companyName = s.parties[n % s.parties.size()];
    d.total = QStringLiteral("40");
    for (int i = 0; i < 4; ++i)
        d.lines.append({s.goodsCodes[i], s.goodsNames[i], QString(), s.units[i], QStringLiteral("4"),
                        QStringLiteral("2.5"), QStringLiteral("10"), QString()});
    return d;
}

// The save's statements as the program sends them to the server, one round trip each, in one
// transaction that commits; without the program's savepoints, cursors and translation.
class BareSave {
public:
    // Builds a libpq conninfo string of key='value' pairs, leaving out empty values and putting a
    // backslash before each single quote. A failed connection throws with libpq's message. The
    // book secret is read once here as hex and is used to hash each log row.
    explicit BareSave(const QString &connString) {
        const ConnectionParams p = DbConnection::parseConnectionString(connString);
        const QStringList keys = {"host", "port", "dbname", "user", "password"};
        const QStringList values = {p.host, p.port, p.dataSource, p.user, p.password};
        QString info;
        for (int i = 0; i < keys.size(); ++i)
            if (!values[i].isEmpty())
                info += keys[i] + QStringLiteral("='") +
                        QString(values[i]).replace(u'\'', QStringLiteral("\\'")) + QStringLiteral("' ");
        m_conn = PQconnectdb(info.toUtf8().constData());
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_conn));
        m_secret = QByteArray::fromHex(value("select secret from xt_booksecret where secretid=1").toLatin1());
    }
    ~BareSave() { PQfinish(m_conn); }
    int backendPid() const { return PQbackendPID(m_conn); }
    BareSave(const BareSave &) = delete;
    BareSave &operator=(const BareSave &) = delete;

    // The statements of SaveNewReceipt for draft d, in its order.
    void save(const ReceiptDraft &d) {
        // The steps follow one fixed order: a config read, the lock, the new code and its
        // duplicate check, two keys, the log row with its chain hash, the party check, the
        // receipt, its lines with a key each, then the goods and unit checks, and the commit.
        exec("begin");
        exec("select * from xt_billconfig where billconfigid=4");
        lock();
        // Only codes whose first character is a digit are taken, since ':' is the character after
        // '9'; the highest one gives the next number.
        const QString last =
            value("select billcode as code from ss_sale where billcode>='0' and billcode<':' "
                  "order by billcode desc nulls last limit 1");
        // The next code is the last one plus one, zero-padded to seven digits: "0000123" gives
        // "0000124". With no numeric code, the empty value reads as 0 and gives "0000001".
        const QString code = QStringLiteral("%1").arg(last.toLongLong() + 1, 7, 10, QLatin1Char('0'));
        value("select count(saleid) as iCnt from ss_sale where billcode='" + code + "' and saleid<>0");
        const qint64 saleId = nextKey("ss_sale");
        const qint64 logId = nextKey("xt_log");
        // The previous log row's chain hash is read only when the secret row holds a value;
        // otherwise the new row is hashed with an empty previous hash.
        const QString previous =
            value("select secret from xt_booksecret where secretid=1").isEmpty()
                ? QString()
                : value(QStringLiteral("select chainhash from xt_log where logid<%1 order "
                                       "by logid desc nulls last limit 1")
                            .arg(logId));
        const LogRowContent row{
            logId, d.opName, DateTimeText(QDateTime::currentDateTime()), LogNewReceipt, code, saleId, 1};
        exec(QStringLiteral(
                 "insert into xt_log(opname,opdate,opcontent,billcode,billid,logflag,logid,chainhash)"
                 "values('%1','%2','%3','%4',%5,1,%6,'%7')")
                 .arg(d.opName, row.opDate, row.opContent, code)
                 .arg(saleId)
                 .arg(logId)
                 .arg(LogRowHash(m_secret, previous, row)));
        value("select count(companyid) as iCnt from aa_company where name='" + d.companyName + "'");
        exec(QStringLiteral(
                 "insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt,cnamt,f1,j1,"
                 "y1,s1,b1,q1,w1,sw1,bw1,qw1)values(%1,'%2','%3','%4','%5',40,'','0','0','0','4','',"
                 "'','','','','')")
                 .arg(saleId)
                 .arg(DateText(d.billDate), code, d.opName, d.companyName));
        // Each line takes its own detail key, so a 4-line draft takes six keys in all.
        for (const ReceiptLine &line : d.lines) {
            const qint64 key = nextKey("ss_saledetail");
            exec(
                QStringLiteral("insert into ss_saledetail(saleid,saledetailid,tablecode,name,goodsmodal,"
                               "unit_name,qty,price,amt,remark,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1)values(%1,%2,"
                               "'%3','%4','','%5',4,2.5,10,'','0','0','0','1','','','','','','')")
                    .arg(saleId)
                    .arg(key)
                    .arg(line.code, line.name, line.unit));
        }
        for (const ReceiptLine &line : d.lines) {
            value("select count(goodsid) as iCnt from aa_goods where tablecode='" + line.code + "'");
            value("select count(unitid) as iCnt from aa_unit where name='" + line.unit + "'");
        }
        exec("commit");
    }

private:
    // Any status other than command-ok or tuples-ok frees the result, rolls the open transaction
    // back and throws, so a failed save leaves nothing behind.
    PGresult *run(const QString &sql) {
        PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQresultErrorMessage(r);
            PQclear(r);
            PQclear(PQexec(m_conn, "rollback"));
            throw std::runtime_error("bare libpq: " + message);
        }
        return r;
    }
    void exec(const QString &sql) { PQclear(run(sql)); }
    // Gives the first column of the first row as text, or a null string when there are no rows.
    QString value(const QString &sql) {
        PGresult *r = run(sql);
        const QString v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }
    // The lock is tied to the transaction and is released at the commit or the rollback; nextKey
    // takes it again before each key.
    void lock() { exec("select pg_advisory_xact_lock(20240517)"); }
    // Reads the table's counter, raises it by one and returns the raised value; a table with no
    // counter row reads as 0, so it returns 1 and the update changes nothing.
    qint64 nextKey(const char *table) {
        lock();
        const qint64 key =
            value(QStringLiteral("select maxkey from xt_tablekey where tablename='%1'").arg(table))
                .toLongLong();
        exec(QStringLiteral("update xt_tablekey set maxkey=maxkey+1 where tablename='%1'").arg(table));
        return key + 1;
    }

    PGconn *m_conn = nullptr;
    QByteArray m_secret;
};

using Figures = std::map<QString, double>;

// CPU time a process has used so far, in ms (the server's backend of a connection), as the
// kernel counts it in clock ticks.
double processCpuMs(int pid) {
    // A pid of zero or less, or one with no readable stat file on this machine, gives 0, so a run
    // without a backend adds nothing.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Splitting starts after the last ')' and the space after it, which skips the command name,
    // itself possibly holding spaces or parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 14th and 15th fields; the 3rd is the first after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 /
           double(sysconf(_SC_CLK_TCK));
}

// Asks the server which backend serves the program's connection, so its CPU can be read from
// /proc.
int backendPid() {
    DbQuery &q = ShareDM1->ShareQuery1;
    q.open(QStringLiteral("select pg_backend_pid() as p"));
    const int pid = static_cast<int>(q.asInteger("p"));
    q.close();
    return pid;
}

// These names key the Figures map and appear as the row labels of the printed table; the CPU
// labels are appended to the two save names.
const QString SaveFigure = QStringLiteral("save a 4-line receipt");
const QString BareFigure = QStringLiteral("  bare libpq save (limit)");
// The CPU a save used in the benchmark's thread, and in the server's backend (the mean).
const QString CpuFigure = QStringLiteral(", client cpu");
const QString ServerCpuFigure = QStringLiteral(", server cpu");

// bare is null for the file run, so only the server run gets the bare figures; the server CPU rows
// come only where a backend pid was found.
Figures measure(const QString &connString, int runs, BareSave *bare) {
    ConnString = connString;
    ConnectDatabase();
    OperatorName = QStringLiteral("管理员");
    const BookSample book = sample();
    BenchTimer next, screen, summary, lookup;
    CpuTiming save, bareSave;
    // The file engine has no backend, and its pid of 0 makes every server CPU reading 0.
    const int programPid = ShareDM1->ShareConn.isServer() ? backendPid() : 0;
    double programServerCpu = 0, bareServerCpu = 0;
    for (int i = 0; i < runs; ++i) {
        // The program's save and the bare one by turns, so that both meet the same load.
        double cpu0 = processCpuMs(programPid);
        save.start();
        SaveNewReceipt(fourLines(book, i));
        save.stop();
        // The backend's CPU is summed over the runs and divided by runs at the end, which gives a
        // mean rather than a median.
        programServerCpu += processCpuMs(programPid) - cpu0;
        if (bare) {
            cpu0 = processCpuMs(bare->backendPid());
            bareSave.start();
            bare->save(fourLines(book, i));
            bareSave.stop();
            bareServerCpu += processCpuMs(bare->backendPid()) - cpu0;
        }
        next.start();
        // The timed queries run right after each pair of saves, so they see the book growing by
        // one or two receipts per run.
        MakeBillCode(Numbering::Receipt);
        next.stop();
        DbQuery &q = ShareDM1->ShareQuery1;
        screen.start();
        q.open(QStringLiteral("select * from ss_sale where 1=1  and saleid>0 order by saleid desc"));
        // Only the first 50 rows are read, as many as one screen shows.
        for (int row = 0; row < 50 && !q.eof(); ++row, q.next())
            q.asText("billcode");
        screen.stop();
        q.close();
        ReportFilterState month;
        // The summary period is the 30 days up to the latest receipt date, the same in every run.
        month.from = book.last.addDays(-30);
        month.to = book.last;
        summary.start();
        q.open(SummaryStatement(SummaryType::Goods, ReportCondition(ReportKind::Summary, month)));
        for (; !q.eof(); q.next())
            q.asText("tablecode");
        summary.stop();
        q.close();
        // The typed text cycles through "10" to "99": run 95 types "15".
        const QString typed = QString::number(10 + i % 90);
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
    DisconnectDatabase();
    Figures f;
    f[SaveFigure] = save.wallMs();
    f[SaveFigure + CpuFigure] = save.cpuMs();
    if (programPid)
        f[SaveFigure + ServerCpuFigure] = programServerCpu / runs;
    if (bare) {
        f[BareFigure] = bareSave.wallMs();
        f[BareFigure + CpuFigure] = bareSave.cpuMs();
        f[BareFigure + ServerCpuFigure] = bareServerCpu / runs;
    }
    // The BenchTimer medians are divided by 1e6 to give milliseconds, the unit the table prints.
    f[QStringLiteral("next receipt number")] = next.median() / 1e6;
    f[QStringLiteral("全部业务 first screen")] = screen.median() / 1e6;
    f[QStringLiteral("month goods summary")] = summary.median() / 1e6;
    f[QStringLiteral("goods lookup keystroke")] = lookup.median() / 1e6;
    return f;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2 || !DbConnection::parseConnectionString(args[1]).server) {
        QTextStream(stderr) << "usage: quillo-bench-server DIR \"Provider=PostgreSQL;…\" [RUNS]\n"
                               "  (books made by quillo-bench generate DIR N and generate --server … N)\n";
        return 2;
    }
    // Without a third argument 31 runs are made on each engine.
    const int runs = args.size() > 2 ? args[2].toInt() : 31;
    try {
        QTemporaryDir copy;
        // The file is measured on a copy in a temporary directory that is removed at the end, and
        // the file run uses ConnString as it stands after the copy.
        if (!UseCopyOfBenchDatabase(args[0], copy.path()))
            return 1;
        const Figures file = measure(ConnString, runs, nullptr);
        // The bare connection is opened only after the file run, and it stays open for the whole
        // server run.
        BareSave bare(args[1]);
        const Figures server = measure(args[1], runs, &bare);
        out << "medians of " << runs << " runs in ms (load " << LoadAverage() << "):\n";
        // A figure one engine lacks, such as the bare save on the file, shows as an empty cell.
        const auto cell = [](const Figures &f, const QString &what) {
            const auto it = f.find(what);
            return it == f.end() ? QString() : QString::number(it->second, 'f', 2);
        };
        // The label column is 36 characters wide and left-aligned; the two figure columns are 10
        // wide and right-aligned.
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(QString(), -36)
                   .arg(QStringLiteral("file"), 10)
                   .arg(QStringLiteral("server"), 10);
        const QStringList order = {SaveFigure,
                                   SaveFigure + CpuFigure,
                                   SaveFigure + ServerCpuFigure,
                                   BareFigure,
                                   BareFigure + CpuFigure,
                                   BareFigure + ServerCpuFigure,
                                   QStringLiteral("next receipt number"),
                                   QStringLiteral("全部业务 first screen"),
                                   QStringLiteral("month goods summary"),
                                   QStringLiteral("goods lookup keystroke")};
        for (const QString &what : order)
            out << QStringLiteral("%1 %2 %3\n")
                       .arg(what, -36)
                       .arg(cell(file, what), 10)
                       .arg(cell(server, what), 10);
        // Both of these figures exist in the server run because it is given the bare connection;
        // the ratio compares wall-time medians only.
        out << QStringLiteral("server save ÷ bare libpq save: %1 (wall)\n")
                   .arg(server.at(SaveFigure) / server.at(BareFigure), 0, 'f', 2);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "quillo-bench-server: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
