// Several seats on one book on a server: child processes save receipts at the same time through
// the program's own save, and every number, key, line and log row must come out whole.
#include "TestAppDir.h"
#include "TestServer.h"

#include "data/BillNumbering.h"
#include "data/Clock.h"
#include "data/Globals.h"
#include "data/OperationLog.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

int envNumber(const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QStringList column(const QString &statement) {
    const QString all = TestAppDir::rows(statement);
    return all.isEmpty() ? QStringList() : all.split(u';');
}

// The first count numbers of the receipt rule today.
QStringList firstNumbers(int count) {
    const BillRule rule = ReadBillRule(Numbering::Receipt);
    const QString prefix = BillCodePrefix(rule, Clock::today());
    QStringList numbers;
    for (int serial = 1; serial <= count; ++serial)
        numbers.append(prefix + PadSerial(serial, static_cast<int>(rule.startNo.size())));
    return numbers;
}

} // namespace

class SeatsTest : public QObject {
    Q_OBJECT

private slots:
    void concurrentSavesOnServer();
    void killedSeatLeavesNothingHalfSaved();
};

void SeatsTest::concurrentSavesOnServer() {
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no test server: several seats need one");
    TestAppDir app;
    UpgradeSchema();
    // QUILLO_SEATS and QUILLO_SEAT_RECEIPTS make the same run a benchmark (4 x 250, 16 x 100).
    const int seats = envNumber("QUILLO_SEATS", 4);
    const int perSeat = envNumber("QUILLO_SEAT_RECEIPTS", 50);
    const int total = seats * perSeat;

    std::vector<std::unique_ptr<QProcess>> children;
    for (int seat = 1; seat <= seats; ++seat) {
        auto child = std::make_unique<QProcess>();
        child->start(QStringLiteral(SEAT_CHILD),
                     QStringList{ConnString, QStringLiteral("座席%1").arg(seat), QString::number(perSeat)});
        children.push_back(std::move(child));
    }
    qint64 slowest = 0;
    qint64 longest = 0;
    qint64 lockWait = 0;
    int longWaits = 0;
    QList<qint64> medianHolds;
    qint64 longestHold = 0;
    for (auto &child : children) {
        QVERIFY(child->waitForFinished(600000));
        const QString out = QString::fromLocal8Bit(child->readAllStandardOutput()).trimmed();
        const QString err = QString::fromLocal8Bit(child->readAllStandardError());
        QVERIFY2(child->exitCode() == 0, qPrintable(out + u'\n' + err));
        const QStringList done = out.split(u' ');
        QCOMPARE(done.size(), 9);
        QCOMPARE(done[1].toInt(), perSeat);
        QCOMPARE(done[2].toInt(), 0);
        slowest = std::max(slowest, done[3].toLongLong());
        longest = std::max(longest, done[4].toLongLong());
        lockWait = std::max(lockWait, done[5].toLongLong());
        longWaits += done[6].toInt();
        medianHolds.append(done[7].toLongLong());
        longestHold = std::max(longestHold, done[8].toLongLong());
    }
    std::sort(medianHolds.begin(), medianHolds.end());
    qInfo("%d seats x %d receipts: %lld ms in all, slowest save %lld ms, longest lock wait %lld ms, "
          "%d saves waited over 200 ms; book lock held %.1f ms per save (median of the seats' medians), "
          "longest %.1f ms",
          seats, perSeat, static_cast<long long>(longest), static_cast<long long>(slowest),
          static_cast<long long>(lockWait), longWaits, medianHolds.value(medianHolds.size() / 2) / 1000.0,
          longestHold / 1000.0);

    // The numbers: exactly the rule's first ones, each once.
    QCOMPARE(column("select billcode from ss_sale order by billcode"), firstNumbers(total));

    // The keys: distinct; every receipt with its four lines.
    QCOMPARE(TestAppDir::value("select count(*) from (select distinct saleid from ss_sale) as k"),
             QString::number(total));
    QCOMPARE(TestAppDir::value("select count(*) from (select distinct saledetailid from ss_saledetail) as k"),
             QString::number(total * 4));
    const QStringList lineCounts =
        column("select saleid, count(saledetailid) from ss_saledetail group by saleid order by saleid");
    QCOMPARE(lineCounts.size(), total);
    for (const QString &row : lineCounts)
        QCOMPARE(row.section(u'|', 1), QStringLiteral("4"));

    // The log: one row per receipt, by the operator who saved it; the rows of all seats in
    // one sequence whose times never go back.
    const QStringList sales = column("select saleid, opname from ss_sale order by saleid");
    QHash<QString, QString> savedBy;
    for (const QString &row : sales)
        savedBy.insert(row.section(u'|', 0, 0), row.section(u'|', 1));
    const QStringList logRows =
        column("select logid, billid, opname, opdate from xt_log where logflag=1 order by logid");
    QCOMPARE(logRows.size(), total);
    QSet<QString> loggedSales;
    QSet<QString> operators;
    QString previousTime;
    int seatChanges = 0;
    QString previousOperator;
    for (const QString &row : logRows) {
        const QStringList cells = row.split(u'|');
        QVERIFY2(savedBy.contains(cells[1]), qPrintable(row));
        QCOMPARE(cells[2], savedBy.value(cells[1]));
        loggedSales.insert(cells[1]);
        operators.insert(cells[2]);
        QVERIFY2(cells[3] >= previousTime, qPrintable(row));
        previousTime = cells[3];
        if (!previousOperator.isEmpty() && cells[2] != previousOperator)
            ++seatChanges;
        previousOperator = cells[2];
    }
    QCOMPARE(loggedSales.size(), total);
    QCOMPARE(operators.size(), seats);
    // The seats saved at the same time: their rows interleave rather than follow one another.
    if (seats > 1)
        QVERIFY2(seatChanges > seats - 1, qPrintable(QString::number(seatChanges)));
    // Each row follows the one committed before it in the log's chain, whichever seat wrote it.
    const LogChainState chain = VerifyLogChain();
    QVERIFY(chain.chained);
    QVERIFY2(chain.intact, qPrintable(QString::number(chain.firstBrokenLogId)));
    QVERIFY(chain.rows >= total);
}

