// Keys taken in one transaction on a server: N keys through NextKey, alone and each with the
// insert of a row as a batch command writes it, then the commit; for each N the median of RUNS
// runs, with the time per key, so that the curve shows whether the cost grows with N.
//   quillo-bench-keys "Provider=PostgreSQL;…" [RUNS] [N …]
// The connection string names a server database beside which this program creates the book
// quillo_bench_keys (dropped again at the end). Default: 3 runs of 1,000, 5,000 and 20,000.
#include "BenchDatabase.h"
#include "CpuTiming.h"

#include "data/DbConnection.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

namespace {

QTextStream out(stdout);

const QString BenchBook = QStringLiteral("quillo_bench_keys");

// One transaction taking n keys of a counter of its own (and, with rows, inserting one remark
// row per key), committed.
void takeKeys(int n, const QString &counter, bool rows) {
    DbTransaction transaction(ShareDM1->ShareConn);
    for (int i = 0; i < n; ++i) {
        const int key = NextKey(counter);
        if (rows)
            ShareDM1->ShareUpdate1.execSql(
                QStringLiteral("insert into aa_remark(remarkid,name,namecode)values(") +
                QString::number(key) + QStringLiteral(",'批量") + QString::number(key) +
                QStringLiteral("','PL')"));
    }
    transaction.commit();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || !DbConnection::parseConnectionString(args[0]).server) {
        out << "usage: quillo-bench-keys \"Provider=PostgreSQL;…\" [RUNS] [N …]\n";
        return 2;
    }
    const QString adminConn = args[0];
    const int runs = args.size() > 1 ? qMax(1, args[1].toInt()) : 3;
    QList<int> sizes;
    for (qsizetype i = 2; i < args.size(); ++i)
        sizes << args[i].toInt();
    if (sizes.isEmpty())
        sizes = {1000, 5000, 20000};
    try {
        ConnString = CreateServerBenchBook(adminConn, BenchBook);
        ConnectDatabase();
        out << "keys in one transaction on the server, median of " << runs << " runs; load average "
            << LoadAverage() << '\n';
        int counterNo = 0;
        for (const bool rows : {false, true}) {
            for (const int n : std::as_const(sizes)) {
                CpuTiming timing;
                for (int run = 0; run < runs; ++run) {
                    // A fresh counter each run; the rows go again between runs.
                    const QString counter = QStringLiteral("bench_%1").arg(++counterNo);
                    timing.start();
                    takeKeys(n, counter, rows);
                    timing.stop();
                    if (rows)
                        ShareDM1->ShareConn.execute(QStringLiteral("delete from aa_remark"));
                }
                out << (rows ? "keys with a row each" : "keys alone") << ", N=" << n << ": wall "
                    << QString::number(timing.wallMs(), 'f', 0) << " ms, client cpu "
                    << QString::number(timing.cpuMs(), 'f', 0) << " ms, "
                    << QString::number(timing.wallMs() * 1000 / n, 'f', 1) << " µs a key\n";
                out.flush();
            }
        }
        DisconnectDatabase();
        DropServerBenchBook(adminConn, BenchBook);
    } catch (const std::exception &error) {
        out << "failed: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
