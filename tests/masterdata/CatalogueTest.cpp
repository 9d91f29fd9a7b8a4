// The catalogue windows through their widgets: paying parties (search, ticks, the coded save,
// the batch delete) and staff (rights, the first administrator, new operators); and the entry
// form's pick lists after a change.
#include "CataloguePage.h"
#include "EditDialogPage.h"
#include "EntryPage.h"
#include "MasterDataFixture.h"
#include "ProgressWatch.h"

#include "app/Main.h"
#include "app/OperatorLogin.h"
#include "data/Globals.h"
#include "masterdata/Aa_chargetype.h"
#include "masterdata/Aa_company.h"
#include "masterdata/Aa_company_edit1.h"
#include "masterdata/Aa_staff.h"
#include "masterdata/Aa_staff_edit1.h"
#include "receipts/ReceiptEntryPanel.h"
#include "receipts/Ss_sale.h"
#include "ui/list/Aa_showbillinfo.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace MasterDataTest;
using Answer = UiServices::Answer;

namespace {

// Compared whole, four times in staffRights, once for each refused command, so any change to the
// wording shown by the catalogue must be made here too.
const QString Refusal =
    "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请在基础数据->员工目录->员工资料中增加管理员权限！";

// Three paying parties, keys 1-3, codes DW-00001 to DW-00003.
void storeParties() {
    // Keys and codes are crossed: companyid 1 holds DW-00002 and companyid 2 holds DW-00001. A
    // list ordered by code therefore shows key 2 first, which is why later checks expect
    // CurrentKey 2 on opening and hidden "2" in row 0.
    TestAppDir::exec("insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr)"
                     "values(1,'DW-00002','甲公司','JGS','张三','13900001111','北京市人民路1号')");
    TestAppDir::exec("insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr)"
                     "values(2,'DW-00001','乙商店','YSD','李四','0755-1234','上海市中山路2号')");
    // The doubled quote stores the name O'Brien 100%, so the search tests must escape a quote and
    // meet a literal % inside a name.
    TestAppDir::exec("insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr)"
                     "values(3,'DW-00003','O''Brien 100%','OB','王五','021-8888','广州市解放路3号')");
    // The key counter starts at 3, so the next successful insert is expected to take key 4 and,
    // with an empty code, DW-00004.
    TestAppDir::exec("insert into xt_tablekey(tablename,maxkey)values('aa_company',3)");
}

// Judging by the expected values, each row comes back with its fields joined by '|' and the rows
// joined by ';'. The rows are ordered by companyid, not by code, so a changed code never reorders
// the result.
QString parties() {
    return TestAppDir::rows("select companyid,tablecode,name from aa_company order by companyid");
}

} // namespace

// Each test function and each data row starts from a new GuiFixture holding the three parties;
// some tests insert more rows before opening a window.
class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void companyListAndStatus();
    void search_data();
    void search();
    void showAllEntryReloads();
    void tickRuleWithSeveralSelectedRows();
    void newPartyGetsTheNextCode();
    void emptyCodeWithAnEmptyStoredCode();
    void editedCodeRules_data();
    void editedCodeRules();
    void failedInsertLeavesTheKeyCounter();
    void batchDeleteWithOneFailure();
    void deleteWithoutTicksTakesTheSelectedRow();
    void batchDeleteShowsItsProgress();

    void staffList();
    void staffRights_data();
    void staffRights();
    void firstAdministratorIsNeverDeleted();
    void newStaffMemberLogsIn();
    void renamedStaffMemberLogsInByTheNewName();
    void entryFormPickListsFollowAfterReload();

private:
    // Builds the company window into m_companies rather than onto the stack, so cleanup can
    // destroy it in a fixed order.
    TForm_AA_Company *openCompanies();

    // Created anew for each test in init, and released in cleanup after the window.
    std::unique_ptr<GuiFixture> m_fx;
    // Owns the company window opened by openCompanies; stays empty in the tests that build their
    // own windows.
    std::unique_ptr<TForm_AA_Company> m_companies;
};

// Qt Test calls this before every test function and every data row, so each one sees exactly the
// three parties and a counter of 3.
void CatalogueTest::init() {
    m_fx = std::make_unique<GuiFixture>();
    storeParties();
}

