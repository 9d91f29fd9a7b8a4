// The goods catalogue through its widgets: the category tree beside the list, searches kept to
// a category, the goods dialog (its category picker, unit list and price rule), "复制商品",
// "更新商品类别", and a new goods row reaching the entry form.
#include "CataloguePage.h"
#include "CategoryRows.h"
#include "EntryPage.h"
#include "MasterDataFixture.h"

#include "app/Main.h"
#include "masterdata/Aa_goods.h"
#include "masterdata/Aa_tree.h"
#include "masterdata/CategoryTreeCombo.h"
#include "masterdata/CategoryTreeNode.h"
#include "masterdata/CategoryTreeView.h"
#include "receipts/Ss_sale.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupField.h"
#include "ui/LookupGrid.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace MasterDataTest;

namespace {

// 文具 01 (笔 0101, 纸 0102) and 食品 02; five goods, one of them without a category.
void fillCatalogue() {
    // The four categories and the five goods are used by every test below. In list order, goods 1
    // to 5 show codes G1 to G5, and goods 5 has category 0, i.e. none.
    InsertCategory(1, "C1", "文具", -1, "01");
    InsertCategory(2, "C2", "笔", 1, "0101");
    InsertCategory(3, "C3", "纸", 1, "0102");
    InsertCategory(4, "C4", "食品", -1, "02");
    SetLastKey("aa_goodstype", 4);
    InsertGoodsRow(1, "钢笔", 2, "S1");
    InsertGoodsRow(2, "复印纸", 3, "S2");
    InsertGoodsRow(3, "面包", 4, "S3");
    InsertGoodsRow(4, "文具盒", 1, "S4");
    InsertGoodsRow(5, "无类别", 0, "S5");
    // The last keys are 5 for goods and 4 for categories, so the first goods row added gets key 6.
    SetLastKey("aa_goods", 5);
    // 包 (U+5305) sorts before 支 (U+652F), which is why the goods dialog lists 包 first.
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(1,'支','Z')");
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(2,'包','B')");
}

// Looks a widget up by object name and aborts the whole run with qFatal if it is absent, so
// callers can use the pointer without a null check.
template <typename T = QWidget> T *widget(QWidget *root, const char *name) {
    T *found = GuiFixture::find<T>(root, QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

// Types a name into "类别：" of the goods dialog, as a user would, and gives the box.
CategoryTreeCombo *typeCategory(QDialog *dialog, const QString &name) {
    auto *box = widget<CategoryTreeCombo>(dialog, "BoxType");
    box->setFocus();
    // Selecting all first makes the typed name replace whatever the box shows.
    box->lineEdit()->selectAll();
    GuiFixture::type(box->lineEdit(), name);
    return box;
}

// Column 0 of the list joined by commas, e.g. "G1,G2,G4".
QString codes(const ListView *list) {
    return column(list, 0).join(u',');
}

} // namespace

// Each test gets a new fixture, catalogue and shown window. m_list and m_tree point into m_window
// and are only valid until cleanup resets it.
class GoodsCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_fx = std::make_unique<GuiFixture>();
        fillCatalogue();
        m_window = std::make_unique<TForm_AA_Goods>();
        // With delete-on-close off, the window stays owned by m_window alone and can be closed
        // without being freed under it.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        m_list = widget<ListView>(m_window.get(), "ListView1");
        m_tree = widget<CategoryTreeView>(m_window.get(), "TreeView1");
    }

    void cleanup() {
        // The window goes before the fixture it was built with.
        m_window.reset();
        m_fx.reset();
    }

