// The receipt entry window driven as an operator drives it: from the keyboard, by objectName,
// on the real main window; then what reached the database and what the user was told.
#include "EntryPage.h"
#include "ForcedFailure.h"
#include "GuiFixture.h"
#include "PdfPrintOutput.h"
#include "ReceiptSamples.h"
#include "StoredReceiptData.h"

#include "app/Main.h"
#include "data/Clock.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptGridLayout.h"
#include "receipts/ReceiptGridModel.h"
#include "receipts/Ss_sale.h"
#include "ui/LookupGrid.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The widget that QApplication reports as focused; every key helper sends to it.
QWidget *focused() {
    return QApplication::focusWidget();
}

// Types into whatever has the focus, as the keyboard does.
void type(const QString &text) {
    GuiFixture::type(focused(), text);
}

void enter() {
    GuiFixture::pressEnter(focused());
}

// Sends one key, with its modifiers, to the focused widget.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), k, modifiers);
}

// Replaces what the focused cell or box holds.
void retype(const QString &text) {
    // Ctrl+A selects all, so the typed text replaces it. There is no Delete here, so an empty text
    // leaves the old text in place, selected.
    key(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

// Master data seeded by open(): two goods with barcodes 6901 and 6902, two paying parties (the
// second with a quote, doubled in the SQL), two staff, two units and one payment method, each with
// its key counter.
const char *const masterData[] = {
    "insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,unit_name,price,barcode)"
    "values(1,'G001','A4复印纸','AFYZ','70g','包',25.5,'6901')",
    "insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,unit_name,price,barcode)"
    "values(2,'G002','中性笔','ZXB','0.5mm','支',2.5,'6902')",
    "insert into xt_tablekey(tablename,maxkey)values('aa_goods',2)",
    "insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr)"
    "values(1,'DW-00001','杭州湖畔科技','HZHPKJ','赵先生','0571-88886666','文一路1号')",
    "insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr)"
    "values(2,'DW-00002','北京A''B公司','BJABGS','钱女士','010-1','')",
    "insert into xt_tablekey(tablename,maxkey)values('aa_company',2)",
    "insert into aa_staff(staffid,tablecode,name,namecode,type)values(2,'002','张明','ZM','主管')",
    "insert into aa_staff(staffid,tablecode,name,namecode,type)values(3,'003','李芳','LF','会计,收款人')",
    "update xt_tablekey set maxkey=3 where tablename='aa_staff'",
    "insert into aa_unit(unitid,name,namecode)values(1,'包','B')",
    "insert into aa_unit(unitid,name,namecode)values(2,'支','Z')",
    "insert into xt_tablekey(tablename,maxkey)values('aa_unit',2)",
    "insert into aa_chargetype(chargetypeid,name,namecode)values(1,'现金','XJ')",
    "insert into xt_tablekey(tablename,maxkey)values('aa_chargetype',1)",
};

} // namespace

// Each test fixes the clock, seeds the master data through open(), and opens the main window with
// the entry form as its active child. It drives the form through EntryPage by objectName, then
// reads the stored rows and the messages the fixture collected.
class EntryFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newReceipt();
    void wholeReceiptFromTheKeyboard();
    void payingPartyLookup();
    void lookupClosesOnClicksElsewhere();
    void lineAmounts_data();
    void lineAmounts();
    void codeTypedFreely();
    void hiddenColumnIsSkipped();
    void walkAndScansStopAtTheLastRow();
    void unknownBarcode();
    void clearingARow();
    void reloadingListsKeepsWhatIsShown();
    void checksShowTheCell_data();
    void checksShowTheCell();
    void negativeQuantity();
    void failedSaveRollsBackEverything();
    void failedSaveSaysWhy();
    void savedReceiptAndPreview();
    void previewWithoutAPrintStyle();
    void copyGrowsTheGrid();
    void copyOfAMissingReceipt();
    void numberShownAfterSavingWithAnEmptyBox();
    void proposedNumberIsMadeAgainAtSave_data();
    void proposedNumberIsMadeAgainAtSave();
    void takenNumberIsRefused();
    void inputLimits_data();
    void inputLimits();
    void longTextsAreStoredWithinTheirColumns();
    void lookupHeadings();
    void staysOpenAndKeepsItsReceipt();

private:
    // Seeds the master data, applies the statements and opens the main window on the form.
    void open(const QStringList &statements = {});
    // Cells and columns are addressed by key, through EntryPage.
    QString cell(const QString &key, int row) const { return m_page->cell(key, row); }
    int column(const QString &key) const { return m_page->column(key); }
    // A receipt of one coded line, typed through the grid, ready to save.
    void typeSmallReceipt();

    std::unique_ptr<GuiFixture> m_fx;
    TForm_SS_Sale *m_form = nullptr;
    std::unique_ptr<EntryPage> m_page;
};

// The fixed clock gives every new receipt the date 2024-03-05 and the log its 09:15:00 time.
void EntryFormTest::init() {
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    m_fx = std::make_unique<GuiFixture>();
}

void EntryFormTest::cleanup() {
    m_fx.reset();
    m_form = nullptr;
    m_page.reset();
}

// The extra statements run after the master data, so they can update or delete it.
void EntryFormTest::open(const QStringList &statements) {
    for (const char *statement : masterData)
        TestAppDir::exec(QString::fromUtf8(statement));
    for (const QString &statement : statements)
        TestAppDir::exec(statement);
    TForm_Main *main = m_fx->mainWindow();
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    // The entry form must be the main window's active child at start.
    m_form = qobject_cast<TForm_SS_Sale *>(main->activeChild());
    QVERIFY(m_form);
    m_page = std::make_unique<EntryPage>(m_form);
    // The grid's model is checked through everything each test does to it.
    new QAbstractItemModelTester(m_page->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 m_form);
}

// Types paying party 甲公司 and a new code X1 named 服务费, with quantity 2 and price 3, so the line
// amount and the total are 6.
void EntryFormTest::typeSmallReceipt() {
    m_page->focus("BoxCompany");
    type("甲公司");
    key(Qt::Key_Escape); // closes the lookup; Enter then walks on
    m_page->goToCell(1, 1);
    type("X1");
    key(Qt::Key_Escape);
    enter(); // 名称
    type("服务费");
    // goToCell takes a column index, so the quantity's index is looked up by its key.
    m_page->goToCell(column(GridKey::Quantity), 1);
    type("2");
    enter();
    type("3");
}

