/*
 * Runs the reader program as a child process for each request and decodes its answer; serve() is
 * the child's own side. The parent passes the file path, or the path and a sheet name, and limits
 * the child's address space and CPU time and allows it no core file. It collects the child's
 * standard output until the child ends or the wall-clock deadline passes, and turns every kind of
 * failure into a SpreadsheetError. An answer is a QDataStream record that starts with one Answer
 * byte, so both sides must write and read the same fields in the same order.
 */
#include "import/SheetReaderProcess.h"

#include "import/SpreadsheetError.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

namespace {
// The first byte of the child's answer.
enum Answer : quint8 { Names = 1, Sheet = 2, Damaged = 3, TooLarge = 4 };

// Process-wide settings read by every later run(); tests change them through setLimits and
// setProgram.
SheetReaderProcess::Limits currentLimits;
QString programOverride;

QString failedText(const QString &why) {
    return QStringLiteral("读取文件的程序%1，您要导入的文件可能已损坏或太大，请重新选择！").arg(why);
}

[[noreturn]] void readerFailed(const QString &why, const QString &detail) {
    throw SpreadsheetError(detail, SpreadsheetError::Kind::ReaderFailed, failedText(why));
}
} // namespace

SheetReaderProcess::Limits SheetReaderProcess::limits() {
    return currentLimits;
}

void SheetReaderProcess::setLimits(const Limits &limits) {
    currentLimits = limits;
}

void SheetReaderProcess::setProgram(const QString &program) {
    programOverride = program;
}

QString SheetReaderProcess::program() {
    if (!programOverride.isEmpty())
        return programOverride;
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-sheet-reader");
    if (QFileInfo(beside).isExecutable())
        return beside;
    // Tests and benchmarks run from the build tree, away from the staged program folder.
    return QStringLiteral(QUILLO_BUILT_SHEET_READER);
}

SheetReaderProcess::SheetReaderProcess(const QString &path)
    : m_path(path) {
    // The names are read once here, so sheetNames() starts no child.
    QByteArray answer = run({path});
    QDataStream in(&answer, QIODevice::ReadOnly);
    quint8 kind = 0;
    in >> kind >> m_sheetNames;
    // A stream that ran short, or an answer of another kind, is reported as a reader failure;
    // Damaged and TooLarge answers have already been thrown in run().
    if (in.status() != QDataStream::Ok || kind != Names)
        readerFailed(QStringLiteral("送回的数据不完整"), QStringLiteral("bad answer to the names"));
}

SheetTable SheetReaderProcess::readSheet(const QString &name) {
    QByteArray answer = run({m_path, name});
    QDataStream in(&answer, QIODevice::ReadOnly);
    quint8 kind = 0;
    SheetTable table;
    in >> kind >> table.columns >> table.rows;
    if (in.status() != QDataStream::Ok || kind != Sheet)
        readerFailed(QStringLiteral("送回的数据不完整"), QStringLiteral("bad answer to the sheet"));
    return table;
}

QByteArray SheetReaderProcess::run(const QStringList &arguments) const {
    // Copied first so the child modifier captures plain values and reads no shared state after the
    // fork.
    const Limits limits = currentLimits;
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.setChildProcessModifier([limits] {
        // In the child between fork and exec: only async-signal-safe calls.
        const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
        setrlimit(RLIMIT_AS, &memory);
        // Passing the soft CPU limit sends SIGXCPU; the hard limit one second higher makes the
        // kernel end the child should that signal not do so.
        const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
    });
    child.start(program(), arguments, QIODevice::ReadOnly);
    if (!child.waitForStarted(10000))
        readerFailed(QStringLiteral("无法启动（%1）").arg(program()), child.errorString());
    QByteArray answer;
    QDeadlineTimer deadline(qint64(limits.wallSeconds) * 1000);
    // Output is drained while the child runs, so a large answer cannot fill the pipe and stall the
    // child; each wait lasts at most one second, so the deadline is checked often.
    while (child.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        child.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        answer += child.readAllStandardOutput();
    }
    // Still running after the deadline: the child is killed and waited for, so no process is left
    // behind.
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        readerFailed(QStringLiteral("超过了时间限制，已被结束"), QStringLiteral("time limit"));
    }
    // Collects output that arrived between the last read and the child's exit.
    answer += child.readAllStandardOutput();
    if (child.exitStatus() == QProcess::CrashExit) {
        // The exit code of a crashed child is the signal that ended it.
        const int signal = child.exitCode();
        if (signal == SIGXCPU)
            readerFailed(QStringLiteral("超过了时间限制，已被结束"), QStringLiteral("cpu limit"));
        if (signal == SIGKILL)
            readerFailed(QStringLiteral("被强行结束"), QStringLiteral("killed"));
        readerFailed(QStringLiteral("意外终止（内存超限或文件触发了程序故障）"),
                     QStringLiteral("crashed with signal %1").arg(signal));
    }
    if (child.exitCode() != 0)
        readerFailed(QStringLiteral("意外终止（内存超限或文件触发了程序故障）"),
                     QStringLiteral("exit code %1").arg(child.exitCode()));
    // A Damaged or TooLarge answer becomes a SpreadsheetError of that kind, with the child's
    // detail and the standard user text; any other first byte is left for the caller to check.
    if (!answer.isEmpty()) {
        const quint8 kind = quint8(answer.at(0));
        if (kind == Damaged || kind == TooLarge) {
            QDataStream in(&answer, QIODevice::ReadOnly);
            quint8 skipped = 0;
            QString detail;
            in >> skipped >> detail;
            throw SpreadsheetError(detail, kind == TooLarge ? SpreadsheetError::Kind::TooLarge
                                                            : SpreadsheetError::Kind::Damaged);
        }
    }
    return answer;
}

int SheetReaderProcess::serve(const QStringList &arguments, QIODevice &out) {
    QDataStream stream(&out);
    // Without a file the child writes nothing and exits with code 2.
    if (arguments.isEmpty())
        return 2;
    try {
        const auto reader = SpreadsheetReader::openInProcess(arguments.first());
        if (arguments.size() == 1) {
            stream << quint8(Names) << reader->sheetNames();
        } else {
            const SheetTable table = reader->readSheet(arguments.at(1));
            stream << quint8(Sheet) << table.columns << table.rows;
        }
    } catch (const SpreadsheetError &error) {
        stream << quint8(error.kind() == SpreadsheetError::Kind::TooLarge ? TooLarge : Damaged)
               << error.detail();
    } catch (const std::bad_alloc &) {
        // Caught before std::exception, from which it derives, so a memory failure in the child
        // reaches the user as a file too large.
        stream << quint8(TooLarge) << QStringLiteral("out of memory");
    } catch (const std::exception &error) {
        stream << quint8(Damaged) << QString::fromLocal8Bit(error.what());
    }
    // Every read error has been written as an answer, so exit code 0 follows; a nonzero code or a
    // signal seen by the parent therefore means the child itself failed.
    return 0;
}