// The window is released first, while the fixture it was built under still exists.
void CatalogueTest::cleanup() {
    m_companies.reset();
    m_fx.reset();
}

TForm_AA_Company *CatalogueTest::openCompanies() {
    m_companies = std::make_unique<TForm_AA_Company>();
    // With WA_DeleteOnClose set, Qt would delete the widget on close and the unique_ptr would
    // delete it a second time.
    m_companies->setAttribute(Qt::WA_DeleteOnClose, false);
    m_companies->show();
    return m_companies.get();
}

void CatalogueTest::companyListAndStatus() {
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    QCOMPARE(w->windowTitle(), QString("交款单位"));
    QCOMPARE(w->minimumSize(), QSize(835, 500));
    ListView *list = page.list();
    // The tester watches the model for the rest of the function and reports any broken model rule
    // as a QtTest failure.
    QAbstractItemModelTester tester(list->listModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QStringList captions{"编号", "名称", "助记码", "联系人", "联系电话", "地址"};
    const QList<int> widths{140, 200, 120, 100, 160, 200};
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(list->listModel()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        QCOMPARE(list->header()->sectionSize(c), widths[c]);
    }
    // Ordered by code, not by key: DW-00001 (key 2) comes first.
    QCOMPARE(column(list, 0), QStringList({"DW-00001", "DW-00002", "DW-00003"}));
    QCOMPARE(list->listModel()->row(0).cells,
             QStringList({"DW-00001", "乙商店", "YSD", "李四", "0755-1234", "上海市中山路2号"}));
    // Each row hides its key and then its code.
    QCOMPARE(list->listModel()->row(0).hidden, QStringList({"2", "DW-00001"}));
    QVERIFY(list->listModel()->checkable());
    QCOMPARE(page.status(0), QString("总记录：3"));
    QCOMPARE(page.status(1), QString("当前行：1"));
    QCOMPARE(page.status(2), QString("已勾选：0"));
    QCOMPARE(w->CurrentKey, 2);
    // selectRow takes a zero-based index and CurrentRow is one-based: index 2 gives CurrentRow 3
    // and the key of DW-00003, which is 3.
    list->selectRow(2);
    QCOMPARE(w->CurrentRow, 3);
    QCOMPARE(w->CurrentKey, 3);
    QCOMPARE(page.status(1), QString("当前行：3"));
    page.tickAll();
    QCOMPARE(page.status(2), QString("已勾选：3"));
    // Worked through: tickAll ticks all three rows, this toggle unticks row 0, and the inversion
    // leaves only row 0 ticked, so the count is 1.
    list->toggleTick(0);
    page.invertTicks();
    QCOMPARE(w->checkedCount(), 1);
    QVERIFY(list->listModel()->ticked(0));
    page.clearTicks();
    QCOMPARE(page.status(2), QString("已勾选：0"));
    // The search bar: its entries, the last two always these.
    QCOMPARE(page.searchEntries(), QStringList({"按编号查询", "按名称查询", "按联系人查询", "按联系电话查询",
                                                "按地址查询", "模糊查询", "显示全部"}));
    QCOMPARE(page.searchEntry(), 0);
    // Before any search the filter is "1=1", without the leading space that searches produce.
    QCOMPARE(w->CurrentFilter, QString("1=1"));
    // The edit dialog's fields and limits.
    auto *dialog = new TForm_AA_Company_Edit1(list, RecordMode::Edit, w);
    dialog->show();
    // Edit6 is the code field; the other limits belong to the remaining text fields.
    const QList<std::pair<const char *, int>> limits{{"Edit6", 50}, {"Edit1", 100}, {"Edit2", 100},
                                                     {"Edit3", 50}, {"Edit4", 100}, {"Edit5", 100}};
    for (const auto &[name, limit] : limits)
        QCOMPARE(edit(dialog, name)->maxLength(), limit);
    QCOMPARE(edit(dialog, "Edit6")->text(), QString("DW-00003"));
    QCOMPARE(edit(dialog, "Edit6")->toolTip(), QString("编号为空，系统默认编号"));
    QCOMPARE(dialog->windowTitle(), QString("交款单位资料"));
    delete dialog;
}

// Each row gives the search entry's index, the typed text, the codes expected in the list and the
// filter text exactly as built, leading space included. The address filter has a trailing space,
// the telephone filter has parentheses, and a quote in the typed text is doubled.
void CatalogueTest::search_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("filter");
    QTest::newRow("code") << 0 << "0002" << QStringList{"DW-00002"} << " a.tablecode like '%0002%'";
    // Lower-case "ysd" is expected to match the mnemonic YSD, so the database's like must ignore
    // the case of these letters.
    QTest::newRow("name by spell code")
        << 1 << "ysd" << QStringList{"DW-00001"} << " (a.name like '%ysd%' or a.namecode like '%ysd%')";
    QTest::newRow("name with a quote") << 1 << "O'Brien" << QStringList{"DW-00003"}
                                       << " (a.name like '%O''Brien%' or a.namecode like '%O''Brien%')";
    QTest::newRow("contact") << 2 << "李" << QStringList{"DW-00001"} << " a.linkman like '%李%'";
    QTest::newRow("telephone") << 3 << "1234" << QStringList{"DW-00001"} << " (a.phone like '%1234%')";
    QTest::newRow("address") << 4 << "解放" << QStringList{"DW-00003"} << " a.adr like '%解放%' ";
    QTest::newRow("fuzzy, telephone")
        << 5 << "8888" << QStringList{"DW-00003"}
        << " (a.tablecode like '%8888%' or  (a.name like '%8888%' or a.namecode like "
           "'%8888%') or a.linkman like '%8888%' or a.phone like '%8888%' or a.adr "
           "like '%8888%')";
    // "JG" is found only through the mnemonic JGS of 甲公司, whose code is DW-00002.
    QTest::newRow("fuzzy, spell code")
        << 5 << "JG" << QStringList{"DW-00002"}
        << " (a.tablecode like '%JG%' or  (a.name like '%JG%' or a.namecode like "
           "'%JG%') or a.linkman like '%JG%' or a.phone like '%JG%' or a.adr like "
           "'%JG%')";
    // An empty text lists everything whatever entry is chosen; the filter becomes " 1=1", with a
    // leading space unlike the fresh window's "1=1".
    QTest::newRow("empty text lists all")
        << 2 << "" << QStringList{"DW-00001", "DW-00002", "DW-00003"} << " 1=1";
    // With no match the list is empty, and CurrentRow is then expected to be 0.
    QTest::newRow("nothing found") << 0 << "zz" << QStringList{} << " a.tablecode like '%zz%'";
}

