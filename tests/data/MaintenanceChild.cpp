// A child process for the crash tests: runs a compaction or a restore on database files and,
// at the step named on its command line, says so and waits to be killed. With a size limit
// every file it writes stops growing there, as on a full disk.
#include "data/DatabaseBackup.h"
#include "data/DatabaseSwap.h"
#include "data/DbConnection.h"
#include "data/DbError.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {
int stopAt = 0;

void stopHere(int step) {
    if (step != stopAt)
        return;
    std::printf("STOP %d\n", step);
    std::fflush(stdout);
    for (;;)
        pause();
}
} // namespace

// Saves receipts one by one every 10 ms through the program's kind of connection (from a
// connection string), saying "SAVED n" after each commit. With "hold" the connection stays
// open throughout; with "reopen" it is opened for each save, and a refused open is retried.
// The receipts get the keys first-id + 1, first-id + 2, ...
int saveReceipts(const QString &connString, int count, bool hold, int base) {
    DbConnection connection;
    connection.setConnectionString(connString);
    if (hold)
        connection.open();
    std::printf("READY\n");
    std::fflush(stdout);
    for (int i = 1; i <= count; ++i) {
        for (;;) {
            try {
                if (!hold)
                    connection.open();
                connection.execute(
                    QStringLiteral("insert into ss_sale(saleid,billcode,companyname,totalamt,billdate) "
                                   "values(%1,'R%1','赛跑',1,'2014-02-20')")
                        .arg(base + i));
                if (!hold)
                    connection.close();
                break;
            } catch (const DbError &) {
                // Refused while the file is being replaced: try again shortly.
                connection.close();
                usleep(5000);
                if (hold)
                    connection.open();
            }
        }
        std::printf("SAVED %d\n", i);
        std::fflush(stdout);
        usleep(10000);
    }
    return 0;
}

int main(int argc, char *argv[]) {
    if (argc == 6 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("save"))
        return saveReceipts(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                            QString::fromLocal8Bit(argv[4]) == QStringLiteral("hold"), std::atoi(argv[5]));
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s compact|restore|backup database password step [chosen] [size-limit]\n"
                     "       %s save connection-string count hold|reopen first-id\n",
                     argv[0], argv[0]);
        return 2;
    }
    const QString op = QString::fromLocal8Bit(argv[1]);
    const QString database = QString::fromLocal8Bit(argv[2]);
    const QString password = QString::fromLocal8Bit(argv[3]);
    stopAt = std::atoi(argv[4]);
    const QString chosen = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    if (argc > 6) {
        const rlim_t limit = std::strtoull(argv[6], nullptr, 10);
        const rlimit sizeLimit{limit, limit};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &sizeLimit);
    }
    SetMaintenanceHook(stopHere);
    try {
        if (op == QStringLiteral("compact")) {
            CompactDatabaseFile(database, password);
        } else if (op == QStringLiteral("backup")) {
            DbConnection source;
            source.openFile(database, password);
            BackupDatabase(source, chosen, password);
        } else {
            const QString copy = PrepareRestore(chosen, database, password);
            SwapInDatabase(copy, database, password);
        }
    } catch (const DbError &error) {
        std::printf("FAILED %s\n", error.message().toUtf8().constData());
        return 1;
    }
    std::printf("DONE\n");
    return 0;
}