// DefaultPrint, set before open(), is what ticks preview-after-saving.
void EntryFormTest::newReceipt() {
    DefaultPrint = true;
    // The seeded receipt is there so that the proposed number follows 0000041.
    open({"insert into "
          "ss_sale(saleid,billdate,billcode,opname,companyname)values(1,'2024-03-01','0000041','x','y')"});
    QCOMPARE(m_page->title(), QString("单据录入"));
    QCOMPARE(m_page->billDate(), QDate(2024, 3, 5));
    // One past the stored 0000041.
    QCOMPARE(m_page->billCode(), QString("0000042"));
    QCOMPARE(m_page->operatorName(), QString("管理员"));
    QVERIFY(m_page->control<QLineEdit>("EditOP")->isReadOnly());
    // The payee is the operator even though the operator is no payee of the list.
    QCOMPARE(m_page->payee(), QString("管理员"));
    QCOMPARE(m_page->pickList("BoxSKR").indexOf("管理员"), -1);
    // 李芳 heads the payee list; her staff type includes 收款人.
    QCOMPARE(m_page->pickList("BoxSKR").indexOf("李芳"), 0);
    QCOMPARE(m_page->supervisor(), QString());
    // Both seeded units are in the unit list.
    QCOMPARE(m_page->pickList("BoxUnit").size(), 2);
    QCOMPARE(m_page->total(), QString("0"));
    QCOMPARE(m_page->capitals(), QString("零圆整"));
    QVERIFY(m_page->previewAfterSaving());
    QVERIFY(m_page->canSave());
    QCOMPARE(m_page->printStyle(), QString("收据"));
    QCOMPARE(m_page->focusedField(), QString("BoxCompany"));
    QCOMPARE(m_page->lineCount(), 4);
    // Column 6 is the price column.
    QCOMPARE(m_page->heading(6), QString("单价"));
    QVERIFY(m_form->minimumSize().width() >= 835 && m_form->minimumSize().height() >= 500);
}

void EntryFormTest::wholeReceiptFromTheKeyboard() {
    open();
    // Header: the paying party from its lookup (by spell code), then the Enter walk.
    type("hzhp");
    // hzhp matches the spell code HZHPKJ, case aside, of one party only.
    QVERIFY(m_page->companyLookup()->isVisible());
    QCOMPARE(m_page->companyLookup()->recordCount(), 1);
    // Enter picks the single record and fills the contact, phone and address from it.
    enter();
    QCOMPARE(m_page->payingParty(), QString("杭州湖畔科技"));
    QCOMPARE(m_page->contact(), QString("赵先生"));
    QCOMPARE(m_page->phone(), QString("0571-88886666"));
    QCOMPARE(m_page->address(), QString("文一路1号"));
    // After the pick, the walk goes on to the supervisor box.
    QCOMPARE(m_page->focusedField(), QString("BoxZG"));
    type("张明");
    enter();
    QCOMPARE(m_page->focusedField(), QString("BoxKJ"));
    type("李芳");
    enter();
    enter(); // the payee stays the operator
    QCOMPARE(m_page->focusedField(), QString("BoxSKFS"));
    // 转账 is not in the payment list, so the save adds it.
    type("转账");
    enter();
    type("三月份");
    enter();
    // After the remark, the walk enters the grid at the goods box.
    QCOMPARE(m_page->focusedField(), QString("BoxGoods"));

    // Row 1: a goods item picked from the lookup with the arrows.
    type("g00");
    QCOMPARE(m_page->goodsLookup()->recordCount(), 2);
    // Down moves from G001 to G002.
    key(Qt::Key_Down);
    enter();
    QCOMPARE(cell(GridKey::Code, 1), QString("G002"));
    QCOMPARE(cell(GridKey::Name, 1), QString("中性笔"));
    QCOMPARE(cell(GridKey::Model, 1), QString("0.5mm"));
    QCOMPARE(cell(GridKey::Unit, 1), QString("支"));
    QCOMPARE(cell(GridKey::Price, 1), QString("2.5"));
    QCOMPARE(cell(GridKey::Quantity, 1), QString("1"));
    QCOMPARE(cell(GridKey::Amount, 1), QString("2.5"));
    QVERIFY(m_page->goodsLookup()->isHidden());
    QCOMPARE(m_page->focusedField(), QString("InplaceEditor")); // 名称
    // Two Enters walk past the name and model cells to the unit box.
    enter();
    enter();
    QCOMPARE(m_page->focusedField(), QString("BoxUnit"));
    // Enter leaves the unit for the quantity.
    enter();
    type("10"); // the quantity's text came selected
    // 10 × 2.5.
    QCOMPARE(cell(GridKey::Amount, 1), QString("25"));
    QCOMPARE(m_page->total(), QString("25"));
    // Three Enters pass the price and the amount to the remark box.
    enter();
    enter();
    enter();
    QCOMPARE(m_page->focusedField(), QString("BoxRemark"));
    type("加急");
    // Enter on the last column goes to the code of the next row.
    enter();
    QCOMPARE(m_page->focusedField(), QString("BoxGoods"));
    QCOMPARE(m_page->currentRow(), 2);

    // Row 2: a new code typed freely.
    type("X9");
    // An unknown code fills price 0 and quantity 1 when its box is left.
    enter();
    QCOMPARE(cell(GridKey::Price, 2), QString("0"));
    QCOMPARE(cell(GridKey::Quantity, 2), QString("1"));
    // The name typed for the free code later names the new goods item.
    type("上门维修");
    enter();
    enter();
    type("次");
    enter();
    type("2");
    enter();
    type("150.25");
    // 2 × 150.25.
    QCOMPARE(cell(GridKey::Amount, 2), QString("300.5"));
    enter();
    enter();
    enter();
    QCOMPARE(m_page->currentRow(), 3);

    // Row 3: a scanned barcode.
    m_page->focus("Edit6");
    type("6901");
    enter();
    QCOMPARE(cell(GridKey::Code, 3), QString("G001"));
    QCOMPARE(cell(GridKey::Amount, 3), QString("25.5"));
    QCOMPARE(m_page->currentRow(), 4);
    // The barcode box keeps the focus for the next scan.
    QCOMPARE(m_page->focusedField(), QString("Edit6"));
    QCOMPARE(m_page->barcode(), QString());
    // 25 + 300.5 + 25.5.
    QCOMPARE(m_page->total(), QString("351"));
    QCOMPARE(m_page->capitals(), QString("叁佰伍拾壹圆整"));

    // Alt+S saves, although the main menu "系统(&S)" has the same key.
    key(Qt::Key_S, Qt::AltModifier);
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // A saved receipt cannot be saved a second time.
    QVERIFY(!m_page->canSave());
    // The first receipt gets saleid 1.
    QCOMPARE(m_page->savedSaleId(), 1);
    QCOMPARE(m_page->barcode(), QString());

    // Header row: the stored payee is the operator 管理员, and 351 lands one digit to a column, 0 and
    // 0 after the point, then 1, 5, 3.
    QCOMPARE(
        TestAppDir::rows("select saleid,billdate,billcode,opname,companyname,linkman,phone,adr,zgname,"
                         "kjname,skrname,skfsname,remark,totalamt,cnamt,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1 "
                         "from ss_sale"),
        QString("1|2024-03-05|0000001|管理员|杭州湖畔科技|赵先生|0571-88886666|文一路1号|张明|李芳|管理员|"
                "转账|三月份|351|叁佰伍拾壹圆整|0|0|1|5|3|||||"));
    // Line keys run 1 to 3 in row order; each amount is spread over the digit columns, 300.5 as 0,
    // 5, 0, 0, 3.
    QCOMPARE(
        TestAppDir::rows("select saleid,saledetailid,tablecode,name,goodsmodal,unit_name,qty,price,amt,"
                         "remark,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1 from ss_saledetail order by saledetailid"),
        QString("1|1|G002|中性笔|0.5mm|支|10|2.5|25|加急|0|0|5|2||||||;"
                "1|2|X9|上门维修||次|2|150.25|300.5||0|5|0|0|3|||||;"
                "1|3|G001|A4复印纸|70g|包|1|25.5|25.5||0|5|5|2||||||"));
    // Parties picked from the lookup are not added again.
    QCOMPARE(TestAppDir::rows("select companyid,tablecode,name from aa_company order by companyid"),
             QString("1|DW-00001|杭州湖畔科技;2|DW-00002|北京A'B公司"));
    // Only the free code X9 becomes goods item 3, with the spell code SMWX from its name, its unit
    // and its typed price.
    QCOMPARE(
        TestAppDir::rows("select goodsid,tablecode,name,namecode,goodsmodal,unit_name,price from aa_goods "
                         "order by goodsid"),
        QString("1|G001|A4复印纸|AFYZ|70g|包|25.5;2|G002|中性笔|ZXB|0.5mm|支|2.5;"
                "3|X9|上门维修|SMWX||次|150.25"));
    // The typed unit 次 is added as unit 3 with code C.
    QCOMPARE(TestAppDir::rows("select unitid,name,namecode from aa_unit order by unitid"),
             QString("1|包|B;2|支|Z;3|次|C"));
    // The remark typed on row 1 is added to the remark list with spell code JJ.
    QCOMPARE(TestAppDir::rows("select remarkid,name,namecode from aa_remark"), QString("1|加急|JJ"));
    QCOMPARE(TestAppDir::rows("select chargetypeid,name,namecode from aa_chargetype order by chargetypeid"),
             QString("1|现金|XJ;2|转账|ZZ"));
    // One log row for the new receipt, timed by the fixed clock.
    QCOMPARE(TestAppDir::rows("select opname,opdate,opcontent,billcode,billid,logflag from xt_log"),
             QString("管理员|2024-03-05 09:15:00|【新增】单据|0000001|1|1"));
    // Each table written has its counter at its highest key; aa_staff stays at the seeded 3.
    QCOMPARE(TestAppDir::rows("select tablename,maxkey from xt_tablekey order by tablename"),
             QString("aa_chargetype|2;aa_company|2;aa_goods|3;aa_remark|1;aa_staff|3;aa_unit|3;ss_sale|1;"
                     "ss_saledetail|3;xt_log|1"));
}

