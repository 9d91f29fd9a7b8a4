// Level codes and the category tree: the codes a new category gets, the refusals of
// AddCategoryNode, and the tree built from the table, with and without the root.
#include "CategoryRows.h"
#include "ForcedFailure.h"
#include "ScriptedUiServices.h"
#include "TestAppDir.h"

#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "masterdata/CategoryCode.h"
#include "masterdata/CategoryTreeLoad.h"
#include "masterdata/CategoryTreeModel.h"
#include "masterdata/CategoryTreeView.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// Adds a category as the category edit dialog does; answers AddCategoryNode's text.
QString add(const QString &name, const QString &code, int parentId) {
    // QuoteSql doubles the quotes in name and code, so a code like O'1 is stored as text; the same
    // quoted code builds the duplicate-code condition.
    const QString values = u'\'' + QuoteSql(name) + QStringLiteral("','','") + QuoteSql(code) +
                           QStringLiteral("',") + QString::number(parentId);
    // The return value is empty on success and otherwise holds the message the dialog would show,
    // which the tests compare.
    return AddCategoryNode(QStringLiteral("aa_goodstype"), values,
                           QStringLiteral("tablecode='") + QuoteSql(code) + u'\'',
                           QStringLiteral("goodstypeid"), parentId);
}

int idOf(const QString &code) {
    // toInt of an empty result gives 0 when no row has the code.
    return TestAppDir::value(QStringLiteral("select goodstypeid from aa_goodstype where tablecode='") + code +
                             u'\'')
        .toInt();
}

QString levelOf(const QString &code) {
    // The code is pasted into the SQL unquoted, so callers must pass an already-doubled quote, as
    // refusals does with O''1.
    return TestAppDir::value(QStringLiteral("select levelcode from aa_goodstype where tablecode='") + code +
                             u'\'');
}

// The tree as text: each node's name, its children in brackets: "全部[a[b],c]".
QString shape(const CategoryTreeModel &model, const QModelIndex &parent = QModelIndex()) {
    // The tree is walked depth first, and brackets are added only for nodes that have children;
    // for example, 文具 with 纸 and 笔, and 笔 with 铅笔, gives 文具[纸,笔[铅笔]].
    QStringList parts;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        QString text = model.node(index)->name;
        if (model.rowCount(index) > 0)
            text += u'[' + shape(model, index) + u']';
        parts << text;
    }
    return parts.join(u',');
}

} // namespace

class CategoryTreeTest : public QObject {
    Q_OBJECT

private slots:
    void nextLevelCode_data() {
        QTest::addColumn<QString>("highest");
        QTest::addColumn<QString>("next");
        // Each level is two characters counting 0-9 then a-z with a carry, so 09 goes to 0a and 0z
        // to 10. An empty result means there is no next code, whether because zz is reached or
        // because a character such as uppercase A is outside the alphabet.
        QTest::newRow("first child") << ""
                                     << "01";
        QTest::newRow("01") << "01"
                            << "02";
        QTest::newRow("09 to letters") << "09"
                                       << "0a";
        QTest::newRow("0z carries") << "0z"
                                    << "10";
        QTest::newRow("only the last level counts") << "01090z"
                                                    << "10";
        QTest::newRow("yz") << "yz"
                            << "z0";
        QTest::newRow("zy") << "zy"
                            << "zz";
        QTest::newRow("zz is full") << "zz"
                                    << "";
        QTest::newRow("outside the alphabet") << "0A"
                                              << "";
    }
    void nextLevelCode() {
        QFETCH(QString, highest);
        QFETCH(QString, next);
        // Only the last two characters are read and returned, as the 01090z row shows; the
        // parent's prefix is not part of the result.
        QCOMPARE(NextLevelCode(highest), next);
    }

    void addsLevelCodes() {
        // Each test gets its own application directory, and UpgradeSchema builds the tables in it.
        TestAppDir app;
        UpgradeSchema();
        QCOMPARE(add("文具", "A", -1), QString());
        QCOMPARE(add("食品", "B", -1), QString());
        QCOMPARE(add("笔", "A1", idOf("A")), QString());
        QCOMPARE(add("纸", "A2", idOf("A")), QString());
        QCOMPARE(add("铅笔", "A11", idOf("A1")), QString());
        QCOMPARE(levelOf("A"), QStringLiteral("01"));
        QCOMPARE(levelOf("B"), QStringLiteral("02"));
        QCOMPARE(levelOf("A1"), QStringLiteral("0101"));
        QCOMPARE(levelOf("A2"), QStringLiteral("0102"));
        QCOMPARE(levelOf("A11"), QStringLiteral("010101"));
        // A grandchild is not a direct child: the next child of "01" follows "0102".
        QCOMPARE(add("本", "A3", idOf("A")), QString());
        QCOMPARE(levelOf("A3"), QStringLiteral("0103"));
        QCOMPARE(TestAppDir::value("select parentid from aa_goodstype where tablecode='A3'").toInt(),
                 idOf("A"));
    }