void CatalogueTest::search() {
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QFETCH(QString, filter);
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    page.setSearchEntry(entry);
    page.setSearchText(typed);
    // Enter in the search box runs the search on its own, without the button.
    page.pressEnterInSearch();
    QCOMPARE(w->CurrentFilter, filter);
    QCOMPARE(page.column(0), codes);
    QCOMPARE(page.status(0), QString("总记录：%1").arg(codes.size()));
    // The first row becomes current after a search that finds something; an empty result leaves no
    // current row.
    QCOMPARE(w->CurrentRow, codes.isEmpty() ? 0 : 1);
    // No message of any kind may be shown, not even for an empty result.
    QCOMPARE(m_fx->ui.texts(), QStringList());
}

void CatalogueTest::showAllEntryReloads() {
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    // Entry 0 is the code search, so "0002" leaves one row.
    page.setSearchText("0002");
    page.search();
    QCOMPARE(page.rowCount(), 1);
    // "查询" with "显示全部" chosen changes nothing; choosing the entry lists all.
    page.setSearchEntry(6);
    page.search();
    QCOMPARE(page.rowCount(), 1);
    // Choosing the entry, unlike just setting the index, reloads the list at once.
    page.chooseSearchEntry(6);
    QCOMPARE(w->CurrentFilter, QString("1=1"));
    QCOMPARE(page.rowCount(), 3);
}