void EntryFormTest::payingPartyLookup() {
    open();
    // Nothing typed yet: the drop-down button lists the first parties by code.
    QWidget *party = m_page->control("BoxCompany");
    m_page->dropDownPayingParty();
    QVERIFY(m_page->companyLookup()->isVisible());
    QCOMPARE(m_page->companyLookup()->recordCount(), 2);
    // The lookup's top-left sits on the box's last pixel row, in panel coordinates.
    QCOMPARE(m_page->companyLookup()->pos(), party->mapTo(m_page->panel(), QPoint(0, party->height() - 1)));
    // The drop-down button toggles: a second press hides the list.
    m_page->dropDownPayingParty();
    QVERIFY(m_page->companyLookup()->isHidden());
    // Every change searches again; a quote is searched for as typed.
    type("A'");
    QVERIFY(m_page->companyLookup()->isVisible());
    // Only 北京A'B公司 contains A'.
    QCOMPARE(m_page->companyLookup()->recordCount(), 1);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    // With the text deleted, both parties are listed again.
    QCOMPARE(m_page->companyLookup()->recordCount(), 2);
    key(Qt::Key_Down);
    key(Qt::Key_Down); // stays on the last record
    QCOMPARE(m_page->companyLookup()->value("name"), QString("北京A'B公司"));
    key(Qt::Key_Up);
    // Up goes back to the first party.
    QCOMPARE(m_page->companyLookup()->value("name"), QString("杭州湖畔科技"));
    QCOMPARE(m_page->payingParty(), QString()); // the arrows were swallowed
    // A click on a record picks it; empty details overwrite what was typed.
    m_page->setAddress("旧地址");
    QTableView *grid = m_page->companyLookup();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 1)).center());
    QCOMPARE(m_page->payingParty(), QString("北京A'B公司"));
    QCOMPARE(m_page->contact(), QString("钱女士"));
    QCOMPARE(m_page->address(), QString());
    QVERIFY(m_page->companyLookup()->isHidden());
    QCOMPARE(m_page->focusedField(), QString("BoxZG"));
    // A party that is not known: Enter keeps it and moves on to the supervisor.
    m_page->focus("BoxCompany");
    // An unknown name lists no records.
    retype("新客户");
    QCOMPARE(m_page->companyLookup()->recordCount(), 0);
    enter();
    QCOMPARE(m_page->payingParty(), QString("新客户"));
    // The contact from the previous pick stays: an unknown party fills nothing.
    QCOMPARE(m_page->contact(), QString("钱女士"));
    QCOMPARE(m_page->focusedField(), QString("BoxZG"));
    // Without the lookup, Enter goes to the contact.
    m_page->focus("BoxCompany");
    enter();
    QCOMPARE(m_page->focusedField(), QString("Edit7"));
}

