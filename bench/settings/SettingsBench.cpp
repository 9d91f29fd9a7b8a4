// Benchmark of the system log viewer: copies a large database, adds 50,000 log rows, and
// times "全部日志" (select, fill and paint of the list) and a keyword search, as CPU time of
// the user-interface thread and wall time, with the load average of the machine.
//   quillo-bench-settings SOURCE.mdb WORKDIR   copies SOURCE to WORKDIR/qlodata8.0.mdb first;
//                                              never writes SOURCE
#include "CpuTiming.h"
#include "PrintingUiServices.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "settings/Xt_syslog.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTextStream>

namespace {

// Written to standard output; the final report and load average go through it.
QTextStream out(stdout);
// Used both for the insert loop's count and for the "with N log rows" line, so the two always
// agree.
constexpr int LogRows = 50000;

// 50,000 log rows over the last 400 days, by five operators, a fifth of them prints.
void addLogRows() {
    // Row i is credited to names[i % 5], so each of the five operators gets 10,000 rows. The event
    // is chosen by (i / 5) % 5, which hands out runs of five rows. 【打印】 sits at index 2, so it
    // covers a fifth of the rows: 2,000 blocks of 25 rows × 5 = 10,000. 【新增】 appears twice, so it
    // covers two fifths.
    const QStringList names{QStringLiteral("管理员"), QStringLiteral("张三"), QStringLiteral("李四"),
                            QStringLiteral("王五"), QStringLiteral("赵六")};
    const QStringList events{QStringLiteral("【新增】单据"), QStringLiteral("【修改】单据"),
                             QStringLiteral("【打印】单据"), QStringLiteral("【删除】单据"),
                             QStringLiteral("【新增】单据")};
    // All 50,000 inserts and the delete run inside this one transaction, which is committed only
    // after the loop ends.
    DbTransaction transaction(ShareDM1->ShareConn);
    // Clears any rows already in the copied database, so the table holds exactly LogRows rows.
    ShareDM1->ShareUpdate1.execSql(QStringLiteral("delete from xt_log"));
    const QDateTime start = QDateTime::currentDateTime().addDays(-400);
    for (int i = 1; i <= LogRows; ++i) {
        // Rows are 690 seconds apart. The last row is 50,000 × 690 = 34,500,000 s, about 399.3
        // days, after start. Every timestamp therefore falls within the last 400 days and just
        // before now.
        const QString when = start.addSecs(qint64(i) * 690).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // The bill code is i zero-padded to seven digits: for i = 42 it is "0000042". billid and
        // logid both take i, logflag is 1, and the operator name goes through QuoteSql.
        ShareDM1->ShareUpdate1.execSql(
            QStringLiteral(
                "insert into xt_log(opname,opdate,opcontent,billcode,billid,logflag,logid)values('") +
            QuoteSql(names[i % 5]) + QStringLiteral("','") + when + QStringLiteral("','") +
            events[(i / 5) % 5] + QStringLiteral("','") + QStringLiteral("%1").arg(i, 7, 10, QChar(u'0')) +
            QStringLiteral("',") + QString::number(i) + QStringLiteral(",1,") + QString::number(i) + u')');
    }
    transaction.commit();
}

} // namespace

int main(int argc, char *argv[]) {
    // Runs without a display unless the caller already chose a platform. This has to be set before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Drops the program name, so args[0] is SOURCE and args[1] is WORKDIR. A wrong count exits
    // with 2, while run-time errors exit with 1.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: quillo-bench-settings SOURCE.mdb WORKDIR\n";
        return 2;
    }
    PrintingUiServices ui;
    UiServices::install(&ui);
    try {
        QDir().mkpath(args[1]);
        // AppDir is set before BuildConnString and before the copy path is built, since both use
        // it.
        AppDir = QDir(args[1]).absolutePath();
        const QString copy = AppDir + QStringLiteral("/") + DatabaseFileName;
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is
        // removed first.
        QFile::remove(copy);
        if (!QFile::copy(args[0], copy)) {
            QTextStream(stderr) << "cannot copy " << args[0] << " to " << copy << '\n';
            return 1;
        }
        // Gives the owner read and write on the copy whatever the source's permissions were, so
        // the inserts can write to it.
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ConnString = BuildConnString(AppDir);
        ConnectDatabase();
        OperatorName = QStringLiteral("管理员");
        OperatorType = QStringLiteral("管理员");
        addLogRows();
        out << "database: copy of " << args[0] << " with " << LogRows << " log rows\n";

        TForm_XT_SysLog form;
        form.resize(1024, 700);
        form.show();
        // Lets the form's first show and paint finish before any timing starts.
        QCoreApplication::processEvents();
        ListModel *model = form.ListView1->listModel();

        CpuTiming all;
        CpuTiming search;
        int allRows = 0;
        int found = 0;
        // Seven rounds, matching the "median of 7" in the report. The row counts printed are from
        // the last round.
        for (int i = 0; i < 7; ++i) {
            // A QComboBox reports a change only when the index actually changes. Going back to 0
            // first makes the switch to 2 a real change in every round.
            form.ComboBox2->setCurrentIndex(0); // today
            QCoreApplication::processEvents();
            all.start();
            form.ComboBox2->setCurrentIndex(2); // 全部日志
            // repaint() paints synchronously, so the painting of the filled list falls inside the
            // timed span.
            form.ListView1->repaint();
            all.stop();
            allRows = model->rowCount();

            // The keyword is typed before the clock starts; only the search handler and the
            // repaint are timed.
            form.Edit1->setText(QStringLiteral("打印"));
            search.start();
            form.SpeedButton3Click();
            form.ListView1->repaint();
            search.stop();
            found = model->rowCount();
            // Clears the keyword so the next round starts with an empty search box.
            form.Edit1->clear();
        }
        all.report(out, QStringLiteral("全部日志 shown (%1 rows, median of 7)").arg(allRows), 300);
        search.report(out, QStringLiteral("keyword 打印 in 全部日志 (%1 rows, median of 7)").arg(found), 150);
        out << "load average: " << LoadAverage() << '\n';
    } catch (const std::exception &e) {
        QTextStream(stderr) << "error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
