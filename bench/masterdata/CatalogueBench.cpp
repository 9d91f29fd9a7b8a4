// Benchmark of the master-data catalogues on a large database: loading and showing the paying
// parties, a search from the Enter key to the shown list, the batch delete of 1,000 ticked
// rows with the progress window, the staff list, and the goods catalogue (opening with its
// category tree and every goods row, a category click, a name search). Every figure gives the user-interface
// thread's CPU time beside the wall time, and the load average is printed: the machine may be
// busy with other work.
//   quillo-bench-masterdata DIR   works on a copy of DIR/qlodata8.0.mdb (quillo-bench generate)
#include "BenchDatabase.h"
#include "CpuTiming.h"
#include "PrintingUiServices.h"
#include "app/Main.h"
#include "app/WorkWindows.h"
#include "data/DbQuery.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "masterdata/Aa_company.h"
#include "masterdata/Aa_goods.h"
#include "masterdata/Aa_staff.h"
#include "masterdata/CategoryTreeModel.h"
#include "masterdata/CategoryTreeView.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using Timing = CpuTiming;

// Every report line of the benchmark is written to standard output through this stream.
QTextStream out(stdout);

// The user of the delete: says yes to its question, and prints anything else it is told.
class YesUiServices : public PrintingUiServices {
public:
    // Only the delete's confirmation question is answered Yes here; any other question goes on to
    // PrintingUiServices, and whatever it counts in shown decides the exit code at the end of
    // main.
    Answer question(Kind kind, const QString &caption, const QString &text) override {
        if (text == QStringLiteral("是否确定删除？"))
            return Answer::Yes;
        return PrintingUiServices::question(kind, caption, text);
    }
};

// Paints what the list shows now, as the next frame would.
void paint(ListView *list) {
    // repaint paints at once instead of queueing a paint event as update would, so the painting
    // falls inside the timer that surrounds this call.
    list->viewport()->repaint();
}

// Uses its own DbQuery on the shared connection, so the count does not touch the state of
// ShareQuery1, and narrows the count to int.
int count(const QString &table) {
    DbQuery q(ShareDM1->ShareConn);
    q.open(QStringLiteral("select count(*) as n from ") + table);
    return static_cast<int>(q.asInteger("n"));
}