void EntryFormTest::lookupClosesOnClicksElsewhere() {
    open();
    // A single character opens the lookup.
    type("杭");
    QVERIFY(m_page->companyLookup()->isVisible());
    // On the box that has the focus, and on the grid itself, a click leaves it open.
    QTest::mouseClick(m_page->control<QComboBox>("BoxCompany")->lineEdit(), Qt::LeftButton);
    QVERIFY(m_page->companyLookup()->isVisible());
    QTest::mousePress(m_page->companyLookup()->viewport(), Qt::RightButton, {}, QPoint(2, 2));
    QVERIFY(m_page->companyLookup()->isVisible());
    // Anywhere else, any of the three buttons closes it.
    QTest::mousePress(m_page->control("Edit9"), Qt::MiddleButton);
    // A middle press on the remark box closes the lookup.
    QVERIFY(m_page->companyLookup()->isHidden());

    // The same for the goods lookup and its box.
    m_page->goToCell(1, 2);
    // Row 2's code cell opens the goods box; G matches both goods items.
    type("G");
    QVERIFY(m_page->goodsLookup()->isVisible());
    // Placed under the cell when there is room below it.
    const QRect code = m_page->cellRect(1, 2);
    // The lookup sits 22 pixels below the cell's top-left, mapped from the grid's viewport into
    // the panel.
    QCOMPARE(m_page->goodsLookup()->pos(),
             m_page->control<QTableView>("StringGrid1")->viewport()->mapTo(m_page->panel(), code.topLeft()) +
                 QPoint(0, 22));
    // Clicking the goods box keeps its list open; a right click on BitBtn4 closes it.
    QTest::mouseClick(m_page->control<QComboBox>("BoxGoods")->lineEdit(), Qt::LeftButton);
    QVERIFY(m_page->goodsLookup()->isVisible());
    QTest::mouseClick(m_page->control("BitBtn4"), Qt::RightButton);
    QVERIFY(m_page->goodsLookup()->isHidden());
}

// Each row types a code, a quantity, a price and, when given, an amount over the computed one; the
// test then checks the amount cell and the total.
void EntryFormTest::lineAmounts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("typedAmount");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("total");
    QTest::newRow("quantity not a number counts as 0") << "X1"
                                                       << "abc"
                                                       << "12.5"
                                                       << ""
                                                       << "0"
                                                       << "0";
    QTest::newRow("signs per operand") << "X1"
                                       << "-2"
                                       << "-3"
                                       << ""
                                       << "6"
                                       << "6";
    QTest::newRow("no rounding") << "X1"
                                 << "3"
                                 << "1.333"
                                 << ""
                                 << "3.999"
                                 << "3.999";
    QTest::newRow("typed amount is replaced") << "X1"
                                              << "2"
                                              << "3"
                                              << "99"
                                              << "6"
                                              << "6";
    QTest::newRow("no code: not computed, not counted") << ""
                                                        << "2"
                                                        << "3"
                                                        << "99"
                                                        << "99"
                                                        << "0";
}

void EntryFormTest::lineAmounts() {
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, typedAmount);
    QFETCH(QString, amount);
    QFETCH(QString, total);
    open();
    m_page->goToCell(1, 1);
    // With an empty code the code cell stays blank; Escape then closes whatever lookup opened.
    type(code);
    key(Qt::Key_Escape);
    m_page->goToCell(column(GridKey::Quantity), 1);
    retype(quantity);
    // Tab moves from the quantity to the price.
    key(Qt::Key_Tab);
    retype(price);
    // Only rows that give an amount type one.
    if (!typedAmount.isEmpty()) {
        // Tab again reaches the amount cell.
        key(Qt::Key_Tab);
        retype(typedAmount);
        QCOMPARE(m_page->focusedField(), QString("InplaceEditor"));
        QCOMPARE(m_page->fieldText("InplaceEditor"), amount); // the editor shows what the cell holds
    }
    QCOMPARE(cell(GridKey::Amount, 1), amount);
    // The total counts only coded rows.
    QCOMPARE(m_page->total(), total);
}

void EntryFormTest::codeTypedFreely() {
    open();
    m_page->goToCell(1, 1);
    type("NEW");
    // NEW matches no goods, so it stays as typed.
    QCOMPARE(cell(GridKey::Code, 1), QString("NEW"));
    QCOMPARE(m_page->goodsLookup()->recordCount(), 0);
    // Leaving the box by the mouse also fills what a line needs.
    QTest::mouseClick(m_page->control("Edit9"), Qt::LeftButton);
    QCOMPARE(cell(GridKey::Price, 1), QString("0"));
    QCOMPARE(cell(GridKey::Quantity, 1), QString("1"));
    QCOMPARE(cell(GridKey::Amount, 1), QString("0"));
    // A price typed before a lookup pick is replaced by the goods item's, the quantity with 1.
    m_page->goToCell(1, 2);
    m_page->setCell(GridKey::Quantity, 2, "7");
    // 笔 matches only 中性笔, so Enter picks G002: 1 × 2.5.
    type("笔");
    enter();
    QCOMPARE(cell(GridKey::Code, 2) + u'|' + cell(GridKey::Quantity, 2) + u'|' + cell(GridKey::Amount, 2),
             QString("G002|1|2.5"));
    QCOMPARE(m_page->total(), QString("2.5"));
}

void EntryFormTest::hiddenColumnIsSkipped() {
    // Setting colwidth to -1 for 规格型号 is what hides column 3 below.
    open({"update g_config set colwidth=-1 where defaultcaption='规格型号'",
          "update g_config set colcaption='售价' where defaultcaption='单价'"});
    // Column 3 is the hidden model column; the renamed heading shows on column 6.
    QVERIFY(m_page->isColumnHidden(3));
    QCOMPARE(m_page->heading(6), QString("售价"));
    m_page->goToCell(column(GridKey::Name), 1);
    // Enter from the name skips the hidden model cell and lands on the unit.
    enter();
    QCOMPARE(m_page->currentCol(), column(GridKey::Unit));
    QCOMPARE(m_page->focusedField(), QString("BoxUnit"));
    // Shift+Tab skips it as well.
    key(Qt::Key_Backtab);
    QCOMPARE(m_page->currentCol(), column(GridKey::Name));
}

