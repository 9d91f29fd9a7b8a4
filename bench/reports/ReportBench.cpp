// Benchmark of the receipt reports on a large database: their statements alone, as written
// (the left join read line by line) and as the translator runs them (an inner join started
// from the receipts of the period), with a check that both give the same rows; then the
// windows: "单据汇总" opening on the month's goods, the paying-party summary of the year, the
// chart alone, and "单据明细" of a month.
//   quillo-bench-reports DIR [--server "Provider=PostgreSQL;…"]
// reads DIR/qlodata8.0.mdb (made by quillo-bench generate); writes nothing. With --server the
// same is measured on the server's book too (made by quillo-bench generate --server), and both
// figures are printed side by side; there the statements alone run through the program's query
// (the file's run them on the bare engine).
#include "CpuTiming.h"
#include "PrintingUiServices.h"
#include "SideBySide.h"
#include "app/Main.h"
#include "app/WorkWindows.h"
#include "data/Clock.h"
#include "data/ConnectionSchema.h"
#include "data/DbQuery.h"
#include "data/Globals.h"
#include "data/JetDialect.h"
#include "data/Sharedm2.h"
#include "queries/ReportFilter.h"
#include "queries/ReportFilterPanel.h"
#include "queries/ReportRows.h"
#include "queries/ReportStatements.h"
#include "queries/Ss_detail1.h"
#include "queries/Ss_total1.h"
#include "queries/SummaryBars.h"
#include "queries/SummaryChart.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QTextStream>

#include <cstring>
#include <stdexcept>

// Turns on the codec build of the bundled SQLite header, which the book's encrypted file
// connection needs.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

QTextStream out(stdout);

// Every value of every row of a native statement, each kept exactly (a double by its bits).
QList<QByteArray> runNative(const QString &sql, bool keep) {
    sqlite3 *db = ShareDM1->ShareConn.handle();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("prepare failed: ") + sqlite3_errmsg(db));
    QList<QByteArray> rows;
    qint64 touched = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QByteArray row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const int type = sqlite3_column_type(stmt, i);
            if (type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(stmt, i);
                if (keep) {
                    char bits[sizeof d];
                    std::memcpy(bits, &d, sizeof d);
                    row += 'f' + QByteArray(bits, sizeof d);
                }
                touched += d != 0;
            } else {
                // The text is asked for before its byte count, the order in which SQLite's count
                // covers the converted text; integers come back here as their decimal text.
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                const int bytes = sqlite3_column_bytes(stmt, i);
                if (keep)
                    row += char('0' + type) + QByteArray(text ? text : "", bytes) + '\x1f';
                touched += bytes;
            }
        }
        if (keep)
            rows.append(row);
        else
            rows.append(QByteArray());
    }
    sqlite3_finalize(stmt);
    Q_UNUSED(touched);
    return rows;
}

// Returns the detail column of each EXPLAIN QUERY PLAN row, or the single entry "(no plan)" when
// the statement does not prepare.
QStringList planOf(const QString &sql) {
    QStringList plan;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(ShareDM1->ShareConn.handle(), ("explain query plan " + sql).toUtf8().constData(),
                           -1, &stmt, nullptr) != SQLITE_OK)
        return {QStringLiteral("(no plan)")};
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return plan;
}

// A statement as written and as translated: times, rows, and whether the rows are the same.
void compareStatement(const QString &what, const QString &jet, int runs, double limitMs = 0) {
    // On the server only the program's own statement is timed. The first of the runs+1 passes is
    // left untimed as a warm-up, and the row count printed is the one from the last pass.
    if (ShareDM1->ShareConn.isServer()) {
        // The translation for the server, every row read through the program's query.
        CpuTiming timing;
        int rows = 0;
        for (int i = 0; i < runs + 1; ++i) {
            DbQuery q(ShareDM1->ShareConn);
            if (i > 0)
                timing.start();
            q.open(jet);
            for (rows = 0; !q.eof(); q.next())
                ++rows;
            if (i > 0)
                timing.stop();
        }
        out << what << " (" << rows << " rows)\n";
        timing.report(out, QStringLiteral("    as run, inner join (median of %1)").arg(runs), limitMs);
        return;
    }
    // On the file the statement is translated against the live schema; its inner joins are then
    // turned back into left joins to rebuild the statement as written.
    const ConnectionSchema schema(ShareDM1->ShareConn.handle());
    const QString translated = JetDialect::translate(jet, &schema);
    QString asWritten = translated;
    asWritten.replace(QStringLiteral(" inner join "), QStringLiteral(" left join "));
    // Both forms are read once with every value kept, so that their row lists can be compared in
    // order before any timing starts.
    const QList<QByteArray> fast = runNative(translated, true);
    const QList<QByteArray> slow = runNative(asWritten, true);
    CpuTiming tFast, tSlow;
    // The two forms take turns within each run, so that both meet the same cache and load; limitMs
    // goes only to the as-run figure.
    for (int i = 0; i < runs; ++i) {
        tSlow.start();
        runNative(asWritten, false);
        tSlow.stop();
        tFast.start();
        runNative(translated, false);
        tFast.stop();
    }
    out << what << " (" << fast.size() << " rows; rows " << (fast == slow ? "identical" : "DIFFER")
        << " to the statement as written)\n";
    tSlow.report(out, QStringLiteral("    as written, left join (median of %1)").arg(runs));
    tFast.report(out, QStringLiteral("    as run, inner join (median of %1)").arg(runs), limitMs);
    out << "    plan: " << planOf(translated).join(QStringLiteral(" / ")) << '\n';
}