void CatalogueTest::tickRuleWithSeveralSelectedRows() {
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    ListView *list = page.list();
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    list->toggleTick(0); // row 0 ticked alone
    QCOMPARE(w->checkedCount(), 1);
    list->selectionModel()->select(
        QItemSelection(list->listModel()->index(0, 0), list->listModel()->index(2, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // With all three rows selected, row 0 already ticked and rows 1 and 2 unticked, clicking row 1
    // ticks all three.
    list->toggleTick(1); // the clicked box's new state goes to every selected row
    QCOMPARE(w->checkedCount(), 3);
    QCOMPARE(page.status(2), QString("已勾选：3"));
    // Moves the current index to row 2 without changing the selection, so Space toggles row 2
    // while all three rows stay selected, and its new state (unticked) reaches every row.
    list->selectionModel()->setCurrentIndex(list->listModel()->index(2, 0), QItemSelectionModel::NoUpdate);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(w->checkedCount(), 0);
}

void CatalogueTest::newPartyGetsTheNextCode() {
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    // The handler must be registered before page.add, which opens the dialog modally;
    // expectModalHandled then checks that it ran.
    m_fx->onNextModal([](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QString("Form_AA_Company_Edit1"));
        QCOMPARE(edit(dialog, "Edit6")->text(), QString());
        // A code of spaces counts as empty on a new record, so a code is generated from the
        // counter: 3 becomes 4, giving DW-00004.
        edit(dialog, "Edit6")->setText("   ");
        edit(dialog, "Edit1")->setText("丙工作室");
        edit(dialog, "Edit3")->setText("赵六");
        // No mnemonic is typed; the stored BGZS is expected to be derived from the name 丙工作室.
        edit(dialog, "Edit4")->setText("138");
        edit(dialog, "Edit5")->setText("南京市");
        GuiFixture::find<QPushButton>(dialog, "BitBtn1")->click();
        QCOMPARE(edit(dialog, "Edit1")->text(), QString()); // ready for the next one
    });
    page.add();
    m_fx->expectModalHandled();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(
        TestAppDir::value("select tablecode||'|'||name||'|'||namecode||'|'||linkman||'|'||phone||'|'||adr "
                          "from aa_company where companyid=4"),
        QString("DW-00004|丙工作室|BGZS|赵六|138|南京市"));
    // The counter moves to 4 only because the insert succeeded; failedInsertLeavesTheKeyCounter
    // checks the opposite case.
    QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='aa_company'"), QString("4"));
    const ListModel *model = page.rows();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->row(3).cells, QStringList({"DW-00004", "丙工作室", "BGZS", "赵六", "138", "南京市"}));
    QCOMPARE(model->row(3).hidden, QStringList({"4", "DW-00004"}));
    // The new row is added at the end of the list, index 3, and becomes the current row.
    QCOMPARE(page.currentRow(), 3);
}

void CatalogueTest::emptyCodeWithAnEmptyStoredCode() {
    // A row stored without a code does not make every new row's empty code a duplicate: the
    // code is generated, and a generated code is a new one.
    TestAppDir::exec("insert into aa_company(companyid,tablecode,name)values(7,'','无编号')");
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    // Building the dialog directly skips the modal loop, so saveNew can be called and the dialog
    // inspected afterwards.
    auto *dialog = new TForm_AA_Company_Edit1(page.list(), RecordMode::New, w);
    dialog->show();
    edit(dialog, "Edit1")->setText("丁");
    EditDialogPage(dialog).saveNew();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // The counter (3), not the highest stored key (7), gives the new code: DW-00004.
    QCOMPARE(TestAppDir::value("select tablecode from aa_company where name='丁'"), QString("DW-00004"));
    // A typed code that is taken is refused.
    edit(dialog, "Edit6")->setText(" DW-00001 ");
    edit(dialog, "Edit1")->setText("戊");
    EditDialogPage(dialog).saveNew();
    QCOMPARE(m_fx->ui.texts(), QStringList{"编号重复！"});
    delete dialog;
}

// The dialog edits the current row on opening, DW-00001 (key 2). Rows with a message expect the
// table unchanged; "stored" is the whole table after the save.
void CatalogueTest::editedCodeRules_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("stored");
    // On an edit a code of spaces is refused, whereas on a new record it would be generated.
    QTest::newRow("cleared code") << "  "
                                  << "乙商店" << QStringList{"编号不能为空！"}
                                  << "1|DW-00002|甲公司;2|DW-00001|乙商店;3|DW-00003|O'Brien 100%";
    QTest::newRow("another row's code") << "DW-00002"
                                        << "乙商店" << QStringList{"编号重复！"}
                                        << "1|DW-00002|甲公司;2|DW-00001|乙商店;3|DW-00003|O'Brien 100%";
    QTest::newRow("empty name") << "DW-00001"
                                << "" << QStringList{"名称不能为空！"}
                                << "1|DW-00002|甲公司;2|DW-00001|乙商店;3|DW-00003|O'Brien 100%";
    // Names may repeat: taking 甲公司's name is accepted without any message.
    QTest::newRow("another row's name")
        << "DW-00001"
        << "甲公司" << QStringList{} << "1|DW-00002|甲公司;2|DW-00001|甲公司;3|DW-00003|O'Brien 100%";
    // The code is stored trimmed: " DW-00009 " is saved as DW-00009.
    QTest::newRow("new code, trimmed")
        << " DW-00009 "
        << "乙商店" << QStringList{} << "1|DW-00002|甲公司;2|DW-00009|乙商店;3|DW-00003|O'Brien 100%";
}

