// The list-and-edit pattern through its widgets, on the units; then what the remark phrases
// and payment methods have of their own.
#include "CataloguePage.h"
#include "EditDialogPage.h"
#include "MasterDataFixture.h"

#include "app/Main.h"
#include "data/SpellCode.h"
#include "masterdata/Aa_chargetype.h"
#include "masterdata/Aa_remark.h"
#include "masterdata/Aa_unit.h"
#include "masterdata/Aa_unit_edit1.h"
#include "masterdata/MasterDataEntities.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace MasterDataTest;
using Answer = UiServices::Answer;

namespace {

// The question the unit dialog asks before leaving or stepping away from unsaved changes.
// savePromptAnswers expects it as the first text shown.
const QString Prompt = QStringLiteral("当前数据已更改，是否保存？");

// Three units (keys 1-3) and the key counter behind them.
void storeUnits() {
    // Keys 1 to 3 with maxkey 3, so the first unit saved by a dialog gets key 4, as
    // newUnitIsStoredAndListed checks. Sorted by name, the list shows 个 (key 2), 件 (key 3), 箱 (key
    // 1), so row 0 of the list is key 2.
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(1,'箱','X')");
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(2,'个','G')");
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(3,'件','J')");
    TestAppDir::exec("insert into xt_tablekey(tablename,maxkey)values('aa_unit',3)");
}

// Gives every unit as "id|name|namecode", joined by ';' and ordered by key, e.g.
// "1|箱|X;2|个|G;3|件|J" for the seeded table.
QString units() {
    return TestAppDir::rows("select unitid,name,namecode from aa_unit order by unitid");
}

} // namespace

// Each test slot runs between init and cleanup, so it starts with a new fixture, the three units,
// and an empty write count for aa_unit.
class EditPatternTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listShowsTheUnitsByName();
    void menuOpensTheListAndItsDialog();
    void newUnitIsStoredAndListed();
    void duplicateNameIsRefused_data();
    void duplicateNameIsRefused();
    void emptyOrBlankNameIsRefused_data();
    void emptyOrBlankNameIsRefused();
    void quotesArePlainText();
    void spellCodeOnlyChangeSkipsTheNameCheck();
    void saveWithoutChangeWritesNothing();
    void longerStoredTextIsKeptWhole();
    void savePromptAnswers_data();
    void savePromptAnswers();
    void cancelLeavesWithoutAsking();
    void steppingStopsAtBothEnds();
    void steppingSwitchesANewDialogToEditMode();
    void saveNewStoresACopy();
    void spellCodeIsFilledFromTheName();
    void enterWalksToTheSaveButton();
    void deleteCommands();
    void failedDeleteLeavesTheRow();
    void otherSimpleLists_data();
    void otherSimpleLists();

private:
    // The unit list, shown, and an edit dialog on it (editMode 1 on the given row).
    TForm_AA_Unit_Edit1 *openDialog(int editMode, int row = 0);
    CataloguePage listPage() const { return CataloguePage(m_list.get()); }

    // The fixture outlives the widgets: cleanup resets it last.
    std::unique_ptr<GuiFixture> m_fx;
    std::unique_ptr<TForm_AA_Unit> m_list;
    // The dialog is built on the list's view with the list window passed in, so cleanup destroys
    // it before m_list.
    std::unique_ptr<TForm_AA_Unit_Edit1> m_dialog;
};

// countWrites runs after storeUnits, so the three seed inserts are not counted. writes() then
// shows only what a test's dialog or list does, which is why an unchanged save can expect an empty
// string.
void EditPatternTest::init() {
    m_fx = std::make_unique<GuiFixture>();
    storeUnits();
    countWrites("aa_unit");
}

void EditPatternTest::cleanup() {
    m_dialog.reset();
    m_list.reset();
    m_fx.reset();
}

