// Benchmark of the receipt query window on a large database: the "单据查询" command, the
// first screen and the whole of "全部业务", a sort by every column, scrolling to the end of the
// list, the lines of a selected receipt, "今日业务", a field search, the memory of the loaded
// list, and a full read of the receipts through ShareQuery1, after the schema upgrade the login
// runs (which makes any index the book lacks).
//   quillo-bench-queries DIR [--server "Provider=PostgreSQL;…"]
// reads DIR/qlodata8.0.mdb (made by quillo-bench generate); writes nothing. With --server the
// same is measured on the server's book too (made by quillo-bench generate --server), and both
// figures are printed side by side.
#include "CpuTiming.h"
#include "PrintingUiServices.h"
#include "SideBySide.h"
#include "app/Main.h"
#include "app/WorkWindows.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "queries/HistoryFilter.h"
#include "queries/Ss_history.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTextStream>
#include <QThreadPool>
#include <QToolButton>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

QTextStream out(stdout);

using Timing = CpuTiming;

// Resident memory of the process in MB.
double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double engineMb() {
    return static_cast<double>(sqlite3_memory_used()) / (1024.0 * 1024.0);
}

// Paints what the list shows now, as the next frame would.
void paint(ListView *list) {
    list->viewport()->repaint();
}

// Lets the list read the rest of its rows behind its first screen.
void waitForAll(TForm_SS_History *form) {
    while (form->isLoading())
        QApplication::processEvents();
}

// Every receipt through ShareQuery1, every column read as text.
qint64 readAllReceipts(int &rows) {
    QElapsedTimer t;
    t.start();
    DbQuery &q = ShareDM1->ShareQuery1;
    q.open(QStringLiteral("select * from ss_sale"));
    rows = 0;
    qint64 chars = 0;
    for (; !q.eof(); q.next(), ++rows)
        for (int i = 0; i < q.fieldCount(); ++i)
            chars += q.textAt(i).size();
    q.close();
    Q_UNUSED(chars);
    return t.nsecsElapsed();
}

