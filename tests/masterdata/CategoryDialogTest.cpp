// The category dialogs through their widgets: managing the tree (adding, renaming, the delete
// rules), choosing a node, and the drop-down picker of the goods dialog.
#include "CategoryRows.h"
#include "EditDialogPage.h"
#include "ForcedFailure.h"
#include "GuiFixture.h"

#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "masterdata/Aa_tree.h"
#include "masterdata/Aa_tree_edit1.h"
#include "masterdata/Aa_tree_select1.h"
#include "masterdata/CategoryTreeCombo.h"
#include "masterdata/CategoryTreeLoad.h"
#include "masterdata/CategoryTreeModel.h"
#include "masterdata/CategoryTreePicker.h"
#include "masterdata/CategoryTreeView.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// 文具 (笔, 纸) and 食品.
void fillTree() {
    // Rows written straight into the table: -1 marks a top-level parent, and each level adds two
    // characters to the level code, so 0101 and 0102 are the children of 01.
    InsertCategory(1, "A", "文具", -1, "01");
    InsertCategory(2, "A1", "笔", 1, "0101");
    InsertCategory(3, "A2", "纸", 1, "0102");
    InsertCategory(4, "B", "食品", -1, "02");
    // Rows inserted here bypass the key table, so its last key is set to 4 by hand; the tests
    // below expect the first category a dialog adds to get id 5.
    SetLastKey("aa_goodstype", 4);
}

// The category tree of a dialog.
CategoryTreeView *tree(QWidget *dialog) {
    // The tree is found by its object name, so renaming TreeView1 in the dialogs breaks every test
    // here.
    return WindowPage(dialog).control<CategoryTreeView>(QStringLiteral("TreeView1"));
}

void select(CategoryTreeView *tree, int id) {
    // -1 is the id of the 全部 root node, which exists only when the tree is loaded with its root
    // (choose mode and the picker).
    QVERIFY(tree->selectId(id));
}