// The row is selected before the dialog is constructed, so a dialog in mode 1 loads that row. With
// the name sort, row 0 is 个 (key 2, spell code G).
TForm_AA_Unit_Edit1 *EditPatternTest::openDialog(int editMode, int row) {
    m_list = std::make_unique<TForm_AA_Unit>();
    m_list->show();
    listPage().selectRow(row);
    m_dialog = std::make_unique<TForm_AA_Unit_Edit1>(listPage().list(), static_cast<RecordMode>(editMode),
                                                     m_list.get());
    m_dialog->show();
    return m_dialog.get();
}

void EditPatternTest::listShowsTheUnitsByName() {
    // Uses a list window of its own rather than m_list, so no dialog is involved.
    TForm_AA_Unit list;
    list.show();
    const CataloguePage page(&list);
    QCOMPARE(list.windowTitle(), QString("商品单位"));
    QCOMPARE(list.objectName(), QString("Form_AA_Unit"));
    QCOMPARE(list.minimumSize(), QSize(430, 500));
    const ListModel *model = page.rows();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("单位"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("助记码"));
    QCOMPARE(page.list()->header()->sectionSize(0), 160);
    QCOMPARE(page.list()->header()->sectionSize(1), 160);
    // name asc, in the database's order of text (code units): 个 < 件 < 箱
    QCOMPARE(page.column(0), QStringList({"个", "件", "箱"}));
    // The hidden cell of a row holds its key: 个 is stored with unitid 2.
    QCOMPARE(model->hidden(0, 0), QString("2"));
    QCOMPARE(page.currentRow(), 0);
    for (const char *name : {"SpBtAdd", "SpBtEdit", "SpBtDelete", "SpBtClose"})
        QVERIFY(GuiFixture::find<QToolButton>(&list, name));
    QCOMPARE(GuiFixture::find<QAction>(&list, "N6")->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(GuiFixture::find<QAction>(&list, "N4")->text(), QString("全部删除"));
    QCOMPARE(GuiFixture::find<QAction>(&list, "N8")->text(), QString("导出Excel"));
    // A row added behind the list's back shows after "刷新".
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(9,'桶','T')");
    GuiFixture::find<QAction>(&list, "N6")->trigger();
    QCOMPARE(model->rowCount(), 4);
}

// Both the list and its edit dialog run modally. The inner handler is registered inside the outer
// one, before the double-click, so it catches the dialog that the list opens. Each
// expectModalHandled checks that its handler really ran.
void EditPatternTest::menuOpensTheListAndItsDialog() {
    TForm_Main *main = m_fx->mainWindow();
    m_fx->onNextModal([this](QDialog *list) {
        QCOMPARE(list->objectName(), QString("Form_AA_Unit"));
        auto *view = GuiFixture::find<ListView>(list, "ListView1");
        QCOMPARE(view->listModel()->rowCount(), 3);
        m_fx->onNextModal([](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), QString("Form_AA_Unit_Edit1"));
            QCOMPARE(dialog->windowTitle(), QString("单位资料"));
            QCOMPARE(edit(dialog, "Edit1")->text(), QString("个"));
            QCOMPARE(edit(dialog, "Edit2")->text(), QString("G"));
            QCOMPARE(edit(dialog, "Edit1")->maxLength(), 50);
            QCOMPARE(edit(dialog, "Edit2")->maxLength(), 50);
            QTest::keyClick(dialog, Qt::Key_Escape); // unchanged: closes without asking
            QVERIFY(!dialog->isVisible());
        });
        // A double-click on row 0 opens the dialog on 个, hence the expected "个" and "G" in the two
        // edits.
        emit view->doubleClicked(view->listModel()->index(0, 0));
        m_fx->expectModalHandled();
        GuiFixture::find<QToolButton>(list, "SpBtClose")->click();
    });
    main->runCommand(Command::GoodsUnits);
    m_fx->expectModalHandled();
    // No message of any kind was shown on the whole way through.
    QVERIFY(m_fx->ui.texts().isEmpty());
}

