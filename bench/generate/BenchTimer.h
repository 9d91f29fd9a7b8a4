#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTextStream>
#include <algorithm>
#include <ctime>

// Repeated timings of one operation, reported as their median (and the limit, when there is one).
class BenchTimer {
public:
    void start() {
        m_timer.start();
        m_cpu0 = threadCpu();
    }
    void stop() {
        m_samples.append(m_timer.nsecsElapsed());
        m_cpuSamples.append(threadCpu() - m_cpu0);
    }

    qint64 median() const { return medianOf(m_samples); }
    // The median CPU time of the calling thread, which a machine loaded by other work does not
    // inflate as it does the wall time.
    qint64 cpuMedian() const { return medianOf(m_cpuSamples); }

    void report(QTextStream &out, const QString &what, double limitMs = 0) const {
        out << what << ": " << QString::number(median() / 1e6, 'f', 2) << " ms";
        if (limitMs > 0)
            out << " (limit " << limitMs << " ms)";
        out << '\n';
    }

    void reportWithCpu(QTextStream &out, const QString &what, double limitMs = 0) const {
        out << what << ": cpu " << QString::number(cpuMedian() / 1e6, 'f', 2) << " ms, wall "
            << QString::number(median() / 1e6, 'f', 2) << " ms";
        if (limitMs > 0)
            out << " (limit " << limitMs << " ms)";
        out << '\n';
    }

    // The first three fields of /proc/loadavg, to read wall times against.
    static QString loadAverage() {
        QFile file(QStringLiteral("/proc/loadavg"));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("?");
        return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
    }

private:
    static qint64 threadCpu() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    static qint64 medianOf(QList<qint64> s) {
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s[s.size() / 2];
    }

    QElapsedTimer m_timer;
    qint64 m_cpu0 = 0;
    QList<qint64> m_samples;
    QList<qint64> m_cpuSamples;
};