    void listFollowsTheTree() {
        // The tester checks the list model's consistency for the whole test and reports through
        // QtTest.
        QAbstractItemModelTester tester(m_list->listModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m_window->windowTitle(), QString("商品目录"));
        const QStringList captions{"编号", "名称", "助记码", "类别", "规格型号", "单位", "单价", "条码"};
        const QList<int> widths{120, 200, 100, 100, 160, 60, 80, 100};
        for (int c = 0; c < captions.size(); ++c) {
            QCOMPARE(m_list->listModel()->headerData(c, Qt::Horizontal).toString(), captions[c]);
            QCOMPARE(m_list->header()->sectionSize(c), widths[c]);
        }
        QCOMPARE(m_list->listModel()->row(0).cells,
                 QStringList({"G1", "钢笔", "S1", "笔", "规格", "个", "2.5", "691"}));
        // The hidden cells are the key, the code and the category id: goods 1, G1, category 2 (笔).
        QCOMPARE(m_list->listModel()->row(0).hidden, QStringList({"1", "G1", "2"}));
        QCOMPARE(m_list->listModel()->cell(4, 3), QString()); // no category
        auto *tabs = widget<QTabWidget>(m_window.get(), "PageControl1");
        QCOMPARE(tabs->tabText(0), QString("类别"));
        QCOMPARE(tabs->width(), 160);

        // A category and everything below it; the root lists every row.
        QVERIFY(m_tree->selectId(1));
        clickSelectedNode();
        QCOMPARE(codes(m_list), QString("G1,G2,G4"));
        QVERIFY(m_tree->selectId(2));
        clickSelectedNode();
        QCOMPARE(codes(m_list), QString("G1"));
        // The root's filter matches every key above 0, which brings back the goods without a
        // category too.
        QVERIFY(m_tree->selectId(-1));
        clickSelectedNode();
        QCOMPARE(m_window->CurrentFilter, QString("goodsid>0"));
        QCOMPARE(codes(m_list), QString("G1,G2,G3,G4,G5"));

        // A search keeps to the selected category; an empty text lists the category.
        QVERIFY(m_tree->selectId(1));
        auto *field = widget<QComboBox>(m_window.get(), "ComboBox1");
        auto *text = widget<QLineEdit>(m_window.get(), "Edit1");
        field->setCurrentIndex(1); // 按名称查询
        text->setText("纸");
        GuiFixture::pressEnter(text);
        QCOMPARE(codes(m_list), QString("G2"));
        text->clear();
        GuiFixture::pressEnter(text);
        QCOMPARE(codes(m_list), QString("G1,G2,G4"));
        // "显示全部" lists the selected category and below.
        QVERIFY(m_tree->selectId(2));
        // The last field entry is 显示全部. activated is emitted by hand, since setCurrentIndex alone
        // does not emit it.
        field->setCurrentIndex(field->count() - 1);
        emit field->activated(field->count() - 1);
        QCOMPARE(codes(m_list), QString("G1"));

        // The popup: the catalogue's commands with the two of the goods before 导出Excel.
        QStringList items;
        for (const QAction *action : widget<QMenu>(m_window.get(), "PopupMenu1")->actions())
            items << (action->isSeparator() ? QString("-") : action->text());
        QCOMPARE(items, QStringList({"刷新", "全选", "全清", "反选", "-", "复制商品", "更新商品类别", "-",
                                     "导出Excel"}));
    }

    void treeRefreshShowsNewCategories() {
        InsertCategory(5, "C5", "饮料", -1, "03");
        // A category inserted behind the tree's back is missing until 刷新类别 reloads it.
        QVERIFY(!m_tree->selectId(5));
        CataloguePage(m_window.get()).trigger("刷新类别");
        QVERIFY(m_tree->selectId(5));
    }