// Mode 0 is a new record. Its fields start empty, and the spell code is left to the dialog.
void EditPatternTest::newUnitIsStoredAndListed() {
    TForm_AA_Unit_Edit1 *dialog = openDialog(0);
    const EditDialogPage page(dialog);
    QCOMPARE(edit(dialog, "Edit1")->text(), QString());
    GuiFixture::type(edit(dialog, "Edit1"), "桶");
    page.saveNew();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // Key 4 comes from the counter's 3 plus one. The spell code is whatever GetSpellCode gives for
    // the name.
    QCOMPARE(TestAppDir::value("select name||'|'||namecode||'|'||unitid from aa_unit where name='桶'"),
             QString("桶|") + GetSpellCode("桶") + "|4");
    // Saving advances the key counter in xt_tablekey along with the insert.
    QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='aa_unit'"), QString("4"));
    // The new row is last in the list and current; the fields are empty for the next one.
    ListView *list = listPage().list();
    QCOMPARE(list->listModel()->rowCount(), 4);
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(list->listModel()->cell(3, 0), QString("桶"));
    QCOMPARE(list->listModel()->hidden(3, 0), QString("4"));
    // After "save new" the dialog stays open in mode 0 with cleared fields. RecordId keeps the key
    // just stored.
    QCOMPARE(dialog->RecordId, 4);
    QCOMPARE(edit(dialog, "Edit1")->text(), QString());
    QCOMPARE(int(dialog->EditMode), 0);
    dialog->reject(); // nothing typed since: no question
    QVERIFY(!dialog->isVisible());
}

void EditPatternTest::duplicateNameIsRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::newRow("new row") << 0 << "件";
    // "kg" is refused against the stored "KG", so the duplicate check ignores the case of Latin
    // letters.
    QTest::newRow("new row, other case of Latin letters") << 0 << "kg";
    // Mode 1 opens row 0 (个, key 2). Renaming it to 件 clashes with key 3.
    QTest::newRow("renamed to another row's name") << 1 << "件";
}