void CatalogueTest::editedCodeRules() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    QFETCH(QString, stored);
    // Records the writes to aa_company, so the test can require exactly one update on success and
    // no write at all when the input is refused.
    countWrites("aa_company");
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    auto *dialog = new TForm_AA_Company_Edit1(page.list(), RecordMode::Edit, w);
    dialog->show();
    QCOMPARE(edit(dialog, "Edit6")->text(), QString("DW-00001"));
    edit(dialog, "Edit6")->setText(code);
    edit(dialog, "Edit1")->setText(name);
    EditDialogPage(dialog).save();
    QCOMPARE(m_fx->ui.texts(), texts);
    QCOMPARE(parties(), stored);
    // A refusal keeps the dialog open for correction; a successful save closes it.
    QCOMPARE(dialog->isVisible(), !texts.isEmpty());
    QCOMPARE(writes(), texts.isEmpty() ? QString("update") : QString());
    if (texts.isEmpty()) {
        // The list row is changed in place: even DW-00009, which would sort last, stays at index 0
        // with its visible and hidden code both updated.
        QCOMPARE(page.rows()->cell(0, 0), code.trimmed());
        QCOMPARE(page.rows()->hidden(0, 1), code.trimmed());
    }
    delete dialog;
}

void CatalogueTest::failedInsertLeavesTheKeyCounter() {
    // Every insert into aa_company is made to fail from here on.
    failChanges("aa_company", "insert", "1=1");
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    auto *dialog = new TForm_AA_Company_Edit1(page.list(), RecordMode::New, w);
    dialog->show();
    edit(dialog, "Edit1")->setText("丙");
    EditDialogPage(dialog).saveNew();
    QCOMPARE(m_fx->ui.texts().size(), 1);
    QVERIFY2(failedWithReason(m_fx->ui.lastText(), "保存失败！"), qPrintable(m_fx->ui.lastText()));
    // The failed insert leaves the counter at 3, so no key is used up.
    QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='aa_company'"), QString("3"));
    QCOMPARE(page.rowCount(), 3);
    // The typed name stays in the dialog and RecordId stays 0, so the same save can be tried
    // again.
    QCOMPARE(edit(dialog, "Edit1")->text(), QString("丙"));
    QCOMPARE(dialog->RecordId, 0);
    delete dialog;
}

void CatalogueTest::batchDeleteWithOneFailure() {
    // Only the deletion of companyid 1 (DW-00002) fails.
    failChanges("aa_company", "delete", "old.companyid=1");
    TestAppDir::exec("insert into aa_company(companyid,tablecode,name)values(4,'DW-00004','丁')");
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    ListView *list = page.list();
    // Ticks DW-00001 (key 2), DW-00002 (key 1) and DW-00004 (key 4); DW-00003 at index 2 is left
    // unticked.
    for (int row : {0, 1, 3})
        list->toggleTick(row);
    // Answers the one confirmation asked for the whole batch.
    m_fx->answerNext(Answer::Yes);
    QString failures;
    m_fx->onNextModal([&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QString("Form_AA_ShowBillInfo"));
        failures = GuiFixture::find<QPlainTextEdit>(dialog, "Memo1")->toPlainText();
    });
    page.remove();
    m_fx->expectModalHandled();
    QCOMPARE(m_fx->ui.texts(), QStringList{"是否确定删除？"});
    // The failure list holds one line per code that could not be deleted, each ending in a
    // newline.
    QCOMPARE(failures, QString("DW-00002：删除失败！\n"));
    QCOMPARE(parties(), QString("1|DW-00002|甲公司;3|DW-00003|O'Brien 100%"));
    QCOMPARE(column(list, 0), QStringList({"DW-00002", "DW-00003"}));
    // The row that failed, DW-00002, stays ticked, so the count falls from 3 to 1.
    QVERIFY(list->listModel()->ticked(0));
    QVERIFY(!list->listModel()->ticked(1));
    QCOMPARE(page.status(2), QString("已勾选：1"));
    QCOMPARE(page.status(1), QString("当前行：1"));
}