// repaint paints the widget at once instead of queueing an update, so the paint falls inside the
// timed span.
void paint(QWidget *w) {
    w->repaint();
}

// Every measurement on the book the connection string names.
void measure(const QString &connString) {
    out << "load average at start: " << LoadAverage() << '\n';
    // ConnectDatabase takes the global ConnString, so it has to be set first; the operator globals
    // are set before any window is opened.
    ConnString = connString;
    ConnectDatabase();
    OperatorName = QStringLiteral("管理员");
    OperatorType = QStringLiteral("管理员");
    DbQuery info(ShareDM1->ShareConn);
    info.open(QStringLiteral(
        "select (select count(*) from ss_sale) as r,(select count(*) from ss_saledetail) as "
        "l,(select min(billdate) from ss_sale) as a,(select max(billdate) from ss_sale) as d"));
    // The latest receipt date fixes every period below. If it falls on the 15th, the month runs
    // from the 1st to the 15th, the year from 1 January, and the three days from the 13th to the
    // 15th, both ends counted.
    const QDate last = QDate::fromString(info.asText("d"), Qt::ISODate);
    out << "database: " << info.asText("r") << " receipts, " << info.asText("l") << " lines, dates "
        << info.asText("a") << " to " << info.asText("d") << '\n';
    info.close();
    const QDate monthFrom(last.year(), last.month(), 1);
    const QDate yearFrom(last.year(), 1, 1);
    ReportFilterState month;
    month.from = monthFrom;
    month.to = last;
    ReportFilterState year = month;
    year.from = yearFrom;
    ReportFilterState days = month;
    days.from = last.addDays(-2);
    // Warm the page cache as a running program would have it.
    if (!ShareDM1->ShareConn.isServer()) {
        // These runs are untimed and their rows are dropped; they only read both tables through
        // once.
        runNative(QStringLiteral("select count(*),sum(amt) from ss_saledetail"), false);
        runNative(QStringLiteral("select count(*),max(companyname) from ss_sale"), false);
    }

    out << "\nstatements alone, on the connection:\n";
    // The last argument is the limit passed to the as-run figure; the three-days and payee runs
    // pass none.
    compareStatement(QStringLiteral("商品汇总 of the month, opening condition"),
                     SummaryStatement(SummaryType::Goods, OpeningReportCondition(monthFrom, last)), 5, 250);
    compareStatement(QStringLiteral("商品汇总 of the month, 查询"),
                     SummaryStatement(SummaryType::Goods, ReportCondition(ReportKind::Summary, month)), 5,
                     250);
    compareStatement(QStringLiteral("商品汇总 of three days"),
                     SummaryStatement(SummaryType::Goods, ReportCondition(ReportKind::Summary, days)), 5);
    compareStatement(QStringLiteral("单位汇总 of the year"),
                     SummaryStatement(SummaryType::Company, ReportCondition(ReportKind::Summary, year)), 3,
                     500);
    compareStatement(QStringLiteral("收款人汇总 of the month"),
                     SummaryStatement(SummaryType::Payee, ReportCondition(ReportKind::Summary, month)), 5);
    compareStatement(QStringLiteral("明细 of the month"),
                     DetailStatement(ReportCondition(ReportKind::Detail, month)), 5, 500);

    out << "\nthe windows (the list filled and painted):\n";
    // The program's clock is fixed at noon of the latest receipt date before the main window is
    // made and the windows are opened.
    Clock::setFixed(QDateTime(last, QTime(12, 0)));
    std::unique_ptr<TForm_Main> main = CreateMainForms();
    main->resize(1280, 800);
    main->show();
    // Lets the main window finish showing before the first timed command.
    QApplication::processEvents();

    CpuTiming open;
    open.start();
    // The span covers the command, the window's first fill and one synchronous paint; the window
    // is found as the active child, and a missing window or control throws.
    main->runCommand(Command::ReceiptTotals);
    auto *total = qobject_cast<TForm_SS_Total1 *>(main->activeChild());
    if (!total)
        throw std::runtime_error("the summary window did not open");
    auto *totalList = total->findChild<ListView *>(QStringLiteral("ListView1"));
    auto *totalChart = total->findChild<SummaryChart *>(QStringLiteral("Chart1"));
    auto *totalFrom = total->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
    if (!totalList || !totalChart || !totalFrom)
        throw std::runtime_error("the summary window lacks a control");
    paint(total);
    open.stop();
    open.report(out,
                QStringLiteral("\"单据汇总\" command to the month's goods summary shown with its chart (%1 "
                               "rows)")
                    .arg(totalList->listModel()->rowCount()));
    CpuTiming reload;
    for (int i = 0; i < 5; ++i) {
        reload.start();
        // Each pass reloads and repaints the window already open, so the window's creation is not
        // in these figures.
        total->LoadList();
        paint(total);
        reload.stop();
    }
    reload.report(out, QStringLiteral("  the same reloaded (median of 5)"), 250);

    // The chart alone, from the rows as read.
    const std::vector<ListRow> rows = ReadSummaryRows(SummaryType::Goods, total->Condition);
    CpuTiming chart;
    for (int i = 0; i < 5; ++i) {
        chart.start();
        totalChart->setBars(SummaryTypeTexts.at(0), SummaryBars(SummaryType::Goods, rows));
        paint(totalChart);
        chart.stop();
    }
    chart.report(out, QStringLiteral("  the chart alone: bars made, set and painted (median of 5)"), 30);

    // The summary is switched to the company type and its start date moved to 1 January before the
    // timed loop; the row count printed is the one left after the third pass.
    total->setItemIndex(int(SummaryType::Company));
    totalFrom->setDate(yearFrom);
    CpuTiming yearly;
    for (int i = 0; i < 3; ++i) {
        yearly.start();
        total->SpeedButton3Click();
        paint(total);
        yearly.stop();
    }
    yearly.report(out,
                  QStringLiteral("\"单位汇总\" of the year to shown, with the chart (%1 rows, median of 3)")
                      .arg(totalList->listModel()->rowCount()),
                  500);

    CpuTiming openDetail;
    openDetail.start();
    // The detail window opens while the summary window is still open; its figure covers the same
    // steps as the summary's opening figure.
    main->runCommand(Command::ReceiptDetails);
    auto *detail = qobject_cast<TForm_SS_Detail1 *>(main->activeChild());
    if (!detail)
        throw std::runtime_error("the detail window did not open");
    auto *detailList = detail->findChild<ListView *>(QStringLiteral("ListView1"));
    if (!detailList)
        throw std::runtime_error("the detail window lacks its list");
    paint(detail);
    openDetail.stop();
    openDetail.report(out, QStringLiteral("\"单据明细\" command to the month's lines shown (%1 rows)")
                               .arg(detailList->listModel()->rowCount()));
    CpuTiming detailReload;
    for (int i = 0; i < 5; ++i) {
        detailReload.start();
        detail->LoadList();
        paint(detail);
        detailReload.stop();
    }
    detailReload.report(out, QStringLiteral("  the same reloaded (刷新, median of 5)"), 500);

    // The windows and the main form are released before the database is disconnected.
    total->close();
    detail->close();
    main.reset();
    DisconnectDatabase();
    out << "load average at the end: " << LoadAverage() << '\n';
}

} // namespace

int main(int argc, char *argv[]) {
    // With no platform chosen in the environment the windows are drawn offscreen, so the benchmark
    // needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    PrintingUiServices ui;
    // The printing services are installed before MeasureBooks runs measure on each book named by
    // the arguments.
    UiServices::install(&ui);
    return MeasureBooks(out, args, QStringLiteral("quillo-bench-reports"), measure);
}