void EditPatternTest::duplicateNameIsRefused() {
    QFETCH(int, mode);
    QFETCH(QString, name);
    // The extra unit is inserted directly, so maxkey stays 3. Clearing the writes table drops this
    // insert from the count.
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(9,'KG','KG')");
    TestAppDir::exec("delete from writes");
    TForm_AA_Unit_Edit1 *dialog = openDialog(mode);
    const EditDialogPage page(dialog);
    edit(dialog, "Edit1")->setText(name);
    // A new record is saved through "save new", an edited one through "save".
    mode == 0 ? page.saveNew() : page.save();
    QCOMPARE(m_fx->ui.texts(), QStringList{"单位重复！"});
    QCOMPARE(m_fx->ui.shown().first().caption, QString("提示"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(edit(dialog, "Edit1")->text(), name);
    // A refused save writes nothing and leaves the key counter at 3.
    QCOMPARE(writes(), QString());
    QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='aa_unit'"), QString("3"));
}

void EditPatternTest::emptyOrBlankNameIsRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::newRow("new, empty") << 0 << "";
    // Blank names count as empty, so the name is trimmed before the check.
    QTest::newRow("new, blanks") << 0 << "   ";
    QTest::newRow("edit, empty") << 1 << "";
    QTest::newRow("edit, blanks") << 1 << "  ";
}

void EditPatternTest::emptyOrBlankNameIsRefused() {
    QFETCH(int, mode);
    QFETCH(QString, name);
    TForm_AA_Unit_Edit1 *dialog = openDialog(mode);
    const EditDialogPage page(dialog);
    edit(dialog, "Edit1")->setText(name);
    // The spell code is filled so that only the name can be at fault.
    edit(dialog, "Edit2")->setText("X");
    mode == 0 ? page.saveNew() : page.save();
    QCOMPARE(m_fx->ui.texts(), QStringList{"单位不能为空！"});
    QVERIFY(dialog->isVisible());
    QCOMPARE(writes(), QString());
}

void EditPatternTest::quotesArePlainText() {
    TForm_AA_Unit_Edit1 *dialog = openDialog(0);
    const EditDialogPage page(dialog);
    // A quote and the % and _ characters are stored exactly as typed, in both name and spell code.
    edit(dialog, "Edit1")->setText("O'Neil 100%_");
    edit(dialog, "Edit2")->setText("a'b");
    page.saveNew();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(TestAppDir::value("select name||'|'||namecode from aa_unit where unitid=4"),
             QString("O'Neil 100%_|a'b"));
    // The duplicate test reads the quote as a quote.
    edit(dialog, "Edit1")->setText("O'Neil 100%_");
    page.saveNew();
    QCOMPARE(m_fx->ui.texts(), QStringList{"单位重复！"});
}

void EditPatternTest::spellCodeOnlyChangeSkipsTheNameCheck() {
    // Were the unchanged name tested, it would find its own row and be refused.
    TForm_AA_Unit_Edit1 *dialog = openDialog(1);
    const EditDialogPage page(dialog);
    // Only the spell code of 个 changes. The save closes the dialog, writes one update, and the
    // list cell shows the new code.
    edit(dialog, "Edit2")->setText("GE");
    page.save();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(units(), QString("1|箱|X;2|个|GE;3|件|J"));
    QCOMPARE(writes(), QString("update"));
    QCOMPARE(listPage().rows()->cell(0, 1), QString("GE"));
}

void EditPatternTest::saveWithoutChangeWritesNothing() {
    // An unchanged record closes on save with no update and no message.
    TForm_AA_Unit_Edit1 *dialog = openDialog(1);
    const EditDialogPage page(dialog);
    page.save();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(writes(), QString());
}

void EditPatternTest::longerStoredTextIsKeptWhole() {
    // A receipt line adds its unit as typed, which may be longer than the dialog's input limit.
    const QString name = QString(60, u'k');
    const QString spell = QString(70, u'K');
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(9,'" + name + "','" + spell + "')");
    TestAppDir::exec("delete from writes");
    TForm_AA_Unit_Edit1 *dialog = openDialog(1, 0);
    const EditDialogPage page(dialog);
    QCOMPARE(listPage().rows()->hidden(0, 0), QString("9"));
    QCOMPARE(edit(dialog, "Edit1")->text(), name);
    QCOMPARE(edit(dialog, "Edit2")->text(), spell);
    // Stepping away and back reloads the stored text. Nothing is cut to the input limit, so
    // nothing counts as changed, and the save writes nothing.
    page.next(); // nothing changed: no question
    page.previous();
    QCOMPARE(edit(dialog, "Edit1")->text(), name);
    page.save();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(writes(), QString());
    QCOMPARE(TestAppDir::value("select name||'|'||namecode from aa_unit where unitid=9"), name + '|' + spell);
}

// The columns are: the answer to the save question, the name typed over 个, whether the dialog
// closes, the name stored under key 2 afterwards, and every text shown in order.
void EditPatternTest::savePromptAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("yes saves and closes") << int(Answer::Yes) << "盒" << true << "盒" << QStringList{Prompt};
    // Yes tries to save, but 件 duplicates key 3. The duplicate message follows the question, the
    // dialog stays open, and 个 is kept.
    QTest::newRow("yes, save refused: stays")
        << int(Answer::Yes) << "件" << false << "个" << QStringList{Prompt, "单位重复！"};
    QTest::newRow("no drops the text") << int(Answer::No) << "盒" << true << "个" << QStringList{Prompt};
    QTest::newRow("cancel stays") << int(Answer::Cancel) << "盒" << false << "个" << QStringList{Prompt};
}

void EditPatternTest::savePromptAnswers() {
    QFETCH(int, answer);
    QFETCH(QString, name);
    QFETCH(bool, closes);
    QFETCH(QString, stored);
    QFETCH(QStringList, texts);
    TForm_AA_Unit_Edit1 *dialog = openDialog(1);
    const EditDialogPage page(dialog);
    edit(dialog, "Edit1")->setText(name);
    // The answer is queued before the question is asked, since the question comes up inside
    // escape().
    m_fx->answerNext(static_cast<Answer>(answer));
    page.escape();
    QCOMPARE(m_fx->ui.texts(), texts);
    QCOMPARE(m_fx->ui.shown().first().kind, UiServices::Kind::YesNoCancel);
    QCOMPARE(m_fx->ui.shown().first().caption, QString("询问"));
    QCOMPARE(dialog->isVisible(), !closes);
    // Key 2 is 个, the row the dialog was opened on.
    QCOMPARE(TestAppDir::value("select name from aa_unit where unitid=2"), stored);
    if (!closes)
        QCOMPARE(edit(dialog, "Edit1")->text(), name);
}

