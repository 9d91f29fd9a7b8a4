// Import benchmark: 10,000 goods rows read from an .xls and from an .xlsx workbook and
// imported into a fresh database in the steps the wizard runs (100 ms each), with the wall
// time, this thread's CPU time, the longest step and the load average of the machine.
//   quillo-bench-import [--server "Provider=PostgreSQL;…"]
// With --server the fresh book is the database quillo_bench_import beside the one named
// (dropped again at the end), and the file's time limit does not apply.
#include "BenchDatabase.h"
#include "CpuTiming.h"
#include "data/DatabaseFile.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "import/GoodsImport.h"
#include "import/SpreadsheetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>
#include <exception>

namespace {
QTextStream out(stdout);

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

const QString ServerBook = QStringLiteral("quillo_bench_import");

// A fresh application directory with a database brought up to date; on the server named by
// adminConn when that is not empty.
void freshDatabase(const QString &dir, const QString &adminConn) {
    AppDir = dir;
    if (adminConn.isEmpty()) {
        ConnString = BuildConnString(AppDir);
        const QString path = QDir(dir).filePath(DatabaseFileName);
        QFile::remove(path);
        CreateDatabase(path, DbConnection::parseConnectionString(ConnString).password);
    } else {
        ConnString = CreateServerBenchBook(adminConn, ServerBook);
    }
    ConnectDatabase();
    UpgradeSchema();
}

bool run(const QString &workbook, double limitMs, const QString &adminConn) {
    QTemporaryDir dir;
    freshDatabase(dir.path(), adminConn);
    const QString load = LoadAverage();
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = threadCpuMs();
    const auto reader = SpreadsheetReader::open(workbook);
    const SheetTable sheet = reader->readSheet(reader->sheetNames().first());
    const double readMs = wall.nsecsElapsed() / 1e6;
    const double readCpu = threadCpuMs() - cpu0;
    GoodsImport import(sheet, AutoMatchFields(ImportCategory::byNumber(0)->fields, sheet.columns));
    double longestStep = 0;
    int steps = 0;
    while (!import.atEnd()) {
        QElapsedTimer step;
        step.start();
        import.step(100);
        longestStep = qMax(longestStep, step.nsecsElapsed() / 1e6);
        ++steps;
    }
    const double totalMs = wall.nsecsElapsed() / 1e6;
    const double totalCpu = threadCpuMs() - cpu0;
    DisconnectDatabase();
    if (!adminConn.isEmpty())
        DropServerBenchBook(adminConn, ServerBook);
    const bool ok = import.successLines().size() == 10000 && import.errorLines().isEmpty() &&
                    (limitMs <= 0 || totalMs < limitMs);
    out << QFileInfo(workbook).fileName() << ": " << import.successLines().size() << " rows imported, "
        << import.errorLines().size() << " failed; total " << QString::number(totalMs, 'f', 0) << " ms wall, "
        << QString::number(totalCpu, 'f', 0) << " ms thread CPU (reading " << QString::number(readMs, 'f', 0)
        << " ms wall, " << QString::number(readCpu, 'f', 0) << " ms CPU); " << steps << " steps, longest "
        << QString::number(longestStep, 'f', 0) << " ms; load average " << load;
    if (limitMs > 0)
        out << "; limit " << QString::number(limitMs, 'f', 0) << " ms";
    out << (adminConn.isEmpty() ? "" : " (server)") << ": " << (ok ? "ok" : "FAILED") << Qt::endl;
    return ok;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString adminConn;
    if (args.size() == 2 && args[0] == QStringLiteral("--server") &&
        DbConnection::parseConnectionString(args[1]).server) {
        adminConn = args[1];
    } else if (!args.isEmpty()) {
        out << "usage: quillo-bench-import [--server \"Provider=PostgreSQL;…\"]" << Qt::endl;
        return 2;
    }
    bool ok = true;
    for (const char *name : {"goods10000.xls", "goods10000.xlsx"}) {
        try {
            ok = run(QStringLiteral(IMPORT_BENCH_DATA "/") + QString::fromLatin1(name),
                     adminConn.isEmpty() ? 2000 : 0, adminConn) &&
                 ok;
        } catch (const std::exception &error) {
            out << name << ": failed: " << error.what() << Qt::endl;
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
