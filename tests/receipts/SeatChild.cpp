// One seat of the concurrency tests: connects to the book a connection string names, as the
// operator given, and saves four-line receipts one after another through the program's own
// save. Prints "DONE saved errors slowest-ms total-ms" at the end; each failure on stderr.
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptSave.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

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
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer one;
        one.start();
        try {
            SaveNewReceipt(draft);
            ++saved;
        } catch (const std::exception &error) {
            ++errors;
            std::fprintf(stderr, "save %d: %s\n", i + 1, error.what());
        }
        slowest = std::max(slowest, one.elapsed());
    }
    std::printf("DONE %d %d %lld %lld\n", saved, errors, static_cast<long long>(slowest),
                static_cast<long long>(total.elapsed()));
    DisconnectDatabase();
    return errors == 0 ? 0 : 1;
}