void CatalogueTest::deleteWithoutTicksTakesTheSelectedRow() {
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    // Selects index 1, DW-00002 (key 1); with nothing ticked, remove acts on this row.
    page.selectRow(1);
    m_fx->answerNext(Answer::No);
    page.remove();
    // Answering No leaves all three rows.
    QCOMPARE(page.rowCount(), 3);
    m_fx->answerNext(Answer::Yes);
    page.remove();
    QCOMPARE(page.column(0), QStringList({"DW-00001", "DW-00003"}));
    QCOMPARE(parties(), QString("2|DW-00001|乙商店;3|DW-00003|O'Brien 100%"));
    QCOMPARE(m_fx->ui.texts(), QStringList({"是否确定删除？", "是否确定删除？"}));
}

void CatalogueTest::batchDeleteShowsItsProgress() {
    // Adds keys 4 to 40 with codes DW-10004 to DW-10040, giving 40 rows in all.
    TestAppDir::exec(
        "with recursive n(i) as (select 4 union all select i+1 from n where i<40) "
        "insert into aa_company(companyid,tablecode,name) select i,'DW-'||(10000+i),'单位'||i from n");
    m_fx->mainWindow(); // the service windows
    TForm_AA_Company *w = openCompanies();
    const CataloguePage page(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    page.tickAll();
    // At each paint the probe counts the stored rows, so each paint can be matched to how far the
    // deletion had got.
    ProgressWatch watch([] { return TestAppDir::value("select count(*) from aa_company"); });
    m_fx->answerNext(Answer::Yes);
    page.remove();

    QCOMPARE(page.rowCount(), 0);
    QVERIFY(!watch.paints.isEmpty());
    // On the screen, empty, with the range of the forty targets, before the first row went.
    const ProgressWatch::Paint first = watch.paints.first();
    QVERIFY(first.mapped);
    QCOMPARE(first.value, 0);
    QCOMPARE(first.maximum, 40);
    // A count of 40 at the first paint shows the progress was on screen before any row was
    // deleted.
    QCOMPARE(first.probe, QString("40"));
    // It moved one row at a time, and the last paint showed it full.
    QList<int> oneByOne;
    for (int i = 1; i <= 40; ++i)
        oneByOne.append(i);
    // Values before the first 1 are skipped; from there the sequence must be exactly 1 to 40, with
    // no step skipped or repeated.
    QCOMPARE(watch.values.mid(watch.values.indexOf(1)), oneByOne);
    QCOMPARE(watch.paints.last().value, 40);
    QVERIFY(watch.paints.last().mapped);
    // The progress window is hidden once the batch has finished.
    QVERIFY(!Form_Importprocess->isVisible());
}

void CatalogueTest::staffList() {
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,namecode,type)values(2,'002','王会计','WKJ','会计')");
    TForm_AA_Staff w;
    w.show();
    const CataloguePage page(&w);
    QCOMPARE(w.windowTitle(), QString("员工目录"));
    QCOMPARE(w.minimumSize(), QSize(430, 500));
    // The staff list has no search bar, no ticks, no select-all command and a hidden Panel2.
    QVERIFY(!page.hasSearchBar());
    QVERIFY(!page.rows()->checkable());
    QVERIFY(!page.hasCommand("全选"));
    QVERIFY(page.isHidden("Panel2"));
    const QStringList captions{"编号", "姓名", "助记码", "类型"};
    const QList<int> widths{160, 200, 100, 200};
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(page.rows()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        QCOMPARE(page.list()->header()->sectionSize(c), widths[c]);
    }
    QCOMPARE(page.rows()->row(1).cells, QStringList({"002", "王会计", "WKJ", "会计"}));
    // Staff rows hide only their key.
    QCOMPARE(page.rows()->row(1).hidden, QStringList({"2"}));
    QCOMPARE(page.status(0), QString("总记录：2"));
}