// Every measurement on the book the connection string names.
void measure(const QString &connString) {
    ConnString = connString;
    ConnectDatabase();
    {
        // As the login does: the first time, this makes the indexes the list sorts by.
        QElapsedTimer upgrade;
        upgrade.start();
        UpgradeSchema();
        out << "schema upgrade as the login does: " << upgrade.elapsed() << " ms" << Qt::endl;
    }
    const bool server = ShareDM1->ShareConn.isServer();
    OperatorName = QStringLiteral("管理员");
    OperatorType = QStringLiteral("管理员");
    const qint64 fileBytes = server ? 0 : QFileInfo(ShareDM1->ShareConn.fileName()).size();
    {
        DbQuery count(ShareDM1->ShareConn);
        count.open(QStringLiteral("select (select count(*) from ss_sale) as r,(select count(*) from "
                                  "ss_saledetail) as l,(select max(billdate) from ss_sale) as d"));
        out << "database: " << count.asText("r") << " receipts, " << count.asText("l") << " lines, ";
        if (server)
            out << "on a server";
        else
            out << fileBytes / (1024 * 1024) << " MB, page cache "
                << DbConnection::PageCacheKiB(fileBytes) / 1024 << " MB (" << AppDir << ")";
        out << ", load average " << LoadAverage() << Qt::endl;
    }

    // Reading every receipt through ShareQuery1: the first read fills the page cache, the
    // next ones find the pages there.
    int rows = 0;
    Timing firstRead;
    firstRead.start();
    readAllReceipts(rows);
    firstRead.stop();
    firstRead.report(out, QStringLiteral("all receipts through ShareQuery1, first read (%1 rows)").arg(rows));
    Timing again;
    for (int i = 0; i < 3; ++i) {
        again.start();
        readAllReceipts(rows);
        again.stop();
    }
    again.report(out, QStringLiteral("all receipts through ShareQuery1, read again (median of 3)"));
    if (!server) {
        ShareDM1->ShareConn.executeNative(QStringLiteral("PRAGMA cache_size = -65536"));
        Timing fixedCache;
        for (int i = 0; i < 3; ++i) {
            fixedCache.start();
            readAllReceipts(rows);
            fixedCache.stop();
        }
        fixedCache.report(out, QStringLiteral("  the same with the former fixed 64 MB cache (median of 3)"));
        ShareDM1->ShareConn.executeNative(
            QStringLiteral("PRAGMA cache_size = -%1").arg(DbConnection::PageCacheKiB(fileBytes)));
        readAllReceipts(rows);
    }

    // The statements alone, read to the end on a query of their own.
    const auto statement = [](const QString &what, const QString &text) {
        Timing timer;
        int n = 0;
        for (int i = 0; i < 5; ++i) {
            timer.start();
            DbQuery q(ShareDM1->ShareConn);
            q.open(text);
            for (n = 0; !q.eof(); q.next())
                ++n;
            timer.stop();
        }
        timer.report(out, QStringLiteral("  statement alone: %1 (%2 rows, median of 5)").arg(what).arg(n));
    };
    const QDate last = QDate::fromString(
        [&] {
            DbQuery latest(ShareDM1->ShareConn);
            latest.open(QStringLiteral("select max(billdate) as d from ss_sale"));
            return latest.asText("d");
        }(),
        Qt::ISODate);
    statement(QStringLiteral("today"), HistoryStatement(RangeCondition(HistoryRange::Today, last)));
    statement(QStringLiteral("lines of one receipt"), HistoryLinesStatement(rows / 2));
    statement(QStringLiteral("交款单位 like 华兴"),
              HistoryStatement(
                  BuildHistorySearch(HistoryField::Company, QStringLiteral("华兴"), HistoryRange::All, last)
                      .filter));
    statement(QStringLiteral("goods name matching nothing"),
              HistoryStatement(BuildHistorySearch(HistoryField::GoodsName, QStringLiteral("不存在的商品"),
                                                  HistoryRange::All, last)
                                   .filter));

    std::unique_ptr<TForm_Main> main = CreateMainForms();
    main->resize(1280, 800);
    main->show();
    QApplication::processEvents();

    Timing t;
    t.start();
    main->runCommand(Command::ReceiptQuery);
    auto *form = qobject_cast<TForm_SS_History *>(main->activeChild());
    if (!form)
        throw std::runtime_error("the query window did not open");
    auto *rangeBox = form->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
    auto *fieldBox = form->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    auto *textBox = form->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *searchButton = form->findChild<QToolButton *>(QStringLiteral("SpeedButton3"));
    auto *list = form->findChild<ListView *>(QStringLiteral("ListView1"));
    auto *lineList = form->findChild<ListView *>(QStringLiteral("ListView2"));
    if (!rangeBox || !fieldBox || !textBox || !searchButton || !list || !lineList)
        throw std::runtime_error("the query window lacks a control");
    paint(list);
    t.stop();
    t.report(out, QStringLiteral("\"单据查询\" command to today's list shown (%1 rows)")
                      .arg(list->listModel()->rowCount()));

    const double rssBefore = residentMb(), engineBefore = engineMb();
    Timing firstScreen, everything;
    firstScreen.start();
    everything.start();
    rangeBox->setCurrentIndex(int(HistoryRange::All));
    paint(list);
    firstScreen.stop();
    const int firstRows = list->listModel()->rowCount();
    waitForAll(form);
    paint(list);
    everything.stop();
    firstScreen.report(out, QStringLiteral("\"全部业务\": first screen shown and selectable (%1 rows; limit "
                                           "500 ms at 100k, 300 ms at 1m)")
                                .arg(firstRows));
    everything.report(out, QStringLiteral("\"全部业务\": every row loaded behind it (%1 rows, the window "
                                          "answering input all the while)")
                               .arg(list->listModel()->rowCount()));
    const double rssAfter = residentMb(), engineAfter = engineMb();
    out << "memory of the loaded list: "
        << QString::number(rssAfter - rssBefore - (engineAfter - engineBefore), 'f', 1) << " MB (resident "
        << QString::number(rssBefore, 'f', 1) << " -> " << QString::number(rssAfter, 'f', 1)
        << " MB, of which page cache growth " << QString::number(engineAfter - engineBefore, 'f', 1)
        << " MB; limit 150 MB)" << Qt::endl;

    // The same load done at once, for comparison.
    Timing whole;
    for (int i = 0; i < 3; ++i) {
        whole.start();
        form->LoadList();
        form->finishLoading();
        paint(list);
        whole.stop();
    }
    whole.report(out,
                 QStringLiteral("\"全部业务\" reloaded in one go (刷新 + the rest at once, median of 3)"));

    // A text column: the first click (keys made), then the next clicks. A person clicks
    // once the list is shown, by when the replaced list has been freed behind it.
    QHeaderView *header = list->header();
    Timing firstSort, sort;
    for (int i = 0; i < 5; ++i) {
        form->LoadList();
        form->finishLoading();
        QThreadPool::globalInstance()->waitForDone();
        firstSort.start();
        emit header->sectionPressed(3);
        emit header->sectionClicked(3);
        paint(list);
        firstSort.stop();
        for (int k = 0; k < 2; ++k) {
            sort.start();
            emit header->sectionPressed(3);
            emit header->sectionClicked(3);
            paint(list);
            sort.stop();
        }
    }
    firstSort.report(out, QStringLiteral("sort by 交款单位, first click after a load (median of 5)"), 150);
    sort.report(out, QStringLiteral("sort by 交款单位, further clicks (median of 10)"), 150);

    // Every column: the first click after a load, then two more clicks.
    const int sortRuns = list->listModel()->rowCount() > 300000 ? 3 : 5;
    for (int column = 0; column < list->listModel()->columnCount(); ++column) {
        Timing first, further;
        for (int i = 0; i < sortRuns; ++i) {
            form->LoadList();
            form->finishLoading();
            QThreadPool::globalInstance()->waitForDone();
            first.start();
            emit header->sectionPressed(column);
            emit header->sectionClicked(column);
            paint(list);
            first.stop();
            for (int k = 0; k < 2; ++k) {
                further.start();
                emit header->sectionPressed(column);
                emit header->sectionClicked(column);
                paint(list);
                further.stop();
            }
        }
        const QString caption = list->listModel()->headerData(column, Qt::Horizontal).toString();
        out << "sort by " << caption << ": first click cpu " << QString::number(first.cpuMs(), 'f', 1)
            << " ms, wall " << QString::number(first.wallMs(), 'f', 1) << " ms; further clicks cpu "
            << QString::number(further.cpuMs(), 'f', 1) << " ms, wall "
            << QString::number(further.wallMs(), 'f', 1) << " ms (medians of " << sortRuns << " and "
            << 2 * sortRuns << ")" << Qt::endl;
    }

    // Scrolling to the end of the whole list: the last page read and painted, in the list's
    // own order and after a sort by 交款单位.
    Timing toEnd, toEndSorted;
    for (int i = 0; i < 5; ++i) {
        form->LoadList();
        form->finishLoading();
        QThreadPool::globalInstance()->waitForDone();
        paint(list);
        toEnd.start();
        list->scrollToBottom();
        paint(list);
        toEnd.stop();
        list->scrollToTop();
        emit header->sectionPressed(3);
        emit header->sectionClicked(3);
        paint(list);
        toEndSorted.start();
        list->scrollToBottom();
        paint(list);
        toEndSorted.stop();
    }
    toEnd.report(out,
                 QStringLiteral("scrolling to the end of \"全部业务\" (%1 rows, median of 5)")
                     .arg(list->listModel()->rowCount()),
                 100);
    toEndSorted.report(out, QStringLiteral("scrolling to the end after a sort by 交款单位 (median of 5)"),
                       100);

    Timing lines;
    for (int i = 0; i < 51; ++i) {
        const int row = (i * 7919) % list->listModel()->rowCount();
        lines.start();
        list->selectRow(row);
        paint(lineList);
        lines.stop();
    }
    lines.report(out, QStringLiteral("selecting a receipt to its lines shown (median of 51)"), 20);

    // From the full list: the list's rows replaced, then the frame painted.
    Timing todayRows, today;
    for (int i = 0; i < 5; ++i) {
        rangeBox->setCurrentIndex(int(HistoryRange::All));
        form->finishLoading();
        paint(list);
        today.start();
        todayRows.start();
        rangeBox->setCurrentIndex(int(HistoryRange::Today));
        waitForAll(form);
        todayRows.stop();
        paint(list);
        today.stop();
    }
    todayRows.report(
        out, QStringLiteral("\"今日业务\" from the full list, rows in the list (%1 rows, median of 5)")
                 .arg(list->listModel()->rowCount()));
    today.report(out, QStringLiteral("\"今日业务\" from the full list, shown (median of 5)"), 100);

    const auto search = [&](int field, const QString &text, HistoryRange range) {
        const QSignalBlocker blocker(rangeBox);
        rangeBox->setCurrentIndex(int(range));
        fieldBox->setCurrentIndex(field);
        textBox->setText(text);
        Timing rowsIn, timer;
        for (int i = 0; i < 5; ++i) {
            timer.start();
            rowsIn.start();
            searchButton->click();
            waitForAll(form);
            rowsIn.stop();
            paint(list);
            timer.stop();
        }
        const QString what = QStringLiteral("search %1 “%2” in %3 (%4 rows, median of 5)")
                                 .arg(HistoryFieldTexts.at(field), text, HistoryRangeTexts.at(int(range)))
                                 .arg(list->listModel()->rowCount());
        rowsIn.report(out, what + QStringLiteral(", rows in the list"));
        timer.report(out, what + QStringLiteral(", shown"), 100);
    };
    search(3, QStringLiteral("华兴"), HistoryRange::All);
    search(0, QStringLiteral("99"), HistoryRange::All);
    search(11, QStringLiteral("1234.5"), HistoryRange::All);
    search(14, QStringLiteral("签字笔"), HistoryRange::Today);
    search(14, QStringLiteral("不存在的商品"), HistoryRange::All);

    form->close();
    main.reset();
    DisconnectDatabase();
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    PrintingUiServices ui;
    UiServices::install(&ui);
    return MeasureBooks(out, args, QStringLiteral("quillo-bench-queries"), measure);
}