// The cancel button drops changes without the save question.
void EditPatternTest::cancelLeavesWithoutAsking() {
    TForm_AA_Unit_Edit1 *dialog = openDialog(1);
    const EditDialogPage page(dialog);
    edit(dialog, "Edit1")->setText("盒");
    page.cancel();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(writes(), QString());
}

void EditPatternTest::steppingStopsAtBothEnds() {
    // List order is 个 (key 2), 件 (key 3), 箱 (key 1), so stepping stops at 个 going back and at 箱
    // going forward. RecordId follows the row, so 件 gives 3.
    TForm_AA_Unit_Edit1 *dialog = openDialog(1, 0);
    const EditDialogPage page(dialog);
    page.previous(); // first row: stays
    QCOMPARE(edit(dialog, "Edit1")->text(), QString("个"));
    page.next();
    QCOMPARE(edit(dialog, "Edit1")->text(), QString("件"));
    QCOMPARE(listPage().currentRow(), 1);
    QCOMPARE(dialog->RecordId, 3);
    page.next();
    page.next(); // last row: stays
    QCOMPARE(edit(dialog, "Edit1")->text(), QString("箱"));
    QCOMPARE(listPage().currentRow(), 2);
    // Stepping away from a change asks first; Cancel stays on the row with the text.
    edit(dialog, "Edit2")->setText("XX");
    m_fx->answerNext(Answer::Cancel);
    page.previous();
    QCOMPARE(listPage().currentRow(), 2);
    QCOMPARE(edit(dialog, "Edit2")->text(), QString("XX"));
    // Yes saves XX into 箱 (key 1) and then moves back to row 1.
    m_fx->answerNext(Answer::Yes);
    page.previous();
    QCOMPARE(listPage().currentRow(), 1);
    QCOMPARE(units(), QString("1|箱|XX;2|个|G;3|件|J"));
    // The order followed is the list's: sorted Z to A, the next row of 箱 is 件.
    listPage().list()->sortRule().click(*listPage().list()->listModel(), 0);
    QCOMPARE(listPage().column(0), QStringList({"箱", "件", "个"}));
    listPage().selectRow(0);
    page.next();
    QCOMPARE(edit(dialog, "Edit1")->text(), QString("件"));
}

void EditPatternTest::steppingSwitchesANewDialogToEditMode() {
    // Opened as new on row 0. Stepping forward loads 件 and turns the dialog into an edit of key 3.
    TForm_AA_Unit_Edit1 *dialog = openDialog(0, 0);
    const EditDialogPage page(dialog);
    QCOMPARE(int(dialog->EditMode), 0);
    page.next();
    QCOMPARE(int(dialog->EditMode), 1);
    QCOMPARE(edit(dialog, "Edit1")->text(), QString("件"));
    // An edit now goes into the row stepped to.
    edit(dialog, "Edit2")->setText("JJ");
    page.save();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(units(), QString("1|箱|X;2|个|G;3|件|JJ"));
}

