// One seat of the concurrency tests: connects to the book a connection string names, as the
// operator given, and saves four-line receipts one after another through the program's own
// save. Prints "DONE saved errors slowest-ms total-ms lock-wait-ms waits-over-200-ms
// median-hold-us longest-hold-us" at the end (the longest time one save waited for locks, how
// many saves waited longer than 200 ms, and how long a save held the book's lock, from taking
// it to the end of the save); each failure on stderr.
#include "data/BookWriteLock.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptSave.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s connection-string operator count\n", argv[0]);
        return 2;
    }
    ConnString = QString::fromLocal8Bit(argv[1]);
    OperatorName = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    try {
        ConnectDatabase();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "connect: %s\n", error.what());
        return 1;
    }
    ReceiptDraft draft;
    draft.billDate = QDate::currentDate();
    draft.companyName = QStringLiteral("座位") + OperatorName;
    draft.total = QStringLiteral("100");
    draft.capitals = QStringLiteral("壹佰元整");
    for (int line = 1; line <= 4; ++line) {
        const QString n = QString::number(line);
        draft.lines.append({QStringLiteral("SEAT") + n, QStringLiteral("货品") + n, QString(),
                            QStringLiteral("个"), n, QStringLiteral("10"), QString::number(line * 10),
                            QString()});
    }
    int saved = 0;
    int errors = 0;
    qint64 slowest = 0;
    qint64 longestWait = 0;
    int longWaits = 0;
    std::vector<qint64> holds;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer one;
        one.start();
        const qint64 waitedBefore = TotalBookLockWait();
        const qint64 lockedBefore = LastBookLockTakenAt();
        try {
            SaveNewReceipt(draft);
            ++saved;
        } catch (const std::exception &error) {
            ++errors;
            std::fprintf(stderr, "save %d: %s\n", i + 1, error.what());
        }
        if (LastBookLockTakenAt() != lockedBefore) {
            const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
            holds.push_back((now - LastBookLockTakenAt()) / 1000);
        }
        slowest = std::max(slowest, one.elapsed());
        const qint64 waited = (TotalBookLockWait() - waitedBefore) / 1000;
        longestWait = std::max(longestWait, waited);
        longWaits += waited > 200 ? 1 : 0;
    }
    std::sort(holds.begin(), holds.end());
    const qint64 medianHold = holds.empty() ? 0 : holds[holds.size() / 2];
    const qint64 longestHold = holds.empty() ? 0 : holds.back();
    std::printf("DONE %d %d %lld %lld %lld %d %lld %lld\n", saved, errors, static_cast<long long>(slowest),
                static_cast<long long>(total.elapsed()), static_cast<long long>(longestWait), longWaits,
                static_cast<long long>(medianHold), static_cast<long long>(longestHold));
    DisconnectDatabase();
    return errors == 0 ? 0 : 1;
}
