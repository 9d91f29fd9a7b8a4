// The goods logic under the catalogue: the price as it reaches a statement, the list of a
// category and everything below it (also with a search), "更新商品类别" and "复制商品".
#include "CategoryRows.h"
#include "ForcedFailure.h"
#include "GuiFixture.h"
#include "WindowPage.h"

#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "masterdata/CategoryTreeNode.h"
#include "masterdata/GoodsCategoryUpdate.h"
#include "masterdata/GoodsList.h"
#include "masterdata/GoodsPrice.h"
#include "masterdata/MasterDataEntities.h"
#include "ui/edit/EditRecord.h"
#include "ui/list/Aa_showbillinfo.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QAbstractItemModelTester>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// 文具 01 (笔 0101 with 铅笔 010101, 纸 0102), 食品 02, and a deleted category 9.
void fillCatalogue() {
    // Each level code extends its parent's, so the prefix filter "levelcode like '01%'" reaches
    // 01, 0101, 010101 and 0102 but not 02 or 10.
    InsertCategory(1, "C1", "文具", -1, "01");
    InsertCategory(2, "C2", "笔", 1, "0101");
    InsertCategory(3, "C3", "铅笔", 2, "010101");
    InsertCategory(4, "C4", "纸", 1, "0102");
    InsertCategory(5, "C5", "食品", -1, "02");
    InsertCategory(6, "C6", "饮料", -1, "10"); // shares no prefix with 01 although it starts with 1
    InsertGoodsRow(1, "钢笔", 2);
    InsertGoodsRow(2, "HB铅笔", 3);
    InsertGoodsRow(3, "复印纸", 4);
    InsertGoodsRow(4, "面包", 5);
    // Goods 5 has category 0 and goods 6 has category 9, for which no category row exists; the
    // root list must still show both.
    InsertGoodsRow(5, "无类别", 0);
    InsertGoodsRow(6, "旧类别", 9);
    InsertGoodsRow(7, "文具盒", 1);
    InsertGoodsRow(8, "可乐", 6);
    // Records 8, the highest goods id inserted above, as the last key of aa_goods.
    SetLastKey("aa_goods", 8);
}

// The goods rows of a filter as the catalogue loads them.
std::vector<ListRow> catalogueRows(const QString &filter = QStringLiteral("1=1")) {
    // The filter is appended after " and ", so callers pass the bare condition; "1=1" lists every
    // row.
    std::optional<std::vector<ListRow>> rows =
        ReadEntityRows(GoodsCatalogue().entity, QStringLiteral(" and ") + filter);
    // A failed read gives an empty list, which compares like a filter that matched nothing.
    return rows ? std::move(*rows) : std::vector<ListRow>{};
}

// The codes a filter lists, in list order.
QString listed(const QString &filter) {
    QStringList codes;
    // The codes come out as G1 to G8 for goods 1 to 8; an empty list joins to an empty string.
    for (const ListRow &row : catalogueRows(filter))
        codes << row.cells[GoodsCode];
    return codes.join(u',');
}

// The filter "查询" sets for a search entry and a text.
std::optional<QString> searchFor(int entry, const QString &text) {
    // Gives no value for an entry that does not search, such as entry 6 ("显示全部").
    return SearchFilter(GoodsCatalogue().searches, entry, text);
}

// Only the id and the level code are set; the parent is -1 and the other texts are empty.
NODEDATA node(int id, const QString &level) {
    return NODEDATA{id, -1, QString(), level, QString()};
}

} // namespace