void EntryFormTest::walkAndScansStopAtTheLastRow() {
    open();
    m_page->goToCell(ReceiptGridLayout::LastColumn, 4);
    // Enter on the very last cell stays put, since there is no row 5 to move to.
    enter();
    QCOMPARE(m_page->currentRow(), 4);
    QCOMPARE(m_page->currentCol(), ReceiptGridLayout::LastColumn);
    // Scans with the last row current fill that row each time.
    m_page->goToCell(1, 4);
    m_page->focus("Edit6");
    type("6901");
    enter();
    type("6902");
    enter();
    // The second scan overwrites row 4 rather than moving on, so the total is 6902's 2.5 alone.
    QCOMPARE(cell(GridKey::Code, 4), QString("G002"));
    QCOMPARE(cell(GridKey::Code, 3), QString());
    QCOMPARE(m_page->total(), QString("2.5"));
    // Tab from the last cell leaves the grid for the barcode box.
    m_page->goToCell(ReceiptGridLayout::LastColumn, 4);
    key(Qt::Key_Tab);
    QCOMPARE(m_page->focusedField(), QString("Edit6"));
}

void EntryFormTest::unknownBarcode() {
    open();
    m_page->focus("Edit6");
    type("0000");
    enter();
    // An unknown barcode is reported, fills nothing and empties the box, which keeps the focus.
    QCOMPARE(m_fx->ui.texts(), QStringList{"该条码的商品不存在，请在商品目录增加！"});
    QCOMPARE(m_page->line(1).code, QString());
    QCOMPARE(m_page->barcode(), QString());
    QCOMPARE(m_page->focusedField(), QString("Edit6"));
}

void EntryFormTest::clearingARow() {
    open();
    m_page->focus("Edit6");
    type("6901");
    enter();
    type("6902");
    enter();
    m_page->goToCell(column(GridKey::Unit), 1);
    // The unit box on row 1 shows the scanned item's unit.
    QCOMPARE(m_page->fieldText("BoxUnit"), QString("包"));
    // The two scans filled rows 1 and 2: 25.5 + 2.5 = 28.
    QCOMPARE(m_page->total(), QString("28"));
    // Clearing row 1 empties its cells and the unit box on it, and takes its 25.5 off the total.
    m_page->clearRow();
    QCOMPARE(m_page->line(1).code + m_page->line(1).unit + m_page->line(1).amount, QString());
    QCOMPARE(m_page->fieldText("BoxUnit"), QString());
    QCOMPARE(m_page->total(), QString("2.5"));
    // The capitals follow the new total.
    QCOMPARE(m_page->capitals(), QString("贰圆伍角"));
}

void EntryFormTest::reloadingListsKeepsWhatIsShown() {
    open();
    m_page->control<QComboBox>("BoxZG")->setEditText("临时主管");
    m_page->goToCell(column(GridKey::Unit), 2);
    // A unit not in the list, typed into row 2's unit box.
    type("盒");
    TestAppDir::exec("insert into aa_unit(unitid,name,namecode)values(3,'箱','X')");
    // All styles are set to 0 and the new one is inserted with -1, so only it can be the default.
    TestAppDir::exec("update pr_printcfg set defaultstyle=0");
    TestAppDir::exec("insert into pr_printcfg(stylename,defaultstyle)values('新样式',-1)");
    m_page->reloadLists();
    QCOMPARE(m_page->pickList("BoxUnit").size(), 3);
    // After the reload, the typed 盒 is still in the box and in row 2's cell, while the list has
    // grown by 箱.
    QCOMPARE(m_page->fieldText("BoxUnit"), QString("盒"));
    QCOMPARE(cell(GridKey::Unit, 2), QString("盒"));
    QCOMPARE(cell(GridKey::Unit, 1), QString());
    // A supervisor typed over the list is kept through the reload.
    QCOMPARE(m_page->supervisor(), QString("临时主管"));
    // The print style follows the new default.
    QCOMPARE(m_page->printStyle(), QString("新样式"));
}

void EntryFormTest::checksShowTheCell_data() {
    // emptied is a grid column key, or empty for the paying party; field is the column the focus
    // should land on.
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    // The price message uses the caption 售价, renamed by the open() statement.
    QTest::newRow("price") << "单价"
                           << "第2行，售价不能为空！"
                           << "单价";
    QTest::newRow("quantity") << "数量"
                              << "第2行，数量不能为空！"
                              << "数量";
    QTest::newRow("paying party") << ""
                                  << "交款单位不能为空！"
                                  << "";
}

void EntryFormTest::checksShowTheCell() {
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    QFETCH(QString, field);
    open({"update g_config set colcaption='售价' where defaultcaption='单价'"});
    typeSmallReceipt();
    // A second coded row, X2, so that row 2 is checked as a line.
    m_page->goToCell(1, 2);
    type("X2");
    key(Qt::Key_Escape);
    m_page->goToCell(column(GridKey::Remark), 2); // leaving the code box fills price and quantity
    if (emptied.isEmpty())
        m_page->control<QComboBox>("BoxCompany")->setEditText(QString());
    else
        m_page->setCell(emptied, 2, QString());
    // The refused save must not change any stored row.
    const QString before = StoredReceiptData();
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList{message});
    QCOMPARE(StoredReceiptData(), before);
    // Header checks focus the box; line checks focus the cell's editor.
    if (field.isEmpty()) {
        QCOMPARE(m_page->focusedField(), QString("BoxCompany"));
    } else {
        QCOMPARE(m_page->currentRow(), 2);
        // column(field) finds the column by its key, here the same as emptied.
        QCOMPARE(m_page->currentCol(), column(field));
        QCOMPARE(m_page->focusedField(), QString("InplaceEditor"));
    }
}

void EntryFormTest::negativeQuantity() {
    open();
    typeSmallReceipt();
    m_page->goToCell(column(GridKey::Quantity), 1);
    // A negative quantity is refused while AllowNegative is false.
    retype("-1");
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList{"第1行，数量不能为负！"});
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale"), QString("0"));
    // With negatives allowed, the same receipt saves and adds no message.
    AllowNegative = true;
    m_page->save();
    QCOMPARE(m_fx->ui.texts().size(), 1);
    // −1 × 3 stores a total of −3, capitals with 负, and the sign in the digit column above the
    // highest digit.
    QCOMPARE(TestAppDir::rows("select totalamt,cnamt,s1,y1,j1,f1 from ss_sale"),
             QString("-3|负叁圆整|-|3|0|0"));
}