void CatalogueTest::staffRights_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("accountant") << "会计" << false;
    // The type combines 管理员 with another word, and this test expects it to grant the rights.
    QTest::newRow("administrator and payee") << "管理员收款人" << true;
}

void CatalogueTest::staffRights() {
    QFETCH(QString, type);
    QFETCH(bool, allowed);
    // The type is spliced into the SQL text; neither data row contains a quote.
    TestAppDir::exec("insert into aa_staff(staffid,tablecode,name,type)values(2,'002','测试员','" + type +
                     "')");
    TestAppDir::exec("insert into aa_staff(staffid,tablecode,name,type)values(3,'003','其他','主管')");
    // Logging in as 测试员 makes that row's type decide which commands are allowed.
    m_fx->login("测试员");
    TForm_AA_Staff w;
    w.show();
    const CataloguePage page(&w);
    // Index 2 is 其他 (key 3): edit is expected to show its name, and remove to delete staffid 3.
    page.selectRow(2);
    if (allowed) {
        m_fx->onNextModal(
            [](QDialog *dialog) { QCOMPARE(dialog->objectName(), QString("Form_AA_Staff_Edit1")); });
        page.add();
        m_fx->expectModalHandled();
        m_fx->onNextModal([](QDialog *dialog) { QCOMPARE(edit(dialog, "Edit5")->text(), QString("其他")); });
        page.edit();
        m_fx->expectModalHandled();
        // An empty file name cancels the export once it has asked for a file.
        m_fx->ui.answerFileName(QString()); // the export asks for its file; cancelled
        page.exportExcel();
        m_fx->answerNext(Answer::Yes);
        page.remove();
        // The first dialog shown is the file request, proving the export was allowed before the
        // deletion ran.
        QCOMPARE(m_fx->ui.shown().first().kind, UiServices::Kind::SaveFile);
        QCOMPARE(m_fx->ui.lastText(), QString("是否确定删除数据？"));
        QCOMPARE(TestAppDir::value("select count(*) from aa_staff where staffid=3"), QString("0"));
        QCOMPARE(page.rowCount(), 2);
    } else {
        page.add();
        page.edit();
        page.remove();
        page.exportExcel();
        // Each of the four commands shows the refusal once and changes nothing.
        QCOMPARE(m_fx->ui.texts(), QStringList({Refusal, Refusal, Refusal, Refusal}));
        QCOMPARE(TestAppDir::value("select count(*) from aa_staff"), QString("3"));
        // "刷新" is for everyone.
        page.refresh();
        QCOMPARE(page.rowCount(), 3);
    }
}

void CatalogueTest::firstAdministratorIsNeverDeleted() {
    TForm_AA_Staff w;
    w.show();
    const CataloguePage page(&w);
    // The only staff row is the fixture's one, with key 1.
    QCOMPARE(page.rows()->hidden(0, 0), QString("1"));
    page.remove();
    // Removing it shows no message at all, not even the confirmation, and deletes nothing.
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(page.rowCount(), 1);
    QCOMPARE(TestAppDir::value("select count(*) from aa_staff"), QString("1"));
}

