#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QTextStream>
#include <algorithm>
#include <ctime>

// Repeated timings of one operation as wall time and the calling thread's CPU time, reported
// as medians. On a machine shared with other work the CPU time is the figure that does not
// depend on the load.
class BenchCpuTimer {
public:
    void start() {
        m_wall.start();
        m_cpu0 = threadCpu();
    }
    void stop() {
        m_walls.append(m_wall.nsecsElapsed());
        m_cpus.append(threadCpu() - m_cpu0);
    }
    void report(QTextStream &out, const QString &what, double limitMs = 0) const {
        out << what << ": cpu " << QString::number(median(m_cpus) / 1e6, 'f', 2) << " ms, wall "
            << QString::number(median(m_walls) / 1e6, 'f', 2) << " ms";
        if (limitMs > 0)
            out << " (limit " << limitMs << " ms)";
        out << '\n';
    }
    qint64 medianWallNs() const { return median(m_walls); }
    qint64 medianCpuNs() const { return median(m_cpus); }

private:
    static qint64 threadCpu() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    static qint64 median(QList<qint64> s) {
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s[s.size() / 2];
    }

    QElapsedTimer m_wall;
    qint64 m_cpu0 = 0;
    QList<qint64> m_walls, m_cpus;
};