void EntryFormTest::failedSaveRollsBackEverything() {
    open();
    typeSmallReceipt();
    m_page->clearBillCode(); // the number would come from the rule, inside the transaction
    // X1 is a new code, so the save tries to add it to aa_goods and is refused there.
    ForcedFailure::refuse(ShareDM1->ShareConn, "refuse", "aa_goods", "insert");
    const QString before = StoredReceiptData();
    m_page->save();
    // The engine's refusal is reported inside the app's constraint message.
    QCOMPARE(m_fx->ui.texts(), QStringList{"保存新增失败！\r\n原因：数据不符合数据库的约束条件（refused）"});
    // Nothing of the attempt stays: no receipt, no new party, no number used up.
    QCOMPARE(StoredReceiptData(), before);
    QVERIFY(m_page->canSave());
    QCOMPARE(m_page->savedSaleId(), 0);
    // The same receipt saves once the fault is gone.
    ForcedFailure::remove(ShareDM1->ShareConn, "refuse", "aa_goods");
    m_page->save();
    // One message only: the second save reports nothing new.
    QCOMPARE(m_fx->ui.texts().size(), 1);
    // The number 0000001 shows that the failed attempt used up none.
    QCOMPARE(TestAppDir::rows("select saleid,billcode,totalamt from ss_sale"), QString("1|0000001|6"));
    // 甲公司 is added only by the successful save.
    QCOMPARE(TestAppDir::rows("select name from aa_company order by companyid"),
             QString("杭州湖畔科技;北京A'B公司;甲公司"));
}

// The database file stops taking changes after start-up (opened read-only here: the tests
// run as root, for whom a file's write permission changes nothing).
void EntryFormTest::failedSaveSaysWhy() {
    if (m_fx->app.onServer())
        QSKIP("a read-only database file; a server has no such mode of opening");
    open();
    // Reopens the shared connection read-only after start-up, so the failure comes at the save.
    ShareDM1->ShareConn.setConnectionString(ConnString + ";Mode=Read");
    ShareDM1->ShareConn.open();
    typeSmallReceipt();
    const QString before = StoredReceiptData();
    m_page->save();
    // The read-only refusal is given in the app's own words.
    QCOMPARE(
        m_fx->ui.texts(),
        QStringList{
            "保存新增失败！\r\n原因：数据库文件是只读的，不能写入（请检查文件的只读属性和所在文件夹的写入"
            "权限）。"});
    QCOMPARE(StoredReceiptData(), before);
    // The receipt stays unsaved and can be saved again.
    QVERIFY(m_page->canSave());
}

void EntryFormTest::savedReceiptAndPreview() {
    QTemporaryDir pdfs;
    PdfPrintOutput output(pdfs.path());
    open();
    ReceiptSamples::installStyleFile();
    // A preview before any save is refused with a message.
    m_page->preview();
    QCOMPARE(m_fx->ui.texts(), QStringList{"请先保存新增后再打印预览！"});
    typeSmallReceipt();
    m_page->setPreviewAfterSaving(true);
    m_page->save();
    // Only the earlier refusal is in the list: the save added no message.
    QCOMPARE(m_fx->ui.texts().size(), 1);
    // After saving, the receipt cannot be saved again until a new one starts.
    QVERIFY(!m_page->canSave());
    // Ticked: the saved receipt is previewed at once, and the print is counted.
    QCOMPARE(output.calls().size(), 1);
    QCOMPARE(output.calls()[0].kind, QString("preview"));
    // The number field of the first preview is the saved 0000001.
    QCOMPARE(PdfPrintOutput::field(output.calls()[0], "frxDBDataset1", "单据编号"), QString("0000001"));
    // What prints is the stored receipt, not what the grid shows after the save.
    m_page->goToCell(column(GridKey::Quantity), 1);
    retype("5");
    m_page->preview();
    QCOMPARE(output.calls().size(), 2);
    // The preview shows the stored total of 6, not 5 × 3 from the edited grid.
    QCOMPARE(PdfPrintOutput::field(output.calls()[1], "frxDBDataset1", "总金额"), QString("6"));
    // Each of the two previews added one to printqty.
    QCOMPARE(TestAppDir::value("select printqty from ss_sale"), QString("2"));
    // "新单(&N)" starts the next receipt.
    key(Qt::Key_N, Qt::AltModifier);
    QVERIFY(m_page->canSave());
    QCOMPARE(m_page->savedSaleId(), 0);
    // The next proposed number follows the saved 0000001.
    QCOMPARE(m_page->billCode(), QString("0000002"));
    // The grid and the header are empty again.
    QCOMPARE(m_page->line(1).code, QString());
    QCOMPARE(m_page->payingParty(), QString());
}

void EntryFormTest::previewWithoutAPrintStyle() {
    open({"delete from pr_printcfg"});
    // With every style deleted, the style box is empty and has no current index.
    QCOMPARE(m_page->pickList("BoxPrintStyle").size(), 0);
    QCOMPARE(m_page->control<QComboBox>("BoxPrintStyle")->currentIndex(), -1);
    typeSmallReceipt();
    m_page->save();
    m_page->preview();
    // The save added no message, so only the preview's refusal is listed.
    QCOMPARE(m_fx->ui.texts(), QStringList{"没有可用的打印样式，请先在工具->打印配置中增加打印样式！"});
    // A refused preview counts no print.
    QCOMPARE(TestAppDir::value("select printqty from ss_sale"), QString("0"));
}