class GoodsLogicTest : public QObject {
    Q_OBJECT

private slots:
    // Plain non-negative decimals are kept exactly as typed, only trimmed; every other input
    // becomes "0", so the stored text is always a number.
    void normalisePrice_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("integer") << "12"
                                 << "12";
        QTest::newRow("trailing zeros stay") << "12.50"
                                             << "12.50";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("point first") << ".5"
                                     << ".5";
        QTest::newRow("exponent") << "1e3"
                                  << "1e3";
        QTest::newRow("blanks around") << " 3.2 "
                                       << "3.2";
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("blanks") << "   "
                                << "0";
        QTest::newRow("letters") << "abc"
                                 << "0";
        QTest::newRow("number then letters") << "12元"
                                             << "0";
        QTest::newRow("negative") << "-5"
                                  << "0";
        QTest::newRow("negative fraction") << "-0.01"
                                           << "0";
        QTest::newRow("decimal comma") << "1,5"
                                       << "0";
        QTest::newRow("thousands comma") << "1,234.50"
                                         << "0";
        QTest::newRow("infinity") << "inf"
                                  << "0";
        QTest::newRow("not a number") << "nan"
                                      << "0";
        // 1e999 is beyond the range of a double, so it counts as unreadable, like inf and nan.
        QTest::newRow("overflow") << "1e999"
                                  << "0";
        QTest::newRow("hex") << "0x10"
                             << "0";
        // Text that would end or extend a statement is refused as a whole rather than cut down to
        // its leading number.
        QTest::newRow("statement text") << "1);delete from aa_goods;--"
                                        << "0";
        QTest::newRow("expression") << "1+1"
                                    << "0";
    }
    void normalisePrice() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The comparison is exact text, so "12.50" must not be shortened to "12.5".
        QCOMPARE(NormalisePrice(typed), stored);
    }

    void categoryAndEverythingBelow() {
        GuiFixture fx;
        fillCatalogue();
        // The root is the node with id -1 and level "-1"; its filters cover every goods row.
        const NODEDATA root = node(-1, "-1");
        const NODEDATA stationery = node(1, "01");
        const NODEDATA pens = node(2, "0101");
        QCOMPARE(GoodsList::CategoryFilter(&stationery), QStringLiteral(" (levelcode like '01%')"));
        // G2 sits two levels down (010101) and G7 directly in 01; G8 in category 10 is left out
        // although its code starts with 1.
        QCOMPARE(listed(GoodsList::CategoryFilter(&stationery)), QStringLiteral("G1,G2,G3,G7"));
        QCOMPARE(listed(GoodsList::CategoryFilter(&pens)), QStringLiteral("G1,G2"));
        // The root list also holds G5 with no category and G6 whose category is gone.
        QCOMPARE(listed(GoodsList::CategoryFilter(&root)), QStringLiteral("G1,G2,G3,G4,G5,G6,G7,G8"));
        // With no node at all, the filter falls back to every positive goods id.
        QCOMPARE(GoodsList::CategoryFilter(nullptr), QStringLiteral("goodsid>0"));
        QCOMPARE(listed(GoodsList::ShowAllFilter(&pens)), QStringLiteral("G1,G2"));
        // "显示全部" on the root drops the category condition entirely.
        QCOMPARE(GoodsList::ShowAllFilter(&root), QStringLiteral("1=1"));
    }

    void searchInsideCategory() {
        GuiFixture fx;
        fillCatalogue();
        const NODEDATA stationery = node(1, "01");
        const NODEDATA root = node(-1, "-1");
        const QString byName = *searchFor(1, QStringLiteral("笔"));
        QCOMPARE(byName, QStringLiteral(" (a.name like '%笔%' or a.namecode like '%笔%')"));
        // "笔" matches 钢笔 (G1) and HB铅笔 (G2); 文具盒 (G7) lies in the category but does not match.
        QCOMPARE(listed(GoodsList::RestrictToCategory(byName, &stationery)), QStringLiteral("G1,G2"));
        // The search uses the joined aliases a and b, so the category condition is written against
        // b.levelcode rather than the bare levelcode of CategoryFilter.
        QCOMPARE(GoodsList::RestrictToCategory(byName, &stationery),
                 byName + QStringLiteral(" and b.levelcode like '01%'"));
        QCOMPARE(GoodsList::RestrictToCategory(byName, &root), byName);
        // An empty search text lists the category.
        const QString empty = *searchFor(0, QString());
        // Entry 0 with an empty text yields a condition that is always true, so only the category
        // restriction is left.
        QCOMPARE(empty, QStringLiteral(" 1=1"));
        QCOMPARE(listed(GoodsList::RestrictToCategory(empty, &stationery)), QStringLiteral("G1,G2,G3,G7"));
        // The fuzzy search covers the bar code; "显示全部" does not search.
        QCOMPARE(listed(*searchFor(5, QStringLiteral("694"))), QStringLiteral("G4"));
        // No filter comes back, so the caller keeps the list it has.
        QVERIFY(!searchFor(6, QStringLiteral("笔")));
        // A quote in the search text stays text.
        QCOMPARE(listed(*searchFor(1, QStringLiteral("'"))), QString());
    }

    void rowsShowTheirCategory() {
        GuiFixture fx;
        fillCatalogue();
        const std::vector<ListRow> rows = catalogueRows();
        // Rows follow goods id order, so rows[1] is goods 2; cell 3 holds the name of its
        // category.
        QCOMPARE(rows[1].cells, (QStringList{"G2", "HB铅笔", "", "铅笔", "规格", "个", "2.5", "692"}));
        // The hidden cells carry goods id, code and category id.
        QCOMPARE(rows[1].hidden, (QStringList{"2", "G2", "3"}));
        // rows[5] is goods 6, whose category 9 has no category row.
        QCOMPARE(rows[5].cells[3], QString()); // a deleted category shows empty
    }

    void updateCategoryToRootWithFailingRow() {
        GuiFixture fx;
        fillCatalogue();
        // From here on, any update of goods 3 is refused by the engine.
        ForcedFailure::refuse(ShareDM1->ShareConn, "refuse", "aa_goods", "update", "old.goodsid=3");
        ListView list(GoodsCatalogue().entity.columns);
        list.setCheckable(true);
        // Checks every signal the model sends while rows change during the update.
        QAbstractItemModelTester tester(list.listModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.listModel()->setRows(catalogueRows());
        // Rows 0, 1, 2, 3 and 6 are goods 1, 2, 3, 4 and 7.
        for (int row : {0, 1, 2, 3, 6})
            list.listModel()->setTicked(row, true);

        QString failures;
        // The failure report opens as a modal dialog; its memo text is kept and BitBtn1 closes it
        // so the update can return.
        fx.onNextModal([&failures](QDialog *dialog) {
            auto *info = qobject_cast<TForm_AA_ShowBillInfo *>(dialog);
            QVERIFY(info);
            const WindowPage page(info);
            failures = page.text("Memo1");
            page.click("BitBtn1");
        });
        // Category -1 is the root. Five rows are ticked and one is refused, so four are handled.
        const BatchResult result = UpdateGoodsCategory(&list, list.commandRows(), -1);
        fx.expectModalHandled();
        QCOMPARE(result.handled, 4);
        QCOMPARE(failures, QStringLiteral("G3：修改失败！\n"));
        // When a row fails, the dialog is the only report, and no "修改成功！" is shown.
        QCOMPARE(fx.ui.texts(), QStringList());
        // Moving to the root stores category 0, not -1. Goods 3 keeps 4, and the unticked goods 5,
        // 6 and 8 are untouched.
        QCOMPARE(TestAppDir::rows("select goodsid,goodstypeid from aa_goods order by goodsid"),
                 QStringLiteral("1|0;2|0;3|4;4|0;5|0;6|9;7|0;8|6"));
        // Moved rows show no category; the failed one keeps its own; every row stays, ticked.
        QCOMPARE(list.listModel()->cell(0, 3), QString());
        QCOMPARE(list.listModel()->hidden(0, GoodsCategoryId), QStringLiteral("0"));
        QCOMPARE(list.listModel()->cell(2, 3), QStringLiteral("纸"));
        QCOMPARE(list.listModel()->rowCount(), 8);
        // The update neither removes rows from the list nor clears their ticks.
        QCOMPARE(list.listModel()->tickedCount(), 5);
    }

    void updateCategoryIntoCategory() {
        GuiFixture fx;
        fillCatalogue();
        ListView list(GoodsCatalogue().entity.columns);
        list.listModel()->setRows(catalogueRows());
        // With no row ticked, commandRows gives the selected row, goods 5.
        list.selectRow(4); // nothing ticked: the selected row
        UpdateGoodsCategory(&list, list.commandRows(), 4);
        QCOMPARE(fx.ui.texts(), QStringList{"修改成功！"});
        QCOMPARE(TestAppDir::value("select goodstypeid from aa_goods where goodsid=5"), QStringLiteral("4"));
        QCOMPARE(list.listModel()->cell(4, 3), QStringLiteral("纸"));
        QCOMPARE(list.listModel()->hidden(4, GoodsCategoryId), QStringLiteral("4"));
        fx.ui.clear();
        // An empty row list changes nothing and shows no message.
        UpdateGoodsCategory(&list, {}, 4);
        QCOMPARE(fx.ui.texts(), QStringList());
    }
};

QTEST_MAIN(GoodsLogicTest)
#include "GoodsLogicTest.moc"
