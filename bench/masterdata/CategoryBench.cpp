// Benchmark of the goods categories on a large database: loading the category tree (the query
// and the model, then the tree widget as the windows show it) and the goods list of a category
// and everything below it, also with a name search, filled into the list model.
//   quillo-bench-categories DIR   reads DIR/qlodata8.0.mdb (made by quillo-bench generate); writes nothing
#include "CpuTiming.h"

#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "masterdata/CategoryTreeLoad.h"
#include "masterdata/CategoryTreeModel.h"
#include "masterdata/CategoryTreeView.h"
#include "masterdata/GoodsList.h"
#include "ui/list/ListModel.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);
constexpr int rounds = 15;

// The goods of a filter read as the catalogue reads them, into its list model; the row count.
int fillGoods(ListModel &model, const QString &filter) {
    DbQuery query(ShareDM1->ShareConn);
    query.open(GoodsList::Statement(filter));
    std::vector<ListRow> rows;
    for (; !query.eof(); query.next())
        rows.push_back(GoodsList::Row(query));
    query.close();
    const int count = static_cast<int>(rows.size());
    model.setRows(std::move(rows));
    return count;
}

void measureGoods(ListModel &model, const QString &what, const QString &filter, double limitMs) {
    CpuTiming timer;
    int count = 0;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        count = fillGoods(model, filter);
        timer.stop();
    }
    timer.report(out, QStringLiteral("%1 (%2 goods)").arg(what).arg(count), limitMs);
}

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

    // The first top-level category, its first child, and the root.
    const QModelIndex root = tree.treeModel()->index(0, 0);
    const NODEDATA top = *tree.treeModel()->node(tree.treeModel()->index(0, 0, root));
    const NODEDATA middle =
        *tree.treeModel()->node(tree.treeModel()->index(0, 0, tree.treeModel()->index(0, 0, root)));
    ListModel goods(GoodsList::Columns());
    measureGoods(goods, QStringLiteral("all goods (全部)"),
                 GoodsList::CategoryFilter(tree.treeModel()->node(root)), 150);
    measureGoods(goods, QStringLiteral("category %1 and below").arg(top.levelCode),
                 GoodsList::CategoryFilter(&top), 100);
    measureGoods(goods, QStringLiteral("category %1 and below").arg(middle.levelCode),
                 GoodsList::CategoryFilter(&middle), 100);
    measureGoods(goods, QStringLiteral("name search 纸 inside %1").arg(top.levelCode),
                 GoodsList::RestrictToCategory(GoodsList::SearchFilter(1, QStringLiteral("纸")), &top), 50);
    out << "load average after: " << LoadAverage() << '\n';
    DisconnectDatabase();
    return 0;
}