// A seat killed while it saves (most likely inside a save: it does nothing else) leaves no part
// of a receipt, no number taken and no log row; the others go on saving.
void SeatsTest::killedSeatLeavesNothingHalfSaved() {
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no test server: several seats need one");
    TestAppDir app;
    UpgradeSchema();
    const auto startSeat = [](const QString &name, int receipts) {
        auto child = std::make_unique<QProcess>();
        child->start(QStringLiteral(SEAT_CHILD), QStringList{ConnString, name, QString::number(receipts)});
        return child;
    };
    const auto victim = startSeat(QStringLiteral("座席K"), 100000);
    QVERIFY(victim->waitForStarted());
    const auto one = startSeat(QStringLiteral("座席1"), 40);
    const auto two = startSeat(QStringLiteral("座席2"), 40);
    // Once the victim has saved a few, at a moment of its saving nobody chose.
    QTRY_VERIFY_WITH_TIMEOUT(
        TestAppDir::value("select count(*) from ss_sale where opname='座席K'").toInt() >= 5, 60000);
    QTest::qWait(QRandomGenerator::global()->bounded(50));
    victim->kill();
    QVERIFY(victim->waitForFinished(10000));
    for (QProcess *seat : {one.get(), two.get()}) {
        // A seat may have finished while the test waited for the victim: then there is no
        // finishing left to wait for.
        QVERIFY(seat->state() == QProcess::NotRunning || seat->waitForFinished(600000));
        QCOMPARE(seat->exitStatus(), QProcess::NormalExit);
        QVERIFY2(seat->exitCode() == 0, qPrintable(QString::fromLocal8Bit(seat->readAllStandardError())));
    }
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale where opname<>'座席K'"), QString("80"));

    const int total = TestAppDir::value("select count(*) from ss_sale").toInt();
    QCOMPARE(column("select billcode from ss_sale order by billcode"), firstNumbers(total));
    QCOMPARE(TestAppDir::value("select count(*) from ss_saledetail"), QString::number(total * 4));
    QCOMPARE(TestAppDir::value(
                 "select count(*) from ss_saledetail where saleid not in (select saleid from ss_sale)"),
             QString("0"));
    QCOMPARE(TestAppDir::value("select count(*) from xt_log where logflag=1"), QString::number(total));
    QCOMPARE(TestAppDir::value("select count(*) from xt_log where logflag=1 and billid not in "
                               "(select saleid from ss_sale)"),
             QString("0"));
    const LogChainState chain = VerifyLogChain();
    QVERIFY2(chain.intact, qPrintable(QString::number(chain.firstBrokenLogId)));
}

QTEST_GUILESS_MAIN(SeatsTest)
#include "SeatsTest.moc"