// A double-click on the current node, as the mouse sends it: press, release, double-click.
void doubleClick(CategoryTreeView *tree) {
    // visualRect is empty for an item hidden under a collapsed parent, so the node must be
    // selected and its parents expanded before calling this; otherwise the clicks land on the
    // viewport's origin.
    const QPoint at = tree->visualRect(tree->currentIndex()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// The goods dialog's category box as it sits: the box, the next field, the tree below.
struct PickerHost {
    // Members are built in declaration order: the window first, then the three widgets parented to
    // it, and the picker last, because it takes pointers to all of them. On destruction the picker
    // goes first and the window then deletes its children.
    QWidget window;
    CategoryTreeCombo *box = new CategoryTreeCombo(&window);
    QLineEdit *next = new QLineEdit(&window);
    TForm_AA_Tree_Select1 *tree = new TForm_AA_Tree_Select1(&window);
    CategoryTreePicker picker{box, tree, next, &window};

    // The object names match the goods dialog's fields, so lookups by name behave as they do
    // there.
    PickerHost() {
        box->setObjectName(QStringLiteral("BoxType"));
        next->setObjectName(QStringLiteral("Edit4"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        layout->addStretch();
        window.resize(300, 400);
        // ::tree reaches the namespace helper, since the member named tree hides it inside this
        // struct. true loads the tree with its 全部 root, which doubleClickChooses selects as -1.
        LoadCategoryTree(true, ::tree(tree));
        // The window must be shown and active with focus in the box, or typing and focus changes
        // never reach the picker; each test also waits for activation.
        window.show();
        window.activateWindow();
        box->setFocus();
    }
};

} // namespace

class CategoryDialogTest : public QObject {
    Q_OBJECT

private slots:
    void manageModeAddsSiblingsAndChildren() {
        GuiFixture fx;
        fillTree();
        TForm_AA_Tree dialog(TForm_AA_Tree::Manage, "aa_goodstype", "goodstypeid", "商品分类");
        dialog.show();
        const WindowPage page(&dialog);
        // SpeedButton1 is the choose button, so manage mode hides it while showing the add
        // buttons.
        QVERIFY(!page.isVisible("SpeedButton1"));
        QVERIFY(page.isVisible("SpBtAdd1"));
        // The two rows are 文具 and 食品.
        QCOMPARE(tree(&dialog)->treeModel()->rowCount(), 2); // no root in manage mode

        // "新增下级" under 文具, twice through "保存新增(&S)", then closed.
        select(tree(&dialog), 1);
        // The handler must be registered before the click that opens the modal edit dialog,
        // because the click blocks until the dialog closes.
        fx.onNextModal([](QDialog *d) {
            auto *edit = qobject_cast<TForm_AA_Tree_Edit1 *>(d);
            QVERIFY(edit);
            const EditDialogPage page(edit);
            QCOMPARE(edit->windowTitle(), QStringLiteral("分类资料"));
            // The leading space is kept in the stored name, as the row check below shows (" 墨水"),
            // while the spell code MS is still derived from it.
            GuiFixture::type(page.field("Edit1"), QStringLiteral(" 墨水"));
            GuiFixture::pressEnter(page.field("Edit1"));
            QCOMPARE(edit->focusWidget(), page.field("Edit2"));
            GuiFixture::type(page.field("Edit2"), QStringLiteral("A3"));
            // 保存新增 saves and clears the name but keeps the code, so the second saveNew reuses A3
            // and is refused; the only message shown is that duplicate notice.
            page.saveNew();
            QCOMPARE(page.fieldText("Edit1"), QString());
            QCOMPARE(page.fieldText("Edit2"), QStringLiteral("A3"));
            page.setField("Edit1", QStringLiteral("胶水"));
            page.saveNew(); // the same code again
            page.setField("Edit2", QStringLiteral("A4"));
            page.save();
        });
        page.click("SpBtAdd2");
        fx.expectModalHandled();
        QCOMPARE(fx.ui.texts(), QStringList{"编号重复，请重新输入！"});
        // The two new children follow 0102 under 01, so they get 0103 and 0104, with spell codes
        // MS and JS made from their names.
        QCOMPARE(
            TestAppDir::rows("select name,parentid,levelcode,namecode from aa_goodstype where goodstypeid>4 "
                             "order by levelcode"),
            QStringLiteral(" 墨水|1|0103|MS;胶水|1|0104|JS"));
        // The tree was reloaded with the new nodes.
        QVERIFY(tree(&dialog)->treeModel()->indexOfId(5).isValid());

        // "新增同级" beside 笔 lands under 文具; blanks only are refused.
        select(tree(&dialog), 2);
        // Clearing the recorded messages makes the next comparison cover only this part of the
        // test.
        fx.ui.clear();
        // The first save is refused for a blank name and the second for a blank code; the third is
        // accepted and closes the dialog.
        fx.onNextModal([](QDialog *d) {
            QVERIFY(qobject_cast<TForm_AA_Tree_Edit1 *>(d));
            const EditDialogPage page(d);
            page.setField("Edit1", QStringLiteral("  "));
            page.setField("Edit2", QStringLiteral("A5"));
            page.save();
            page.setField("Edit1", QStringLiteral("尺"));
            page.setField("Edit2", QStringLiteral("  "));
            page.save();
            page.setField("Edit2", QStringLiteral("A5"));
            page.save();
        });
        page.click("SpBtAdd1");
        fx.expectModalHandled();
        QCOMPARE(fx.ui.texts(), (QStringList{"名称不能为空！", "编号不能为空！"}));
        // 新增同级 beside 笔 adds under 笔's parent 01, where 0101 to 0104 are taken, so the new row
        // gets 0105.
        QCOMPARE(TestAppDir::value("select levelcode from aa_goodstype where tablecode='A5'"),
                 QStringLiteral("0105"));
    }

    void editRenamesAndRefusesADuplicateCode() {
        GuiFixture fx;
        fillTree();
        TForm_AA_Tree dialog(TForm_AA_Tree::Manage, "aa_goodstype", "goodstypeid", "商品分类");
        dialog.show();
        const WindowPage page(&dialog);
        select(tree(&dialog), 2);
        fx.onNextModal([](QDialog *d) {
            auto *edit = qobject_cast<TForm_AA_Tree_Edit1 *>(d);
            const EditDialogPage page(edit);
            QCOMPARE(page.fieldText("Edit1"), QStringLiteral("笔"));
            QCOMPARE(page.fieldText("Edit2"), QStringLiteral("A1"));
            page.setField("Edit1", QStringLiteral("钢笔"));
            // B is already 食品's code, so this save is refused with 编号重复！.
            page.setField("Edit2", QStringLiteral("B"));
            page.save(); // refused: stays open
            QVERIFY(edit->isVisible());
            // Keeping the row's own code A1 is accepted: the duplicate check does not count the
            // row being edited.
            page.setField("Edit2", QStringLiteral("A1"));
            page.save();
        });
        page.click("SpBtEdit");
        fx.expectModalHandled();
        QCOMPARE(fx.ui.texts(), QStringList{"编号重复！"});
        // The spell code is made again from the new name (GB), while the code and level code stay
        // as they were.
        QCOMPARE(TestAppDir::rows(
                     "select name,namecode,tablecode,levelcode from aa_goodstype where goodstypeid=2"),
                 QStringLiteral("钢笔|GB|A1|0101"));
        QCOMPARE(tree(&dialog)->treeModel()->node(tree(&dialog)->treeModel()->indexOfId(2))->name,
                 QStringLiteral("钢笔"));
    }

    void changeCheckOnClose() {
        GuiFixture fx;
        fillTree();
        // NewChild with parent id 1; the dialog is driven directly, not modally, so its visibility
        // can be checked after each reject.
        TForm_AA_Tree_Edit1 edit(TForm_AA_Tree_Edit1::NewChild, 1, "aa_goodstype", "goodstypeid");
        edit.show();
        const EditDialogPage editPage(&edit);
        editPage.setField("Edit1", QStringLiteral("墨水"));
        editPage.setField("Edit2", QStringLiteral("A9"));
        // Cancel to the save question keeps the dialog open with its edits.
        fx.answerNext(UiServices::Answer::Cancel);
        edit.reject();
        QVERIFY(edit.isVisible());
        // Yes saves first and then closes; the new row under 01 gets 0103, after 0101 and 0102.
        fx.answerNext(UiServices::Answer::Yes);
        edit.reject();
        QVERIFY(!edit.isVisible());
        QVERIFY(edit.saved());
        QCOMPARE(fx.ui.texts(), (QStringList{"当前数据已更改，是否保存？", "当前数据已更改，是否保存？"}));
        QCOMPARE(TestAppDir::value("select levelcode from aa_goodstype where tablecode='A9'"),
                 QStringLiteral("0103"));
        // "取消退出(&C)" asks nothing.
        TForm_AA_Tree_Edit1 other(TForm_AA_Tree_Edit1::NewSibling, -1, "aa_goodstype", "goodstypeid");
        other.show();
        const EditDialogPage otherPage(&other);
        otherPage.setField("Edit1", QStringLiteral("x"));
        fx.ui.clear();
        // 取消退出 closes without the change question even though a field was edited, so no message is
        // recorded.
        otherPage.cancel();
        QVERIFY(!other.isVisible());
        QCOMPARE(fx.ui.texts(), QStringList());
    }

    void deleteRules() {
        GuiFixture fx;
        fillTree();
        TForm_AA_Tree dialog(TForm_AA_Tree::Manage, "aa_goodstype", "goodstypeid", "商品分类");
        dialog.show();
        const WindowPage page(&dialog);
        select(tree(&dialog), 1);
        // The confirmation comes first; only then is the node with children refused, so both
        // messages appear and no row goes.
        fx.answerNext(UiServices::Answer::Yes);
        page.click("SpBtDelete");
        QCOMPARE(fx.ui.texts(),
                 (QStringList{"是否确定删除数据？", "该类别包含下级分类，请先删除下级分类！"}));
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype"), QStringLiteral("4"));

        select(tree(&dialog), 3);
        // No to the confirmation leaves the leaf in place.
        fx.answerNext(UiServices::Answer::No);
        page.click("SpBtDelete");
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype"), QStringLiteral("4"));
        // Yes deletes the leaf 纸 from both the table and the tree.
        fx.answerNext(UiServices::Answer::Yes);
        page.click("SpBtDelete");
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype where goodstypeid=3"),
                 QStringLiteral("0"));
        QVERIFY(!tree(&dialog)->treeModel()->indexOfId(3).isValid());

        fx.ui.clear();
        fx.answerNext(UiServices::Answer::Yes);
        // The command is found by its text; a single confirmation empties both the table and the
        // tree.
        page.trigger("全部删除");
        QCOMPARE(fx.ui.texts(), QStringList{"是否确定删除所有数据？"});
        QCOMPARE(TestAppDir::value("select count(*) from aa_goodstype"), QStringLiteral("0"));
        QCOMPARE(tree(&dialog)->treeModel()->rowCount(), 0);
    }

    // A change the database refuses says why on the line after the message; nothing changes.
    void refusedChangesSayWhy() {
        GuiFixture fx;
        fillTree();
        // The database is made to refuse updates and deletes on aa_goodstype, giving the reason
        // "row is locked".
        for (const char *kind : {"update", "delete"})
            ForcedFailure::refuse(ShareDM1->ShareConn, QStringLiteral("refuse_%1").arg(kind),
                                  QStringLiteral("aa_goodstype"), kind, QString(),
                                  QStringLiteral("row is locked"));
        // The reason must follow the message after a CRLF and 原因：; the shown text is printed when
        // the check fails.
        auto failedWithReason = [&fx](const QString &message) {
            const QString shown = fx.ui.lastText();
            QVERIFY2(shown.startsWith(message + QStringLiteral("\r\n原因：")) &&
                         shown.contains(QStringLiteral("row is locked")),
                     qPrintable(shown));
        };
        TForm_AA_Tree dialog(TForm_AA_Tree::Manage, "aa_goodstype", "goodstypeid", "商品分类");
        dialog.show();
        select(tree(&dialog), 2);
        // BitBtn1 is the save that the refusal turns into 保存失败！; BitBtn3 is then clicked so the
        // modal can end and expectModalHandled can return.
        fx.onNextModal([&](QDialog *d) {
            GuiFixture::find<QLineEdit>(d, "Edit1")->setText(QStringLiteral("钢笔"));
            GuiFixture::find<QPushButton>(d, "BitBtn1")->click();
            failedWithReason(QStringLiteral("保存失败！"));
            GuiFixture::find<QPushButton>(d, "BitBtn3")->click();
        });
        GuiFixture::find<QToolButton>(&dialog, "SpBtEdit")->click();
        fx.expectModalHandled();

        // The confirmed delete of the leaf 笔 is refused with the database's reason.
        fx.answerNext(UiServices::Answer::Yes);
        GuiFixture::find<QToolButton>(&dialog, "SpBtDelete")->click();
        failedWithReason(QStringLiteral("删除失败！"));
        fx.answerNext(UiServices::Answer::Yes);
        // The N2 action, confirmed the same way, fails with the same message.
        GuiFixture::find<QAction>(&dialog, "N2")->trigger();
        failedWithReason(QStringLiteral("删除失败！"));
        // All four names remain unchanged, so neither the rename nor either delete took effect.
        QCOMPARE(TestAppDir::rows("select name from aa_goodstype order by goodstypeid"),
                 QStringLiteral("文具;笔;纸;食品"));
    }

    void chooseMode() {
        GuiFixture fx;
        fillTree();
        TForm_AA_Tree dialog(TForm_AA_Tree::Choose, "aa_goodstype", "goodstypeid", "商品分类");
        dialog.show();
        const WindowPage page(&dialog);
        QVERIFY(page.isVisible("SpeedButton1"));
        for (const char *hidden : {"SpBtAdd1", "SpBtAdd2", "SpBtEdit", "SpBtDelete"})
            QVERIFY(!page.isVisible(hidden));
        QVERIFY(!page.command("全部删除")->isVisible());
        // In choose mode the first row is the 全部 root.
        QCOMPARE(tree(&dialog)->treeModel()->node(tree(&dialog)->treeModel()->index(0, 0))->name,
                 QStringLiteral("全部"));
        // With nothing selected, the choose button is refused and the dialog stays open.
        page.click("SpeedButton1");
        QCOMPARE(fx.ui.texts(), QStringList{"请先选择类别！"});
        QVERIFY(dialog.isVisible());
        // Choosing the root is accepted: chosenId reports -1 and the dialog closes.
        select(tree(&dialog), -1);
        page.click("SpeedButton1");
        QVERIFY(dialog.chosen());
        QCOMPARE(dialog.chosenId(), -1);
        QVERIFY(!dialog.isVisible());
    }

    void typedNameChoosesNothing() {
        GuiFixture fx;
        fillTree();
        PickerHost host;
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        QVERIFY(!host.tree->isVisible());
        // Typing in the box opens the tree directly under it, aligned with its left edge.
        GuiFixture::type(host.box->lineEdit(), QStringLiteral("文具"));
        QVERIFY(host.tree->isVisible());
        QCOMPARE(host.tree->geometry().top(),
                 host.box->geometry().bottom()); // one pixel above its bottom edge
        QCOMPARE(host.tree->geometry().left(), host.box->geometry().left());
        // Leaving the box with only typed text selects nothing: the id stays 0 and the text is
        // cleared.
        host.next->setFocus();
        QCOMPARE(host.picker.categoryId(), 0);
        QCOMPARE(host.box->currentText(), QString());
    }

    void doubleClickChooses() {
        GuiFixture fx;
        fillTree();
        PickerHost host;
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.box->showPopup(); // the drop-down button toggles the tree
        QVERIFY(host.tree->isVisible());
        CategoryTreeView *tree = ::tree(host.tree);
        // Without expandAll, 笔 sits under a collapsed 文具 and the double-click would miss it.
        tree->expandAll();
        select(tree, 2);
        doubleClick(tree);
        // A double-click sets the id and the box text, hides the tree and moves focus on to the
        // next field.
        QCOMPARE(host.picker.categoryId(), 2);
        QCOMPARE(host.box->currentText(), QStringLiteral("笔"));
        QVERIFY(!host.tree->isVisible());
        QCOMPARE(host.window.focusWidget(), host.next);

        // The root chooses no category.
        host.box->setFocus();
        host.box->showPopup();
        // The root's id -1 comes out of the picker as 0, with empty text.
        select(tree, -1);
        doubleClick(tree);
        QCOMPARE(host.picker.categoryId(), 0);
        QCOMPARE(host.box->currentText(), QString());

        // A click elsewhere hides the tree; Enter in the box moves on.
        host.box->setFocus();
        host.box->showPopup();
        // A click on another widget hides the open tree.
        QTest::mouseClick(host.next, Qt::LeftButton);
        QVERIFY(!host.tree->isVisible());
        host.box->setFocus();
        GuiFixture::pressEnter(host.box->lineEdit());
        QCOMPARE(host.window.focusWidget(), host.next);
    }
};

// QTEST_MAIN supplies main() with the application object the widgets need; the .moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CategoryDialogTest)
#include "CategoryDialogTest.moc"