void EntryFormTest::copyGrowsTheGrid() {
    QStringList statements{
        "insert into ss_sale(saleid,billdate,billcode,opname,companyname,linkman,zgname,"
        "skrname,skfsname,remark,totalamt)values(8,'2023-12-30','SK8','李芳','乙公司','孙',"
        "'张明','李芳','现金','原备注',21)"};
    // Keys 19 down to 14 go to C1 through C6, so key order reverses them; the amounts 1 to 6 total
    // 21.
    for (int i = 1; i <= 6; ++i)
        statements << QStringLiteral(
                          "insert into ss_saledetail(saledetailid,saleid,tablecode,name,unit_name,qty,"
                          "price,amt)values(%1,8,'C%2','品%2','个',1,%2,%2)")
                          .arg(20 - i)
                          .arg(i);
    open(statements);
    typeSmallReceipt();
    // CopySaleId names the receipt that CopyReceiptToEntry loads into the open form, over the
    // typed one.
    CopySaleId = 8;
    CopyReceiptToEntry();
    // The copy overwrites what typeSmallReceipt typed, the date included.
    QCOMPARE(m_page->billDate(), QDate(2023, 12, 30));
    // The header is copied field for field, the stored operator 李芳 included; the phone and the
    // accountant were empty.
    QCOMPARE(m_page->billCode() + u'|' + m_page->operatorName() + u'|' + m_page->payingParty() + u'|' +
                 m_page->contact() + u'|' + m_page->phone() + u'|' + m_page->supervisor() + u'|' +
                 m_page->accountant() + u'|' + m_page->payee() + u'|' + m_page->paymentMethod() + u'|' +
                 m_page->remark(),
             QString("SK8|李芳|乙公司|孙||张明||李芳|现金|原备注"));
    // Six lines on a grid of four rows: the grid grows for this receipt, nothing is lost.
    QCOMPARE(m_page->lineCount(), 6);
    QCOMPARE(cell(GridKey::Code, 1), QString("C6")); // in key order
    QCOMPARE(cell(GridKey::Code, 6), QString("C1"));
    QCOMPARE(m_page->total(), QString("21"));
    // After the copy, the focus is back on the paying party.
    QCOMPARE(m_page->focusedField(), QString("BoxCompany"));
    QVERIFY(m_page->canSave());
    // Saved unchanged, the copy would be a second receipt under the copied number.
    const QString before = StoredReceiptData();
    m_page->save();
    // The copied SK8 is taken by receipt 8, so the save is refused.
    QCOMPARE(m_fx->ui.texts(), QStringList{"单据编号已存在，请重新输入！"});
    QCOMPARE(StoredReceiptData(), before);
    // With the number box emptied it saves under the rule's next number.
    m_fx->ui.clear();
    m_page->clearBillCode();
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // Saved as a new receipt: number 0000001, the copied date and the logged-in operator.
    QCOMPARE(TestAppDir::rows("select billcode,billdate,opname from ss_sale where saleid<>8"),
             QString("0000001|2023-12-30|管理员"));
    // All six copied lines are saved.
    QCOMPARE(TestAppDir::value("select count(*) from ss_saledetail where saleid<>8"), QString("6"));
    // The next receipt has the configured rows again.
    m_page->newReceipt();
    // newReceipt brings back the four configured rows.
    QCOMPARE(m_page->lineCount(), 4);
}

void EntryFormTest::copyOfAMissingReceipt() {
    open();
    typeSmallReceipt();
    CopySaleId = 99;
    // copyReceipt with no receipt 99 reports it and starts a fresh receipt.
    m_page->copyReceipt();
    QCOMPARE(m_fx->ui.texts(), QStringList{"要复制的单据不存在！"});
    // A new receipt, not a receipt of empty fields.
    QCOMPARE(m_page->billDate(), QDate(2024, 3, 5));
    // The fresh receipt gets the proposed 0000001 and the fixed date.
    QCOMPARE(m_page->billCode(), QString("0000001"));
    QCOMPARE(m_page->payingParty(), QString());
}

void EntryFormTest::staysOpenAndKeepsItsReceipt() {
    open();
    typeSmallReceipt();
    // Neither Escape on the form nor closing the active child closes the entry form.
    key(Qt::Key_Escape);
    QTest::keyClick(m_form, Qt::Key_Escape);
    TForm_Main *main = m_fx->mainWindow();
    main->closeActiveChild();
    // The form is still the active child, and still shown.
    QCOMPARE(main->activeChild(), m_form);
    QVERIFY(m_form->isVisible());
    // Shown again after another tab: the receipt typed is still there.
    m_form->hide();
    m_form->show();
    QCOMPARE(cell(GridKey::Code, 1), QString("X1"));
    QCOMPARE(m_page->payingParty(), QString("甲公司"));
}

void EntryFormTest::numberShownAfterSavingWithAnEmptyBox() {
    open({"insert into "
          "ss_sale(saleid,billdate,billcode,opname,companyname)values(1,'2024-03-01','0000041','x','y')",
          "insert into xt_tablekey(tablename,maxkey)values('ss_sale',1)"});
    typeSmallReceipt();
    m_page->clearBillCode();
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // Counter 1 makes the new saleid 2; the empty box takes the rule's number, one past 0000041.
    QCOMPARE(TestAppDir::value("select billcode from ss_sale where saleid=2"), QString("0000042"));
    QCOMPARE(m_page->billCode(), QString("0000042"));
    // The number box and the saved number both show it after the save.
    QCOMPARE(m_page->savedBillCode(), QString("0000042"));
}

void EntryFormTest::proposedNumberIsMadeAgainAtSave_data() {
    QTest::addColumn<QString>("meanwhile"); // what happens between the proposal and the save
    QTest::addColumn<QString>("typed");     // the number typed over the proposal; empty: none
    QTest::addColumn<QString>("stored");
    const QString ruleChanged =
        QStringLiteral("update xt_billconfig set billmark='SJ',separator='-' where billconfigid=4");
    const QString otherSeat = QStringLiteral(
        "insert into ss_sale(saleid,billdate,billcode,opname,companyname)values(50,'2024-03-05','0000001',"
        "'李芳','乙公司')");
    // The untouched proposal is made again at save, under the new rule.
    QTest::newRow("numbering rule changed in the settings") << ruleChanged << ""
                                                            << "SJ-0000001";
    // The proposal is now held by another receipt, so the save moves on to 0000002.
    QTest::newRow("another seat saved the proposed number") << otherSeat << ""
                                                            << "0000002";
    // A typed number is kept whatever the rule.
    QTest::newRow("typed number kept as typed") << ruleChanged << "A-7"
                                                << "A-7";
}

void EntryFormTest::proposedNumberIsMadeAgainAtSave() {
    QFETCH(QString, meanwhile);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    open();
    // The proposal shown when the form opens.
    QCOMPARE(m_page->billCode(), QString("0000001"));
    typeSmallReceipt();
    if (!typed.isEmpty()) {
        m_page->focus("Edit1");
        retype(typed);
    }
    TestAppDir::exec(meanwhile);
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // saleid 50 is the other seat's receipt and is left out here.
    QCOMPARE(TestAppDir::value("select billcode from ss_sale where saleid<>50"), stored);
    // The log, the box and the saved number all agree with the stored one.
    QCOMPARE(TestAppDir::value("select billcode from xt_log"), stored);
    QCOMPARE(m_page->billCode(), stored);
    QCOMPARE(m_page->savedBillCode(), stored);
}

