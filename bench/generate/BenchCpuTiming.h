#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <ctime>

// The processor time of the calling thread, in ns.
inline qint64 cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Wall time and the user-interface thread's CPU time of repeated runs, reported as medians. On a machine
// shared with other work the CPU time is the figure that does not depend on the load.
class Timing {
public:
    void start() {
        m_wall.start();
        m_cpu0 = cpuNow();
    }
    void stop() {
        m_walls.append(m_wall.nsecsElapsed());
        m_cpus.append(cpuNow() - m_cpu0);
    }
    static qint64 median(QList<qint64> s) {
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s[s.size() / 2];
    }
    void report(QTextStream &stream, const QString &what, double limitMs = 0) const {
        stream << what << ": cpu " << QString::number(median(m_cpus) / 1e6, 'f', 2) << " ms, wall "
               << QString::number(median(m_walls) / 1e6, 'f', 2) << " ms";
        if (limitMs > 0)
            stream << " (limit " << limitMs << " ms)";
        stream << '\n';
    }

private:
    QElapsedTimer m_wall;
    qint64 m_cpu0 = 0;
    QList<qint64> m_walls, m_cpus;
};

// The load average of the machine as /proc/loadavg gives it ("1.52 1.40 1.22"), empty where
// there is none.
inline QString LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}