    // Node 0 means nothing is selected. The root and no selection both store category 0 and show
    // no name.
    void newRowStartsInTheSelectedCategory_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("category") << 2 << "笔"
                                  << "2";
        QTest::newRow("root") << -1 << ""
                              << "0";
        QTest::newRow("nothing selected") << 0 << ""
                                          << "0";
    }

    void newRowStartsInTheSelectedCategory() {
        QFETCH(int, node);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        if (node != 0)
            QVERIFY(m_tree->selectId(node));
        m_fx->onNextModal([&](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), QString("Form_AA_Goods_Edit1"));
            QCOMPARE(dialog->windowTitle(), QString("商品资料"));
            QCOMPARE(widget<QComboBox>(dialog, "BoxType")->currentText(), shown);
            QCOMPARE(edit(dialog, "Edit3")->text(), QString("0"));
            auto *units = widget<QComboBox>(dialog, "ComboBox1");
            // The unit box lists the stored units but starts empty. The unit is typed as free
            // text.
            QCOMPARE(units->count(), 2);
            QCOMPARE(units->itemText(0), QString("包"));
            QCOMPARE(units->currentText(), QString());
            edit(dialog, "Edit5")->setText("铅笔");
            units->setEditText("支");
            widget<QPushButton>(dialog, "BitBtn2")->click(); // 保存退出
        });
        CataloguePage(m_window.get()).add();
        m_fx->expectModalHandled();
        QCOMPARE(m_fx->ui.texts(), QStringList());
        // An empty code takes the next code of the goods numbering.
        QCOMPARE(TestAppDir::rows("select tablecode,name,namecode,goodstypeid,unit_name,price from aa_goods "
                                  "where goodsid=6"),
                 QString("00001|铅笔|QB|%1|支|0").arg(stored));
        // The new row is appended last, with hidden cells key, code and category id.
        const ListRow row = m_list->listModel()->row(m_list->listModel()->rowCount() - 1);
        QCOMPARE(row.cells, QStringList({"00001", "铅笔", "QB", shown, "", "支", "0", ""}));
        QCOMPARE(row.hidden, QStringList({"6", "00001", stored}));
    }

    // Typing a name opens the tree picker but chooses nothing. When the focus leaves, the box is
    // empty and 0 is stored.
    void typedCategoryChoosesNothing() {
        QVERIFY(m_tree->selectId(2));
        m_fx->onNextModal([](QDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            CategoryTreeCombo *box = typeCategory(dialog, QStringLiteral("食品"));
            QVERIFY(widget(dialog, "Form_AA_Tree_Select1")->isVisible());
            edit(dialog, "Edit4")->setFocus();
            QCOMPARE(box->currentText(), QString());
            edit(dialog, "Edit5")->setText("饼干");
            widget<QPushButton>(dialog, "BitBtn2")->click();
        });
        CataloguePage(m_window.get()).add();
        m_fx->expectModalHandled();
        QCOMPARE(TestAppDir::value("select goodstypeid from aa_goods where name='饼干'"), QString("0"));
    }

    void typedCategorySavedByItsShortcut() {
        // "保存退出(&A)" by its key leaves the focus in "类别：": the typed name still chooses
        // nothing, and the list row says so as the table does.
        m_list->selectRow(0); // 钢笔 in 笔
        m_fx->onNextModal([](QDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            typeCategory(dialog, QStringLiteral("食品"));
            // The dialog's close may happen after the key event returns, hence QTRY_VERIFY.
            QTest::keyClick(dialog, Qt::Key_A, Qt::AltModifier);
            QTRY_VERIFY(!dialog->isVisible());
        });
        CataloguePage(m_window.get()).edit();
        m_fx->expectModalHandled();
        QCOMPARE(m_fx->ui.texts(), QStringList());
        QCOMPARE(TestAppDir::value("select goodstypeid from aa_goods where goodsid=1"), QString("0"));
        QCOMPARE(m_list->listModel()->cell(0, 3), QString());
        QCOMPARE(m_list->listModel()->hidden(0, 2), QString("0"));
    }

    void categoryChosenFromTheTree() {
        // Editing the row of 钢笔 (笔) into 纸 by a double-click on its node.
        m_list->selectRow(0);
        m_fx->onNextModal([](QDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto *box = widget<CategoryTreeCombo>(dialog, "BoxType");
            QCOMPARE(box->currentText(), QString("笔"));
            box->setFocus();
            box->showPopup(); // the drop-down button opens the tree
            auto *frame = widget(dialog, "Form_AA_Tree_Select1");
            QVERIFY(frame->isVisible());
            // The tree drops below the box and stays whole inside the dialog.
            QCOMPARE(frame->geometry().top(), box->geometry().bottom());
            QVERIFY2(dialog->rect().contains(frame->geometry()), "the tree is cut off by the dialog's edge");
            auto *tree = widget<CategoryTreeView>(frame, "TreeView1");
            tree->expandAll();
            QVERIFY(tree->selectId(3));
            const QPoint at = tree->visualRect(tree->currentIndex()).center();
            // The single click selects the node and the double-click chooses it, which sets the
            // box and folds the tree away.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(box->currentText(), QString("纸"));
            QVERIFY(!frame->isVisible());
            // Opened again, the tree stands on the chosen category; Esc folds it away and
            // leaves the dialog open.
            box->setFocus();
            box->showPopup();
            QCOMPARE(tree->selectedNode()->id, 3);
            QTest::keyClick(tree, Qt::Key_Escape);
            QVERIFY(!frame->isVisible());
            QVERIFY(dialog->isVisible());
            widget<QPushButton>(dialog, "BitBtn2")->click();
        });
        // Counting starts here, after fillCatalogue, so the one expected write is this dialog's
        // update.
        countWrites("aa_goods");
        CataloguePage(m_window.get()).edit();
        m_fx->expectModalHandled();
        QCOMPARE(writes(), QString("update"));
        QCOMPARE(TestAppDir::value("select goodstypeid from aa_goods where goodsid=1"), QString("3"));
        QCOMPARE(m_list->listModel()->cell(0, 3), QString("纸"));
        QCOMPARE(m_list->listModel()->hidden(0, 2), QString("3"));
    }

    // Every text that is not a non-negative plain number becomes 0 in the edit and in the table. A
    // valid price keeps its typed form in the edit, while the table holds the number, so 12.50 is
    // stored as 12.5.
    void priceIsNormalised_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("negative") << "-5"
                                  << "0"
                                  << "0";
        QTest::newRow("letters") << "abc"
                                 << "0"
                                 << "0";
        QTest::newRow("thousands comma") << "1,000"
                                         << "0"
                                         << "0";
        QTest::newRow("empty") << ""
                               << "0"
                               << "0";
        QTest::newRow("statement text") << "1);drop table aa_goods;--"
                                        << "0"
                                        << "0";
        QTest::newRow("trailing zeros kept") << "12.50"
                                             << "12.50"
                                             << "12.5";
    }

    void priceIsNormalised() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        m_fx->onNextModal([&](QDialog *dialog) {
            QLineEdit *price = edit(dialog, "Edit3");
            QCOMPARE(price->maxLength(), 50);
            price->setText(typed);
            // Leaving the price edit is what normalises its text.
            leave(price);
            QCOMPARE(price->text(), shown);
            // The code P1 lets the stored row be found. A name is given so that the save is
            // accepted.
            edit(dialog, "Edit1")->setText("P1");
            edit(dialog, "Edit5")->setText("价格");
            widget<QPushButton>(dialog, "BitBtn2")->click();
        });
        CataloguePage(m_window.get()).add();
        m_fx->expectModalHandled();
        QCOMPARE(m_fx->ui.texts(), QStringList());
        QCOMPARE(TestAppDir::value("select price from aa_goods where tablecode='P1'"), stored);
    }

    void priceIsComparedAsANumber() {
        // 2.5 typed as 2.50 is no change: the dialog leaves without asking or writing.
        m_list->selectRow(0);
        countWrites("aa_goods");
        m_fx->onNextModal([](QDialog *dialog) {
            edit(dialog, "Edit3")->setText("2.50");
            widget<QPushButton>(dialog, "BitBtn2")->click();
            QVERIFY(!dialog->isVisible());
        });
        CataloguePage(m_window.get()).edit();
        m_fx->expectModalHandled();
        QCOMPARE(m_fx->ui.texts(), QStringList());
        QCOMPARE(writes(), QString());
    }

    void copyGoodsAddsASecondRow() {
        // Row 1 is G2. The copy dialog starts with its code, so the first "save new" is refused as
        // 编号重复！. " G2b " is stored trimmed, with every other field copied, and the list grows from
        // 5 rows to 6.
        m_list->selectRow(1); // 复印纸 in 纸
        m_fx->onNextModal([](QDialog *dialog) {
            QCOMPARE(edit(dialog, "Edit1")->text(), QString("G2"));
            // The code unchanged is taken.
            widget<QPushButton>(dialog, "BitBtn1")->click(); // 保存新增
            edit(dialog, "Edit1")->setText(" G2b ");
            widget<QPushButton>(dialog, "BitBtn1")->click();
            // BitBtn3 ends the dialog after the copy is stored.
            widget<QPushButton>(dialog, "BitBtn3")->click();
        });
        CataloguePage(m_window.get()).trigger("复制商品");
        m_fx->expectModalHandled();
        QCOMPARE(m_fx->ui.texts(), QStringList{"编号重复！"});
        QCOMPARE(TestAppDir::rows("select tablecode,name,goodstypeid,goodsmodal,unit_name,price,barcode from "
                                  "aa_goods where name='复印纸' order by goodsid"),
                 QString("G2|复印纸|3|规格|个|2.5|692;G2b|复印纸|3|规格|个|2.5|692"));
        QCOMPARE(m_list->listModel()->rowCount(), 6);
    }

    void updateCategoryToTheRoot() {
        // The update goes by the ticked rows G1, G2 and G3, not the current row. G4 keeps category
        // 1, and the ticks stay after the update.
        for (int row : {0, 1, 2})
            m_list->listModel()->setTicked(row, true);
        m_fx->onNextModal([](QDialog *dialog) {
            auto *tree = qobject_cast<TForm_AA_Tree *>(dialog);
            QVERIFY(tree);
            QCOMPARE(tree->windowTitle(), QString("商品分类"));
            // Choosing the root (-1) stores category 0 and clears the name in the list.
            QVERIFY(widget<CategoryTreeView>(tree, "TreeView1")->selectId(-1));
            widget<QToolButton>(tree, "SpeedButton1")->click(); // 开始更新
        });
        CataloguePage(m_window.get()).trigger("更新商品类别");
        m_fx->expectModalHandled();
        QCOMPARE(m_fx->ui.texts(), QStringList{"修改成功！"});
        QCOMPARE(TestAppDir::rows("select goodstypeid from aa_goods order by goodsid"), QString("0;0;0;1;0"));
        QCOMPARE(column(m_list, 3), QStringList({"", "", "", "文具", ""}));
        QCOMPARE(m_list->listModel()->tickedCount(), 3);
    }

    void updateWithoutAChoiceChangesNothing() {
        m_list->selectRow(0);
        // Closing the tree without a choice leaves goods 1 in category 2 and shows no message.
        m_fx->onNextModal([](QDialog *dialog) { dialog->reject(); });
        CataloguePage(m_window.get()).trigger("更新商品类别");
        m_fx->expectModalHandled();
        QCOMPARE(m_fx->ui.texts(), QStringList());
        QCOMPARE(TestAppDir::value("select goodstypeid from aa_goods where goodsid=1"), QString("2"));
    }

    void newGoodsReachTheEntryForm() {
        m_fx->onNextModal([](QDialog *dialog) {
            edit(dialog, "Edit1")->setText("N1");
            edit(dialog, "Edit5")->setText("订书机");
            edit(dialog, "Edit3")->setText("18");
            edit(dialog, "Edit6")->setText("6977");
            widget<QPushButton>(dialog, "BitBtn2")->click();
        });
        CataloguePage(m_window.get()).add();
        m_fx->expectModalHandled();

        // After the save, the main window's active child is expected to be the sale entry form.
        auto *entry = qobject_cast<TForm_SS_Sale *>(m_fx->mainWindow()->activeChild());
        QVERIFY(entry);
        const EntryPage bill(entry);
        // The barcode box finds the new row.
        bill.scan("6977");
        QCOMPARE(m_fx->ui.texts(), QStringList());
        QCOMPARE(bill.line(1).code, QString("N1"));
        QCOMPARE(bill.line(1).name, QString("订书机"));
        // So does the goods lookup, by its spell code.
        auto *goods = GuiFixture::find<LookupField>(entry, "GoodsLookup");
        QVERIFY(goods);
        // DSJ, typed as a spell code, finds the same row through the goods lookup.
        goods->box()->setEditText("DSJ");
        goods->search();
        QCOMPARE(goods->grid()->recordCount(), 1);
        QCOMPARE(goods->grid()->value("tablecode"), QString("N1"));
    }

    void smallestSizeKeepsEveryControlInView() {
        // The window at its smallest, as the main window's client area gives it.
        m_window->resize(m_window->minimumSize());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // 835×500 is the smallest size, and every control must fit inside it.
        QCOMPARE(m_window->size(), QSize(835, 500));
        QCOMPARE(m_window->minimumSizeHint().width() <= 835, true);
        const QRect inside = m_window->rect();
        // Maps a widget's origin into window coordinates, so rectangles of nested widgets can be
        // compared.
        const auto place = [this](const char *name) {
            QWidget *w = widget<QWidget>(m_window.get(), name);
            return QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size());
        };
        // The search bar and the tool bar, left to right, apart and whole.
        const QList<const char *> bar{"ComboBox1", "Edit1",      "SpeedButton3", "SpBtAdd",
                                      "SpBtEdit",  "SpBtDelete", "SpBtClose"};
        // Each control lies inside the window, is at least as wide as its size hint, and starts to
        // the right of the one before it.
        for (int i = 0; i < bar.size(); ++i) {
            const QRect r = place(bar[i]);
            QVERIFY2(inside.contains(r), bar[i]);
            QVERIFY2(r.width() >= widget<QWidget>(m_window.get(), bar[i])->minimumSizeHint().width(), bar[i]);
            if (i > 0)
                QVERIFY2(place(bar[i - 1]).right() < r.left(), bar[i]);
        }
        QVERIFY(place("Edit1").width() >= 100);
        const QRect status = place("StatusBar1");
        QVERIFY(inside.contains(status));
        // The list must end above the status bar, with no overlap.
        QVERIFY(place("ListView1").bottom() < status.top());
    }

private:
    // A real click on the selected node is what reloads the list. Searches and 显示全部 read the
    // selection without it.
    void clickSelectedNode() {
        const QPoint at = m_tree->visualRect(m_tree->currentIndex()).center();
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<GuiFixture> m_fx;
    std::unique_ptr<TForm_AA_Goods> m_window;
    ListView *m_list = nullptr;
    CategoryTreeView *m_tree = nullptr;
};

QTEST_MAIN(GoodsCatalogueTest)
#include "GoodsCatalogueTest.moc"
