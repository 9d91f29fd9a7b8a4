// Maintenance benchmark: "备份数据库", "压缩数据库" and the daily backup at the end of the
// program, run as the commands run them (wait banner shown) on a copy of a large database,
// each in turn with the bare limit: the system's cp of the same file and a sync of the copy.
#include "BenchDatabase.h"

#include "app/DatabaseCommands.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "ui/UiServices.h"
#include "ui/Xt_myhint.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {
QTextStream out(stdout);

// The user of the benchmark: answers the backup's file dialog, prints every message.
class BenchUiServices : public UiServices {
public:
    QString backupTarget;
    QStringList messages;

    void message(Kind, const QString &, const QString &text) override { messages.append(text); }
    Answer question(Kind, const QString &, const QString &) override { return Answer::Yes; }
    bool input(const QString &, const QString &, QString &) override { return false; }
    QString fileName(Kind, const QString &, const QString &, const QString &) override {
        return backupTarget;
    }
    bool launch(Kind, const QString &, const QStringList &) override { return false; }
    void terminateProcess(int) override {}
};

struct Sample {
    double wallMs;
    double cpuMs;
};

// The samples of one case, taken round by round between those of the other cases.
struct Case {
    QString what;
    double limitMs;
    std::function<void()> run;
    QList<Sample> samples;
    QStringList said;
};

Sample median(QList<Sample> samples) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample &a, const Sample &b) { return a.wallMs < b.wallMs; });
    return samples[samples.size() / 2];
}

// Runs the cases in turn, rounds times, so that the load of the machine falls on all of them
// alike; prints each one's median and its ratio to the first case's.
void runInterleaved(QList<Case> &cases, int rounds, BenchUiServices &ui) {
    for (int i = 0; i < rounds; ++i)
        for (Case &c : cases) {
            ui.messages.clear();
            QElapsedTimer wall;
            const std::clock_t cpu = std::clock();
            wall.start();
            c.run();
            c.samples.append({wall.nsecsElapsed() / 1e6, (std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC});
            c.said = ui.messages;
        }
    const double bare = median(cases.first().samples).wallMs;
    for (const Case &c : cases) {
        const Sample m = median(c.samples);
        out << c.what << ": " << QString::number(m.wallMs, 'f', 0) << " ms wall, "
            << QString::number(m.cpuMs, 'f', 0) << " ms CPU (median of " << rounds;
        if (c.limitMs > 0)
            out << "; limit " << c.limitMs << " ms";
        out << "; " << QString::number(m.wallMs / bare, 'f', 2) << "x the first)";
        if (!c.said.isEmpty())
            out << "; said: "
                << c.said.join(QStringLiteral(" / ")).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        out << '\n';
    }
    out.flush();
}

// The bare limit of a backup: the system's cp of the database file and an fsync of the copy.
void copyAndSync(const QString &from, const QString &to) {
    QFile::remove(to);
    if (QProcess::execute(QStringLiteral("cp"), {from, to}) != 0 ||
        QProcess::execute(QStringLiteral("sync"), {to}) != 0)
        qFatal("cp or sync of %s failed", qPrintable(from));
}
} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        QTextStream(stderr) << "usage: quillo-bench-maintenance DIR [ROUNDS] (DIR holds " << DatabaseFileName
                            << ", e.g. one made by quillo-bench generate)\n";
        return 2;
    }
    const int rounds = args.size() > 1 ? qMax(1, args[1].toInt()) : 3;
    const QString source = QDir(args[0]).filePath(DatabaseFileName);
    QTemporaryDir copy;
    if (!UseCopyOfBenchDatabase(args[0], copy.path()))
        return 1;
    BenchUiServices ui;
    UiServices::install(&ui);
    ConnectDatabase();
    TForm_XT_MyHint banner;
    Form_XT_MyHint = &banner;
    out << "database: " << QFileInfo(source).size() / (1024 * 1024) << " MB (a copy of " << source << ")\n";

    ui.backupTarget = QDir(copy.path()).filePath(QStringLiteral("手工备份_data.bak"));
    const QString database = QDir(copy.path()).filePath(DatabaseFileName);
    const QString bareCopy = QDir(copy.path()).filePath(QStringLiteral("bare.copy"));
    const Case bare{QStringLiteral("cp + sync of the file (bare limit)"),
                    0,
                    [&] { copyAndSync(database, bareCopy); },
                    {},
                    {}};
    QList<Case> backups = {
        bare,
        {QStringLiteral("备份数据库 (file copy in a transaction + hash read back + open)"),
         3000,
         [] { BackupDatabaseCommand(); },
         {},
         {}},
        {QStringLiteral("exit backup into 自动备份数据 (the same)"), 1000, [] { WriteExitBackup(); }, {}, {}},
    };
    runInterleaved(backups, rounds, ui);
    QList<Case> compactions = {
        bare,
        {QStringLiteral("压缩数据库 (export + quick check + swap + reconnect)"),
         3000,
         [] { CompactDatabaseCommand(); },
         {},
         {}},
    };
    runInterleaved(compactions, rounds, ui);
    QFile::remove(bareCopy);
    out << "database after compaction: "
        << QFileInfo(QDir(copy.path()).filePath(DatabaseFileName)).size() / (1024 * 1024) << " MB\n";
    Form_XT_MyHint = nullptr;
    DisconnectDatabase();
    UiServices::install(nullptr);
    return 0;
}