void CatalogueTest::newStaffMemberLogsIn() {
    TForm_AA_Staff w;
    w.show();
    const CataloguePage page(&w);
    m_fx->onNextModal([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QString("员工资料"));
        auto *type = GuiFixture::find<QComboBox>(dialog, "ComboBox1");
        QVERIFY(type->isEditable());
        // A new staff member's type defaults to 管理员, one of four choices.
        QCOMPARE(type->currentText(), QString("管理员"));
        QCOMPARE(type->count(), 4);
        QCOMPARE(type->lineEdit()->maxLength(), 50);
        QCOMPARE(edit(dialog, "Edit1")->maxLength(), 50);
        QCOMPARE(edit(dialog, "Edit5")->maxLength(), 100);
        edit(dialog, "Edit5")->setText("小李");
        // The first click saves 小李; the dialog stays open with the name cleared.
        GuiFixture::find<QPushButton>(dialog, "BitBtn1")->click();
        // An empty name names the name.
        GuiFixture::find<QPushButton>(dialog, "BitBtn1")->click();
        // The default type alone is no change: leaving asks nothing.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    });
    page.add();
    m_fx->expectModalHandled();
    QCOMPARE(m_fx->ui.texts(), QStringList{"姓名不能为空！"});
    QCOMPARE(TestAppDir::value("select tablecode||'|'||name||'|'||namecode||'|'||type||'|'||"
                               "coalesce(loginpwd,'null') from aa_staff where staffid=2"),
             QString("002|小李|XL|管理员|null"));
    QCOMPARE(page.rows()->row(1).cells, QStringList({"002", "小李", "XL", "管理员"}));
    // Without a password the new operator logs in with any; once one is set, with it only.
    QCOMPARE(CheckLogin("小李", "whatever"), LoginCheck::Ok);
    // A successful CheckLogin sets OperatorType from the stored type.
    QCOMPARE(OperatorType, QString("管理员"));
    TestAppDir::exec("update aa_staff set loginpwd='abc' where name='小李'");
    QCOMPARE(CheckLogin("小李", "abd"), LoginCheck::Wrong);
    QCOMPARE(CheckLogin("小李", "abc"), LoginCheck::Ok);
}

void CatalogueTest::renamedStaffMemberLogsInByTheNewName() {
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,type,loginpwd)values(2,'002','老王','主管,会计','pw')");
    TForm_AA_Staff w;
    w.show();
    const CataloguePage page(&w);
    page.selectRow(1);
    auto *dialog = new TForm_AA_Staff_Edit1(page.list(), RecordMode::Edit, &w);
    dialog->show();
    QCOMPARE(GuiFixture::find<QComboBox>(dialog, "ComboBox1")->currentText(), QString("主管,会计"));
    edit(dialog, "Edit5")->setText("老王2");
    edit(dialog, "Edit1")->setText("001"); // the administrator's code
    EditDialogPage(dialog).save();
    // The administrator's code is refused as a duplicate, while the row's own code 002 is accepted
    // below.
    QCOMPARE(m_fx->ui.texts(), QStringList{"编号重复！"});
    edit(dialog, "Edit1")->setText("002");
    EditDialogPage(dialog).save();
    QVERIFY(!dialog->isVisible());
    // After the rename the old name no longer logs in; the new name works with the same password.
    QCOMPARE(CheckLogin("老王", "pw"), LoginCheck::Wrong);
    QCOMPARE(CheckLogin("老王2", "pw"), LoginCheck::Ok);
    delete dialog;
}

void CatalogueTest::entryFormPickListsFollowAfterReload() {
    TestAppDir::exec("insert into aa_chargetype(chargetypeid,name,namecode)values(1,'现金','XJ')");
    TestAppDir::exec("insert into xt_tablekey(tablename,maxkey)values('aa_chargetype',1)");
    // The main window opens with the sale entry form as its active child.
    TForm_Main *main = m_fx->mainWindow();
    auto *entry = qobject_cast<TForm_SS_Sale *>(main->activeChild());
    QVERIFY(entry);
    const EntryPage entryPage(entry);
    // Re-reads the BoxSKFS pick list each time it is called, so the check after the reload sees
    // the current items.
    const auto methods = [&entryPage] { return entryPage.pickList("BoxSKFS"); };
    QVERIFY(methods().contains("现金"));
    QVERIFY(!methods().contains("支票"));
    TForm_AA_Chargetype list;
    list.show();
    m_fx->onNextModal([](QDialog *dialog) {
        edit(dialog, "Edit1")->setText("支票");
        // Clicking BitBtn2 stores 支票; no message may follow.
        GuiFixture::find<QPushButton>(dialog, "BitBtn2")->click();
    });
    CataloguePage(&list).add();
    m_fx->expectModalHandled();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // After reloadLists the entry form's list must include the new charge type.
    entryPage.reloadLists();
    QVERIFY(methods().contains("支票"));
}

QTEST_MAIN(CatalogueTest)
#include "CatalogueTest.moc"