    void deleteInTheMiddleNeverCollides() {
        TestAppDir app;
        UpgradeSchema();
        // A, B and C get 01, 02 and 03.
        for (const char *code : {"A", "B", "C"})
            QCOMPARE(add(QString::fromLatin1(code), QString::fromLatin1(code), -1), QString());
        QVERIFY(DeleteRows("aa_goodstype", "tablecode='B'"));
        // The next code follows the highest one (03), so the gap left by B is not reused and no
        // level code can appear twice.
        QCOMPARE(add("D", "D", -1), QString());
        QCOMPARE(levelOf("D"), QStringLiteral("04"));
        // An empty result means the grouping found no duplicated level code.
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype group by levelcode having count(*)>1"),
                 QString());
    }

    void fullParentWritesNothing() {
        TestAppDir app;
        UpgradeSchema();
        InsertCategory(1, "P", "父", -1, "01");
        // The parent's last child already holds 01zz, so no further child code exists.
        InsertCategory(2, "Z", "末", 1, "01zz");
        const QString before = TestAppDir::value("select count(*) from aa_goodstype");
        // The overflow is reported and no row is written.
        QCOMPARE(add("新", "N", 1), NodeOverflowMessage);
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype"), before);
        // The top level is full the same way.
        InsertCategory(3, "T", "顶", -1, "zz");
        QCOMPARE(add("新", "N", -1), NodeOverflowMessage);
        // The count rises by one only because of the direct insert of T.
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype"), QString::number(before.toInt() + 1));
    }

    void refusals() {
        TestAppDir app;
        UpgradeSchema();
        QCOMPARE(add("文具", "A", -1), QString());
        QCOMPARE(add("别的", "A", -1), QStringLiteral("编号重复，请重新输入！"));
        // A parent id with no row is refused as deleted by another user.
        QCOMPARE(add("孤儿", "X", 999),
                 QStringLiteral("您所选择的隶属于(父项)已被其他用户删除，请重新选择！"));
        // Neither refusal wrote a row.
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype"), QStringLiteral("1"));
        // Quotes in the code stay text.
        QCOMPARE(add("引号", "O'1", -1), QString());
        // The code is stored literally as O'1, and it gets 02 after 文具's 01.
        QCOMPARE(levelOf("O''1"), QStringLiteral("02"));
    }

    void treeWithAndWithoutRoot() {
        TestAppDir app;
        UpgradeSchema();
        // Rows in tablecode order: children keep it, whatever their level codes say.
        InsertCategory(1, "1", "文具", -1, "01");
        InsertCategory(2, "2", "食品", -1, "02");
        InsertCategory(3, "3", "纸", 1, "0102");
        InsertCategory(4, "4", "笔", 1, "0101");
        InsertCategory(5, "5", "铅笔", 4, "010101");
        // Parent 77 does not exist, so the orphan goes to the top level beside the root rather
        // than under it.
        InsertCategory(6, "6", "孤儿", 77, "0301");

        CategoryTreeView tree;
        // The tester checks the model's consistency through every load and removal below, failing
        // the test via QtTest.
        QAbstractItemModelTester tester(tree.treeModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(LoadCategoryTree(true, &tree));
        QCOMPARE(shape(*tree.treeModel()), QStringLiteral("全部[文具[纸,笔[铅笔]],食品],孤儿"));
        const QModelIndex root = tree.treeModel()->index(0, 0);
        const NODEDATA *payload = tree.treeModel()->node(root);
        // The root carries -1 for its id, its parent, its level code and its code.
        QCOMPARE(payload->id, -1);
        QCOMPARE(payload->parentId, -1);
        QCOMPARE(payload->levelCode, QStringLiteral("-1"));
        QCOMPARE(payload->code, QStringLiteral("-1"));
        // Only the root starts expanded; its children stay collapsed.
        QVERIFY(tree.isExpanded(root));
        QVERIFY(!tree.isExpanded(tree.treeModel()->index(0, 0, root)));

        const NODEDATA *pencil = tree.treeModel()->node(tree.treeModel()->indexOfId(5));
        QCOMPARE(pencil->name, QStringLiteral("铅笔"));
        QCOMPARE(pencil->parentId, 4);
        QCOMPARE(pencil->levelCode, QStringLiteral("010101"));
        QCOMPARE(pencil->code, QStringLiteral("5"));

        // Without the root, the former children of 全部 and the orphan share the top level, and
        // nothing is expanded.
        QVERIFY(LoadCategoryTree(false, &tree));
        QCOMPARE(shape(*tree.treeModel()), QStringLiteral("文具[纸,笔[铅笔]],食品,孤儿"));
        QVERIFY(!tree.treeModel()->indexOfId(-1).isValid());
        QVERIFY(!tree.isExpanded(tree.treeModel()->index(0, 0)));

        // Removing 笔 takes its subtree with it, so 铅笔 (id 5) is gone too.
        tree.treeModel()->removeNode(tree.treeModel()->indexOfId(4));
        QCOMPARE(shape(*tree.treeModel()), QStringLiteral("文具[纸],食品,孤儿"));
        QVERIFY(!tree.treeModel()->indexOfId(5).isValid());
    }

    // Rows whose parents form a loop cannot hang or lose the tree: the loop stays at the top.
    void parentLoopStaysAtTheTop() {
        TestAppDir app;
        UpgradeSchema();
        // 甲 and 乙 name each other as parent and 丙 names itself; the load must still end with every
        // row shown.
        InsertCategory(1, "1", "甲", 2, "01");
        InsertCategory(2, "2", "乙", 1, "02");
        InsertCategory(3, "3", "丙", 3, "03");
        CategoryTreeView tree;
        QAbstractItemModelTester tester(tree.treeModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(LoadCategoryTree(false, &tree));
        // 乙 stays at the top with 甲 under it, and 丙 sits beside it.
        QCOMPARE(shape(*tree.treeModel()), QStringLiteral("乙[甲],丙"));
    }

    void unreadableTableKeepsTheTree() {
        TestAppDir app;
        UpgradeSchema();
        InsertCategory(1, "1", "文具", -1, "01");
        CategoryTreeView tree;
        QVERIFY(LoadCategoryTree(true, &tree));
        // A failed load returns false and leaves the tree from the previous load in place.
        QVERIFY(!LoadCategoryTree(true, &tree, QStringLiteral("no_such_table"), QStringLiteral("id")));
        QCOMPARE(shape(*tree.treeModel()), QStringLiteral("全部[文具]"));
    }

    // A read or a write the database refuses keeps its reason for the message that follows.
    void failuresKeepTheirReason() {
        TestAppDir app;
        UpgradeSchema();
        InsertCategory(1, "1", "文具", -1, "01");
        CategoryTreeView tree;
        QString failure;
        // The failure text receives the database's own error, which names the missing table.
        QVERIFY(
            !LoadCategoryTree(true, &tree, QStringLiteral("no_such_table"), QStringLiteral("id"), &failure));
        QVERIFY2(failure.contains(QStringLiteral("no_such_table")), qPrintable(failure));
        failure.clear();
        // aa_goods exists but lacks the category columns, which gives this fixed message instead.
        QVERIFY(!ReadCategoryRows(QStringLiteral("aa_goods"), QStringLiteral("goodsid"), &failure));
        QCOMPARE(failure, QStringLiteral("分类表缺少字段。"));

        // Inserts into aa_goodstype are refused from here on, with the reason "row is locked".
        ForcedFailure::refuse(ShareDM1->ShareConn, QStringLiteral("refuse"), QStringLiteral("aa_goodstype"),
                              QStringLiteral("insert"), QString(), QStringLiteral("row is locked"));
        // The refused insert comes back as 保存失败！ with the reason on the next line, and the row
        // count stays at 1.
        const QString refused = add("笔", "2", 1);
        QVERIFY2(refused.startsWith(QStringLiteral("保存失败！\r\n原因：")) &&
                     refused.contains(QStringLiteral("row is locked")),
                 qPrintable(refused));
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype"), QStringLiteral("1"));
    }
};

// QTEST_MAIN supplies main() for this test class.
QTEST_MAIN(CategoryTreeTest)
#include "CategoryTreeTest.moc"
