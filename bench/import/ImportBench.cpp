// Import benchmark: 10,000 goods rows read from an .xls and from an .xlsx workbook and
// imported into a fresh database in the steps the wizard runs (100 ms each), with the wall
// time, this thread's CPU time, the longest step and the load average of the machine.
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

namespace {
QTextStream out(stdout);

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// A fresh application directory with a database brought up to date.
void freshDatabase(const QString &dir) {
    AppDir = dir;
    ConnString = BuildConnString(AppDir);
    const QString path = QDir(dir).filePath(DatabaseFileName);
    QFile::remove(path);
    CreateDatabase(path, DbConnection::parseConnectionString(ConnString).password);
    ConnectDatabase();
    UpgradeSchema();
}

bool run(const QString &workbook, double limitMs) {
    QTemporaryDir dir;
    freshDatabase(dir.path());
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
    const bool ok =
        import.successLines().size() == 10000 && import.errorLines().isEmpty() && totalMs < limitMs;
    out << QFileInfo(workbook).fileName() << ": " << import.successLines().size() << " rows imported, "
        << import.errorLines().size() << " failed; total " << QString::number(totalMs, 'f', 0) << " ms wall, "
        << QString::number(totalCpu, 'f', 0) << " ms thread CPU (reading " << QString::number(readMs, 'f', 0)
        << " ms wall, " << QString::number(readCpu, 'f', 0) << " ms CPU); " << steps << " steps, longest "
        << QString::number(longestStep, 'f', 0) << " ms; load average " << load << "; limit "
        << QString::number(limitMs, 'f', 0) << " ms: " << (ok ? "ok" : "FAILED") << Qt::endl;
    return ok;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    bool ok = true;
    for (const char *name : {"goods10000.xls", "goods10000.xlsx"})
        ok = run(QStringLiteral(IMPORT_BENCH_DATA "/") + QString::fromLatin1(name), 2000) && ok;
    return ok ? 0 : 1;
}