// Both events are sent with sendEvent, which delivers them synchronously, so whatever the widget
// does on Return has finished when this returns and is inside the caller's timer.
void pressEnter(QWidget *widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

int main(int argc, char *argv[]) {
    // The offscreen platform lets the windows be created and painted without a display, unless the
    // caller has chosen a platform already.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1) {
        QTextStream(stderr)
            << "usage: quillo-bench-masterdata DIR (a database made by quillo-bench generate)\n";
        return 2;
    }
    YesUiServices ui;
    UiServices::install(&ui);
    QTemporaryDir copy;
    // The benchmark deletes rows, so it works on a copy in the temporary folder and the generated
    // database stays as it was; a failed copy ends the program with exit code 1.
    if (!copy.isValid() || !UseCopyOfBenchDatabase(args[0], copy.path()))
        return 1;
    try {
        ConnectDatabase();
        // The catalogues run as the administrator operator, both name and type.
        OperatorName = QStringLiteral("管理员");
        OperatorType = QStringLiteral("管理员");
        out << "load average at start: " << LoadAverage() << '\n';
        out << "database: " << count(QStringLiteral("aa_company")) << " paying parties, "
            << count(QStringLiteral("aa_staff")) << " staff, " << count(QStringLiteral("aa_goods"))
            << " goods, " << count(QStringLiteral("ss_sale")) << " receipts\n";
        std::unique_ptr<TForm_Main> main = CreateMainForms(); // the wait banner and the progress window

        auto *parties = new TForm_AA_Company;
        parties->resize(1200, 700);
        // The timer covers the first show and the first paint of the list only; the events still
        // pending are processed after the timer stops, so they add nothing to the figure.
        Timing open;
        open.start();
        parties->show();
        paint(parties->ListView1);
        open.stop();
        QApplication::processEvents();
        open.report(out, QStringLiteral("open \"交款单位\" (%1 rows shown)")
                             .arg(parties->ListView1->listModel()->rowCount()));

        Timing load;
        // Each of the nine runs reloads and repaints the whole list, so the report gives one
        // figure per full refresh.
        for (int i = 0; i < 9; ++i) {
            load.start();
            parties->LoadList();
            paint(parties->ListView1);
            load.stop();
        }
        load.report(out,
                    QStringLiteral("catalogue load of %1 rows (\"刷新\"), median of 9")
                        .arg(parties->ListView1->listModel()->rowCount()),
                    100);

        struct Search {
            int entry;
            QString text;
        };
        // Each entry is the index of the field chosen in ComboBox1, paired with the text searched
        // for in that field.
        const QList<Search> searches{{1, QStringLiteral("科技")},
                                     {5, QStringLiteral("138")},
                                     {0, QStringLiteral("DW-0450")},
                                     {5, QStringLiteral("zz")}};
        for (const Search &search : searches) {
            // The field and the text are set outside the timer, so only Enter up to the painted
            // list is measured, and all nine runs repeat the same search.
            parties->ComboBox1->setCurrentIndex(search.entry);
            parties->Edit1->setText(search.text);
            Timing keystroke;
            for (int i = 0; i < 9; ++i) {
                keystroke.start();
                pressEnter(parties->Edit1);
                paint(parties->ListView1);
                keystroke.stop();
            }
            keystroke.report(out,
                             QStringLiteral("search %1 \"%2\", Enter to shown list (%3 rows), median of 9")
                                 .arg(parties->ComboBox1->currentText(), search.text)
                                 .arg(parties->ListView1->listModel()->rowCount()),
                             50);
        }

        // An empty search followed by Enter brings back the list without a filter, so the rows
        // ticked below are the first rows of the whole catalogue.
        parties->Edit1->clear();
        pressEnter(parties->Edit1);
        ListModel *model = parties->ListView1->listModel();
        const int before = model->rowCount();
        // Ticks at most 1,000 rows: with 600 rows shown, all 600 are ticked and before - left is
        // at most 600.
        for (int row = 0; row < 1000 && row < before; ++row)
            model->setTicked(row, true);
        Timing remove;
        remove.start();
        // The click runs the whole delete inside the timer, including the confirmation answered by
        // YesUiServices and the progress window; the report counts the rows the list lost rather
        // than the rows ticked, and counts the table again only after the timer has stopped.
        parties->SpBtDelete->click();
        remove.stop();
        const int left = model->rowCount();
        remove.report(out,
                      QStringLiteral("batch delete of %1 ticked rows (%2 rows left, %3 in the table)")
                          .arg(before - left)
                          .arg(left)
                          .arg(count(QStringLiteral("aa_company"))),
                      2000);
        parties->close();

        auto *staff = new TForm_AA_Staff;
        Timing staffLoad;
        // The staff window is shown outside the timer, so only its nine reloads and repaints are
        // measured.
        staff->show();
        for (int i = 0; i < 9; ++i) {
            staffLoad.start();
            staff->LoadList();
            paint(staff->ListView1);
            staffLoad.stop();
        }
        staffLoad.report(out, QStringLiteral("staff list of %1 rows, median of 9")
                                  .arg(staff->ListView1->listModel()->rowCount()));
        staff->close();
        // Lets the closing of the staff window finish before the goods catalogue is opened.
        QApplication::processEvents();

        // The goods catalogue: the tree and every goods row shown at opening.
        auto *goods = new TForm_AA_Goods;
        goods->resize(1200, 700);
        Timing goodsOpen;
        goodsOpen.start();
        goods->show();
        paint(goods->ListView1);
        goods->TreeView1->repaint();
        goodsOpen.stop();
        QApplication::processEvents();
        goodsOpen.report(
            out,
            QStringLiteral("open \"商品目录\" (%1 goods, %2 top categories shown)")
                .arg(goods->ListView1->listModel()->rowCount())
                .arg(goods->TreeView1->treeModel()->rowCount(goods->TreeView1->treeModel()->index(0, 0))),
            150);
        // A category click: the first top-level category, then its first child.
        const QModelIndex top =
            goods->TreeView1->treeModel()->index(0, 0, goods->TreeView1->treeModel()->index(0, 0));
        // Each node is made current and TreeView1Click is then called directly, so no mouse event
        // is involved, and the nine runs all click the same node.
        for (const QModelIndex &node : {top, goods->TreeView1->treeModel()->index(0, 0, top)}) {
            goods->TreeView1->setCurrentIndex(node);
            Timing click;
            for (int i = 0; i < 9; ++i) {
                click.start();
                goods->TreeView1Click();
                paint(goods->ListView1);
                click.stop();
            }
            click.report(out,
                         QStringLiteral("category click to shown list (%1 goods), median of 9")
                             .arg(goods->ListView1->listModel()->rowCount()),
                         100);
        }
        // The name searches run with the first top category current, so they search inside that
        // category.
        goods->TreeView1->setCurrentIndex(top);
        goods->ComboBox1->setCurrentIndex(1); // 按名称查询
        for (const QString &text : {QStringLiteral("纸"), QStringLiteral("z")}) {
            goods->Edit1->setText(text);
            Timing keystroke;
            for (int i = 0; i < 9; ++i) {
                keystroke.start();
                pressEnter(goods->Edit1);
                paint(goods->ListView1);
                keystroke.stop();
            }
            keystroke.report(
                out,
                QStringLiteral("name search \"%1\" inside a category, Enter to shown list (%2 goods), "
                               "median of 9")
                    .arg(text)
                    .arg(goods->ListView1->listModel()->rowCount()),
                50);
        }
        goods->close();
        QApplication::processEvents();
        out << "load average at end: " << LoadAverage() << '\n';
        DisconnectDatabase();
        // Exits with 1 when anything other than the delete's question reached the user, so an
        // unexpected message or question fails the run.
        return ui.shown == 0 ? 0 : 1;
    } catch (const std::exception &e) {
        QTextStream(stderr) << "quillo-bench-masterdata: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
}