// In edit mode, "save new" inserts a copy of the shown fields under a new key: name 只 as typed,
// spell code G carried over from 个. The fields are cleared, but the mode stays 1.
void EditPatternTest::saveNewStoresACopy() {
    TForm_AA_Unit_Edit1 *dialog = openDialog(1, 0);
    const EditDialogPage page(dialog);
    edit(dialog, "Edit1")->setText("只");
    page.saveNew();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(units(), QString("1|箱|X;2|个|G;3|件|J;4|只|G"));
    QCOMPARE(writes(), QString("insert"));
    QCOMPARE(edit(dialog, "Edit1")->text(), QString());
    QCOMPARE(edit(dialog, "Edit2")->text(), QString());
    QCOMPARE(int(dialog->EditMode), 1);
    // The new row is appended last, as row 3, and made current.
    QCOMPARE(listPage().currentRow(), 3);
    // The copy of an unchanged row is a duplicate.
    page.previous();
    QCOMPARE(edit(dialog, "Edit1")->text(), QString("箱"));
    page.saveNew();
    QCOMPARE(m_fx->ui.texts(), QStringList{"单位重复！"});
}

void EditPatternTest::spellCodeIsFilledFromTheName() {
    TForm_AA_Unit_Edit1 *dialog = openDialog(0);
    QLineEdit *name = edit(dialog, "Edit1");
    QLineEdit *spell = edit(dialog, "Edit2");
    name->setText("盒子");
    // The spell code is filled when focus leaves the name.
    leave(name);
    QCOMPARE(spell->text(), GetSpellCode("盒子"));
    QVERIFY(!spell->text().isEmpty());
    // A spell code the user typed stays.
    spell->setText("HZ1");
    name->setText("盒");
    leave(name);
    QCOMPARE(spell->text(), QString("HZ1"));
    // Leaving an emptied spell code fills it again.
    spell->clear();
    leave(spell);
    QCOMPARE(spell->text(), GetSpellCode("盒"));
}

void EditPatternTest::enterWalksToTheSaveButton() {
    TForm_AA_Unit_Edit1 *dialog = openDialog(0);
    const EditDialogPage page(dialog);
    // The window must be active before focusWidget can report which edit has the focus.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(QApplication::focusWidget(), edit(dialog, "Edit1"));
    // Enter moves the focus on, Edit1 to Edit2 to the "save new" button, without saving or
    // closing.
    GuiFixture::pressEnter(edit(dialog, "Edit1"));
    QCOMPARE(QApplication::focusWidget(), edit(dialog, "Edit2"));
    GuiFixture::pressEnter(edit(dialog, "Edit2"));
    QCOMPARE(QApplication::focusWidget(), page.saveNewButton());
    QVERIFY(dialog->isVisible());
    QCOMPARE(writes(), QString());
}

void EditPatternTest::deleteCommands() {
    TForm_AA_Unit list;
    list.show();
    const CataloguePage page(&list);
    // No keeps all three rows. Yes then deletes the current row, row 0 (个, key 2), leaving 件 and
    // 箱.
    m_fx->answerNext(Answer::No);
    page.remove();
    QCOMPARE(m_fx->ui.texts(), QStringList{"是否确定删除数据？"});
    QCOMPARE(page.rowCount(), 3);
    m_fx->answerNext(Answer::Yes);
    page.remove();
    QCOMPARE(page.column(0), QStringList({"件", "箱"}));
    QCOMPARE(units(), QString("1|箱|X;3|件|J"));
    // The message log is cleared so that the next comparison holds only the delete-all question.
    m_fx->ui.clear();
    m_fx->answerNext(Answer::Yes);
    page.deleteAll();
    QCOMPARE(m_fx->ui.texts(), QStringList{"是否确定删除所有数据？"});
    QCOMPARE(page.rowCount(), 0);
    QCOMPARE(units(), QString());
    // An empty list asks nothing.
    m_fx->ui.clear();
    // With no rows, neither delete command asks or shows anything.
    page.deleteAll();
    page.remove();
    QCOMPARE(m_fx->ui.texts(), QStringList());
}

