// Benchmark of the goods categories on a large database: loading the category tree (the query
// and the model, then the tree widget as the windows show it). The goods catalogue's list is
// measured through its window by quillo-bench-masterdata.
//   quillo-bench-categories DIR   reads DIR/qlodata8.0.mdb (made by quillo-bench generate); writes nothing
#include "CpuTiming.h"

#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "masterdata/CategoryTreeLoad.h"
#include "masterdata/CategoryTreeModel.h"
#include "masterdata/CategoryTreeView.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);
constexpr int rounds = 15;

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        out << "usage: quillo-bench-categories DIR\n";
        return 2;
    }
    AppDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    ConnString = BuildConnString(AppDir);
    try {
        ConnectDatabase();
    } catch (const DbError &error) {
        out << "cannot open the database: " << error.what() << '\n';
        return 1;
    }
    out << "load average before: " << LoadAverage() << '\n';

    CpuTiming read;
    CategoryTreeModel model;
    size_t categories = 0;
    for (int i = 0; i < rounds; ++i) {
        read.start();
        const auto rows = ReadCategoryRows(QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"));
        model.setRows(*rows, true);
        read.stop();
        categories = rows->size();
    }
    read.report(out,
                QStringLiteral("category rows read and tree model built (%1 categories)").arg(categories));

    CategoryTreeView tree;
    tree.resize(160, 600);
    tree.show();
    CpuTiming load;
    for (int i = 0; i < rounds; ++i) {
        load.start();
        LoadCategoryTree(true, &tree);
        tree.repaint();
        load.stop();
    }
    load.report(out, QStringLiteral("LoadCategoryTree with root, shown"));

    out << "load average after: " << LoadAverage() << '\n';
    DisconnectDatabase();
    return 0;
}