void EntryFormTest::takenNumberIsRefused() {
    open(
        {"insert into ss_sale(saleid,billdate,billcode,opname,companyname)values(8,'2024-03-01','SK8','李芳',"
         "'乙公司')",
         "insert into xt_tablekey(tablename,maxkey)values('ss_sale',8)"});
    typeSmallReceipt();
    const QString before = StoredReceiptData();
    // Both the stored SK8 and sk8 are refused, so the check ignores case.
    for (const QString &taken : {QStringLiteral("SK8"), QStringLiteral("sk8")}) {
        m_fx->ui.clear();
        m_page->focus("Edit1");
        retype(taken);
        m_page->save();
        QCOMPARE(m_fx->ui.texts(), QStringList{"单据编号已存在，请重新输入！"});
        QCOMPARE(StoredReceiptData(), before);
        QCOMPARE(m_page->savedSaleId(), 0);
        QVERIFY(m_page->canSave());
        QCOMPARE(m_page->focusedField(), QString("Edit1"));
        // The caret is in the box with nothing selected, ready for a new number.
        QVERIFY(!m_page->control<QLineEdit>("Edit1")->hasSelectedText());
    }
    // Another number saves.
    m_fx->ui.clear();
    // The focus is still on Edit1 from the last refusal.
    retype("SK9");
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(TestAppDir::rows("select billcode from ss_sale order by saleid"), QString("SK8;SK9"));
}

void EntryFormTest::inputLimits_data() {
    // A header box, or the key of a grid column (not the amount: it is computed, not typed).
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("limit");
    const struct {
        const char *box;
        int limit;
    } rows[] = {{"Edit1", 255}, {"BoxCompany", 255}, {"Edit7", 50},   {"Edit8", 100},    {"Edit2", 100},
                {"BoxZG", 255}, {"BoxKJ", 255},      {"BoxSKR", 255}, {"BoxSKFS", 50},   {"Edit9", 200},
                {"Edit6", 50},  {"编号", 255},       {"名称", 255},   {"规格型号", 255}, {"单位", 255},
                {"数量", 255},  {"单价", 255},       {"备注", 255}};
    for (const auto &row : rows)
        QTest::newRow(row.box) << QString::fromUtf8(row.box) << row.limit;
}

void EntryFormTest::inputLimits() {
    QFETCH(QString, box);
    QFETCH(int, limit);
    open();
    // Grid keys are the Chinese captions; the ASCII object names are header boxes.
    const bool inGrid = box.front().unicode() > 0x7f;
    if (inGrid) {
        // A coded row, so that every cell of it is a line field.
        m_page->goToCell(1, 1);
        type("X1");
        key(Qt::Key_Escape);
        m_page->goToCell(column(box), 1);
    } else {
        // Header boxes are found by object name and focused directly.
        m_fx->find<QWidget>(m_form, box)->setFocus();
    }
    // Pasted, as a long text usually arrives.
    auto *edit = qobject_cast<QLineEdit *>(focused());
    // Combo boxes are checked through their line edit.
    if (auto *combo = qobject_cast<QComboBox *>(focused()))
        edit = combo->lineEdit();
    QVERIFY(edit);
    edit->selectAll();
    // A paste of 10000 characters is cut to the limit.
    edit->insert(QString(10000, u'长'));
    QCOMPARE(edit->text().size(), limit);
    if (inGrid)
        QCOMPARE(cell(box, 1).size(), limit);
}

void EntryFormTest::longTextsAreStoredWithinTheirColumns() {
    open();
    typeSmallReceipt();
    m_page->focus("BoxCompany");
    m_page->control<QComboBox>("BoxCompany")->lineEdit()->selectAll();
    // The party box cuts the text to 255 characters; the save also adds it as a new party.
    m_page->control<QComboBox>("BoxCompany")->lineEdit()->insert(QString(10000, u'甲'));
    key(Qt::Key_Escape);
    m_page->goToCell(column(GridKey::Remark), 1);
    // The remark goes into the box on row 1; its 1800 characters are cut to 255.
    m_page->control<QComboBox>("BoxRemark")->lineEdit()->insert(QString(1800, u'备'));
    m_page->save();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // The paying party is stored cut to 255 characters.
    QCOMPARE(TestAppDir::value("select len(companyname) from ss_sale"), QString("255"));
    // companyid 3 comes after the two seeded parties.
    QCOMPARE(TestAppDir::value("select len(name) from aa_company where companyid=3"), QString("255"));
    QCOMPARE(TestAppDir::value("select len(remark) from ss_saledetail"), QString("255"));
    // The remark list also receives the cut remark.
    QCOMPARE(TestAppDir::value("select len(name) from aa_remark"), QString("255"));
}

void EntryFormTest::lookupHeadings() {
    // The grid's columns renamed by the user: the goods lookup follows their captions.
    open({"update g_config set colcaption='货品编码' where defaultcaption='编号'",
          "update g_config set colcaption='规格及型号说明' where defaultcaption='规格型号'"});
    const auto headings = [](QTableView *grid) {
        QStringList texts;
        for (int i = 0; i < grid->model()->columnCount(); ++i) {
            texts << grid->model()->headerData(i, Qt::Horizontal).toString();
            // Each heading fits its column.
            const int needed = grid->horizontalHeader()->fontMetrics().horizontalAdvance(texts.last());
            if (grid->columnWidth(i) < needed)
                QTest::qFail(qPrintable(texts.last() + QStringLiteral(" does not fit its column")), __FILE__,
                             __LINE__);
        }
        return texts;
    };
    // The company lookup keeps its own headings.
    QCOMPARE(headings(m_page->companyLookup()), (QStringList{"编号", "名称", "助记码"}));
    // Both renamed captions appear, while 名称 and 单位 stay as they were.
    QCOMPARE(headings(m_page->goodsLookup()),
             (QStringList{"货品编码", "名称", "规格及型号说明", "单位", "单价"}));
    // The grid is as wide as its columns, so that nothing is cut.
    int columns = 0;
    for (int i = 0; i < m_page->goodsLookup()->model()->columnCount(); ++i)
        columns += m_page->goodsLookup()->columnWidth(i);
    QVERIFY(m_page->goodsLookup()->width() >= columns);
}

QTEST_MAIN(EntryFormTest)
#include "EntryFormTest.moc"