void EditPatternTest::failedDeleteLeavesTheRow() {
    // Deleting key 2 is made to fail in the database.
    failChanges("aa_unit", "delete", "old.unitid=2");
    TForm_AA_Unit list;
    list.show();
    const CataloguePage page(&list);
    m_fx->answerNext(Answer::Yes);
    page.remove();
    // The confirmation comes first, then the failure message, and the row stays listed.
    QCOMPARE(m_fx->ui.texts().size(), 2);
    QCOMPARE(m_fx->ui.texts().value(0), QString("是否确定删除数据？"));
    QVERIFY2(failedWithReason(m_fx->ui.texts().value(1), "删除失败！"), qPrintable(m_fx->ui.lastText()));
    QCOMPARE(page.rowCount(), 3);
    m_fx->answerNext(Answer::Yes);
    // Delete-all also fails while key 2 cannot go, and none of the three rows is removed, keys 1
    // and 3 included.
    page.deleteAll();
    QVERIFY2(failedWithReason(m_fx->ui.lastText(), "删除失败！"), qPrintable(m_fx->ui.lastText()));
    QCOMPARE(page.rowCount(), 3);
    QCOMPARE(units(), QString("1|箱|X;2|个|G;3|件|J"));
}

// Both lists are built as TSimpleListDialog subclasses and driven here the same way as the unit
// list.
void EditPatternTest::otherSimpleLists_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("texts"); // list caption, column, dialog caption, label, word
    QTest::newRow("remarks") << "remark"
                             << "aa_remark"
                             << "remarkid" << QStringList{"收据备注", "备注", "备注资料", "备注：", "备注"};
    QTest::newRow("payment methods") << "chargetype"
                                     << "aa_chargetype"
                                     << "chargetypeid"
                                     << QStringList{"收款方式", "方式", "收款方式", "方式：", "方式"};
}

void EditPatternTest::otherSimpleLists() {
    QFETCH(QString, which);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QStringList, texts);
    // One row under key 1 with the counter at 1, so the row added later gets key 2.
    TestAppDir::exec("insert into " + table + "(" + key + ",name,namecode)values(1,'现金','XJ')");
    TestAppDir::exec("insert into xt_tablekey(tablename,maxkey)values('" + table + "',1)");
    // Counting starts after the seed, so the two writes expected at the end are the dialog's
    // insert and the list's delete.
    countWrites(table);
    std::unique_ptr<TSimpleListDialog> list;
    if (which == "remark")
        list = std::make_unique<TForm_AA_Remark>();
    else
        list = std::make_unique<TForm_AA_Chargetype>();
    list->show();
    const CataloguePage page(list.get());
    QCOMPARE(list->windowTitle(), texts[0]);
    QCOMPARE(page.rows()->headerData(0, Qt::Horizontal).toString(), texts[1]);
    QCOMPARE(page.rowCount(), 1);

    // The add dialog is driven through the same checks as the unit dialog: first a duplicate of
    // 现金, then an empty name, then a valid name that saves. The messages are built from the word
    // of each list.
    m_fx->onNextModal([&](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), texts[2]);
        QString label;
        // The label is found by its buddy edit rather than by an object name.
        for (const QLabel *l : dialog->findChildren<QLabel *>())
            if (l->buddy() == edit(dialog, "Edit1"))
                label = l->text();
        QCOMPARE(label, texts[3]);
        edit(dialog, "Edit1")->setText("现金");
        GuiFixture::find<QPushButton>(dialog, "BitBtn1")->click();
        QCOMPARE(m_fx->ui.lastText(), texts[4] + "重复！");
        edit(dialog, "Edit1")->clear();
        GuiFixture::find<QPushButton>(dialog, "BitBtn1")->click();
        QCOMPARE(m_fx->ui.lastText(), texts[4] + "不能为空！");
        edit(dialog, "Edit1")->setText("转账");
        GuiFixture::find<QPushButton>(dialog, "BitBtn1")->click();
    });
    page.add();
    m_fx->expectModalHandled();
    QCOMPARE(TestAppDir::rows("select " + key + ",name from " + table + " order by " + key),
             QString("1|现金;2|转账"));
    QCOMPARE(page.rowCount(), 2);
    m_fx->answerNext(Answer::Yes);
    page.remove(); // the new row is current
    QCOMPARE(TestAppDir::rows("select name from " + table), QString("现金"));
    QCOMPARE(writes(), QString("insert,delete"));
}

QTEST_MAIN(EditPatternTest)
#include "EditPatternTest.moc"
