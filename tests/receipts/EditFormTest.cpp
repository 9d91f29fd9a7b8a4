// The receipt edit window driven through its real widgets, modal as its callers open it; then
// what reached the database and what the user was told.
#include "EntryPage.h"
#include "ForcedFailure.h"
#include "GuiFixture.h"
#include "StoredReceiptData.h"

#include "data/Clock.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptEdit.h"
#include "receipts/ReceiptEntryPanel.h"
#include "receipts/ReceiptGridLayout.h"
#include "receipts/ReceiptGridModel.h"
#include "receipts/ReceiptLoad.h"
#include "receipts/Ss_edit1.h"
#include "ui/LookupComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QWidget *focused() {
    return QApplication::focusWidget();
}

// Sends one key press, with its modifiers, to the widget that has the focus.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), k, modifiers);
}

// Empties the focused box or cell from the keyboard, then types the text.
void retype(const QString &text) {
    // Ctrl+A selects all and Delete empties the field, so the text typed next stands alone; with
    // an empty text the box is simply cleared.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    GuiFixture::type(focused(), text);
}

// Receipt 7, printed twice, with a stored total that its lines do not give (the save computes
// it again) and three lines whose keys run backwards; its goods, unit and payment method known.
const char *const storedReceipt[] = {
    "insert into ss_sale(saleid,billdate,billcode,opname,companyname,linkman,phone,zgname,skrname,"
    "skfsname,remark,totalamt,cnamt,f1,y1,printqty)values(7,'2024-02-10','0000007','李芳','甲公司','孙',"
    "'0571-1','张明','李芳','现金','原备注',999,'玖佰玖拾玖圆整','9','9',2)",
    "insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,unit_name,qty,price,amt,remark)"
    "values(30,7,'G001','A4复印纸','70g','包',2,25.5,51,'')",
    "insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,unit_name,qty,price,amt,remark)"
    "values(20,7,'G002','中性笔','0.5mm','支',10,2.5,25,'')",
    "insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,unit_name,qty,price,amt,remark)"
    "values(10,7,'G001','A4复印纸','70g','包',1,25.5,25.5,'加急')",
    "insert into xt_tablekey(tablename,maxkey)values('ss_sale',7)",
    "insert into xt_tablekey(tablename,maxkey)values('ss_saledetail',30)",
    "insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,unit_name,price)"
    "values(1,'G001','A4复印纸','AFYZ','70g','包',25.5)",
    "insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,unit_name,price)"
    "values(2,'G002','中性笔','ZXB','0.5mm','支',2.5)",
    "insert into xt_tablekey(tablename,maxkey)values('aa_goods',2)",
    "insert into "
    "aa_company(companyid,tablecode,name,namecode,linkman)values(1,'DW-00001','甲公司','JGS','孙')",
    "insert into xt_tablekey(tablename,maxkey)values('aa_company',1)",
    "insert into aa_unit(unitid,name,namecode)values(1,'包','B')",
    "insert into aa_unit(unitid,name,namecode)values(2,'支','Z')",
    "insert into xt_tablekey(tablename,maxkey)values('aa_unit',2)",
    "insert into aa_remark(remarkid,name,namecode)values(1,'加急','JJ')",
    "insert into xt_tablekey(tablename,maxkey)values('aa_remark',1)",
    "insert into aa_chargetype(chargetypeid,name,namecode)values(1,'现金','XJ')",
    "insert into xt_tablekey(tablename,maxkey)values('aa_chargetype',1)",
};

} // namespace

// Each test seeds receipt 7 and its lookup data, opens TForm_SS_Edit1 modally through edit(), and
// drives it by objectName from inside the modal loop. It then checks the stored rows and the
// messages the fixture collected.
class EditFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheStoredReceipt();
    void opensWithTheCaretAfterThePayingParty();
    void numberOfAnotherReceiptIsRefused();
    void unchangedSaveRewritesTotalsAndLines();
    void changedHeaderFields();
    void checksBeforeSaving();
    void failedSaveChangesNothing();
    void receiptDeletedMeanwhile();
    void longReceiptKeepsAllLines();
    void cancelAndEscSaveNothing();
    void missingReceipt();

private:
    // Opens receipt 7 modally and runs handler on the shown window; returns what exec() gave.
    int edit(const std::function<void(TForm_SS_Edit1 *)> &handler);
    // Returns the chosen columns of receipt 7's header as one text, with columns joined by '|' as
    // the expectations below show.
    static QString header(const char *columns) {
        return TestAppDir::rows(
            QStringLiteral("select %1 from ss_sale where saleid=7").arg(QLatin1String(columns)));
    }

    std::unique_ptr<GuiFixture> m_fx;
};

// The clock is pinned so that anything the save dates comes out the same on every run.
void EditFormTest::init() {
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    m_fx = std::make_unique<GuiFixture>();
    RowCount = 5; // four line rows
    AmountFormula = QStringLiteral("数量*单价");
    for (const char *statement : storedReceipt)
        TestAppDir::exec(QString::fromUtf8(statement));
}

void EditFormTest::cleanup() {
    m_fx.reset();
}

// Loads receipt 7 before the window is shown; a failed load ends the test with -1 and never opens
// the window.
int EditFormTest::edit(const std::function<void(TForm_SS_Edit1 *)> &handler) {
    // The form lives on this stack frame, and exec() shows it modally.
    TForm_SS_Edit1 form;
    if (!form.loadReceipt(7)) {
        QTest::qFail("receipt 7 did not load", __FILE__, __LINE__);
        return -1;
    }
    // form.exec() blocks in its own event loop, so the checks run from this handler once the
    // dialog appears. Each handler ends by saving, cancelling or rejecting, so that exec()
    // returns.
    m_fx->onNextModal([&](QDialog *dialog) {
        auto *shown = qobject_cast<TForm_SS_Edit1 *>(dialog);
        // Guards that the dialog shown is this form and not some other modal window.
        QVERIFY(shown == &form);
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        handler(shown);
    });
    const int result = form.exec();
    m_fx->expectModalHandled();
    return result;
}

void EditFormTest::opensWithTheStoredReceipt() {
    edit([](TForm_SS_Edit1 *form) {
        QCOMPARE(form->windowTitle(), QString("单据修改"));
        QVERIFY(form->isModal());
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        // The window has a floor of 835 by 500 pixels.
        QVERIFY(form->minimumWidth() >= 835 && form->minimumHeight() >= 500);
        ReceiptEntryPanel *bill = GuiFixture::find<ReceiptEntryPanel>(form, "ReceiptEntryPanel");
        QVERIFY(bill);
        const EntryPage page(form);
        QCOMPARE(GuiFixture::find<QLabel>(bill, "Label1")->text(), QString("单据修改"));
        QCOMPARE(GuiFixture::find<QPushButton>(form, "BitBtn1")->text(), QString("保存修改(&S)"));
        QCOMPARE(GuiFixture::find<QPushButton>(form, "BitBtn2")->text(), QString("取消(&C)"));
        // The entry window's own controls are not here.
        QVERIFY(!GuiFixture::find<QWidget>(form, "BoxPrintStyle"));
        QVERIFY(!GuiFixture::find<QWidget>(form, "BitBtn4"));
        QCOMPARE(GuiFixture::find<QDateEdit>(bill, "DateTimePicker1")->date(), QDate(2024, 2, 10));
        QCOMPARE(GuiFixture::find<QLineEdit>(bill, "Edit1")->text(), QString("0000007"));
        QCOMPARE(GuiFixture::find<QLineEdit>(bill, "EditOP")->text(), QString("李芳"));
        QCOMPARE(GuiFixture::find<QComboBox>(bill, "BoxCompany")->currentText(), QString("甲公司"));
        QCOMPARE(GuiFixture::find<QComboBox>(bill, "BoxSKFS")->currentText(), QString("现金"));
        QCOMPARE(GuiFixture::find<QLineEdit>(bill, "Edit2")->text(), QString()); // absent address
        // Lines in key order; the total from the lines, not the stored 999.
        QCOMPARE(page.cell(GridKey::Code, 1) + page.cell(GridKey::Remark, 1), QString("G001加急"));
        // Keys 10, 20 and 30 were inserted in reverse, so row 1 is key 10's G001 with its remark
        // and row 3 is key 30's G001.
        QCOMPARE(page.cell(GridKey::Code, 3), QString("G001"));
        // 51 + 25 + 25.5 = 101.5, while the header stored 999.
        QCOMPARE(GuiFixture::find<QLineEdit>(bill, "Edit3")->text(), QString("101.5"));
        QCOMPARE(GuiFixture::find<QLineEdit>(bill, "Edit5")->text(), QString("壹佰零壹圆伍角"));
        // The focus opens on the paying party.
        QCOMPARE(page.focusedField(), QString("BoxCompany"));
        form->reject();
    });
}

void EditFormTest::opensWithTheCaretAfterThePayingParty() {
    edit([](TForm_SS_Edit1 *form) {
        const EntryPage page(form);
        QLineEdit *party = page.control<QComboBox>("BoxCompany")->lineEdit();
        QCOMPARE(page.focusedField(), QString("BoxCompany"));
        QVERIFY(!party->hasSelectedText());
        // 3 is the length of 甲公司: the caret sits at its end with nothing selected.
        QCOMPARE(party->cursorPosition(), 3);
        // The first keystroke adds to the party, it does not replace it.
        QTest::keyClicks(focused(), "x");
        QCOMPARE(page.payingParty(), QString("甲公司x"));
        form->reject();
    });
}

void EditFormTest::numberOfAnotherReceiptIsRefused() {
    // Receipt 8 holds the number that the test then types over receipt 7's.
    TestAppDir::exec("insert into ss_sale(saleid,billdate,billcode,opname,companyname)values(8,'2024-02-11',"
                     "'0000008','李芳','乙公司')");
    const QString before = StoredReceiptData();
    const int result = edit([this, &before](TForm_SS_Edit1 *form) {
        const EntryPage page(form);
        page.focus("Edit1");
        retype("0000008");
        page.save();
        QCOMPARE(m_fx->ui.texts(), QStringList{"单据编号已存在，请重新输入！"});
        // The refused save left every stored row as it was.
        QCOMPARE(StoredReceiptData(), before);
        QVERIFY(form->isVisible());
        QVERIFY(!page.saved());
        // The refusal puts the focus back on the number box, so the retype below works without
        // focusing the box again.
        QCOMPARE(page.focusedField(), QString("Edit1"));
        // A number no other receipt holds saves.
        retype("0000009");
        // This save closes the dialog with Accepted.
        page.save();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Receipt 7 now has the new number, and receipt 8 is untouched.
    QCOMPARE(TestAppDir::rows("select saleid,billcode from ss_sale order by saleid"),
             QString("7|0000009;8|0000008"));
}

void EditFormTest::unchangedSaveRewritesTotalsAndLines() {
    // BitBtn1 is the save button, clicked here without touching any field.
    const int result =
        edit([](TForm_SS_Edit1 *form) { GuiFixture::find<QPushButton>(form, "BitBtn1")->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // Totals and digits recomputed; everything else as it was, operator and print count too.
    QCOMPARE(header("billdate,billcode,opname,companyname,linkman,phone,adr,zgname,kjname,skrname,skfsname,"
                    "remark,printqty"),
             QString("2024-02-10|0000007|李芳|甲公司|孙|0571-1||张明||李芳|现金|原备注|2"));
    // 101.5 is spread one digit to a column: 0 and 5 for the places after the point, then 1, 0, 1
    // going up, with the higher columns empty.
    QCOMPARE(header("totalamt,cnamt,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1"),
             QString("101.5|壹佰零壹圆伍角|0|5|1|0|1|||||"));
    // The lines again in their order, under new keys.
    QCOMPARE(TestAppDir::rows("select saledetailid,tablecode,qty,amt,remark,y1,s1 from ss_saledetail "
                              "where saleid=7 order by saledetailid"),
             QString("31|G001|1|25.5|加急|5|2;32|G002|10|25||5|2;33|G001|2|51||1|5"));
    // One log row marks the edit, under the logged-in operator rather than the receipt's stored
    // opname.
    QCOMPARE(TestAppDir::rows("select opname,opcontent,billcode,billid,logflag from xt_log"),
             QString("管理员|【修改】单据|0000007|7|1"));
}

void EditFormTest::changedHeaderFields() {
    const int result = edit([](TForm_SS_Edit1 *form) {
        const EntryPage page(form);
        // A paying party not yet known, with a new contact.
        page.focus("BoxCompany");
        retype("丙公司");
        key(Qt::Key_Escape); // the lookup found nothing to pick
        GuiFixture::find<QLineEdit>(form, "Edit7")->setFocus();
        retype("周");
        // The payee and the payment method cleared.
        GuiFixture::find<QComboBox>(form, "BoxSKR")->setFocus();
        // An empty retype leaves the combo box's text empty.
        retype(QString());
        GuiFixture::find<QComboBox>(form, "BoxSKFS")->setFocus();
        retype(QString());
        GuiFixture::find<QLineEdit>(form, "Edit1")->setFocus();
        // A quote in the number checks that it is stored as typed.
        retype("NO'7");
        GuiFixture::find<QDateEdit>(form, "DateTimePicker1")->setDate(QDate(2024, 2, 11));
        // The date is set directly, then the whole change saves with one click.
        GuiFixture::find<QPushButton>(form, "BitBtn1")->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // opname stays 李芳: editing does not make the current operator the receipt's operator.
    QCOMPARE(header("billdate,billcode,companyname,linkman,skrname,skfsname,opname"),
             QString("2024-02-11|NO'7|丙公司|周|||李芳"));
    // The cleared payee and payment method are stored as empty strings, not nulls.
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale where skrname='' and skfsname=''"),
             QString("1"));
    // The new party is added with a rule-2 code and the contact shown; no payment method is added.
    QCOMPARE(TestAppDir::rows("select companyid,name,linkman,phone from aa_company where name='丙公司'"),
             QString("2|丙公司|周|0571-1"));
    // Only the existence of the new party's code is checked, not its value.
    QVERIFY(!TestAppDir::value("select tablecode from aa_company where companyid=2").isEmpty());
    QCOMPARE(TestAppDir::value("select count(*) from aa_chargetype"), QString("1"));
    // The log carries the new number.
    QCOMPARE(TestAppDir::rows("select billcode from xt_log"), QString("NO'7"));
}

void EditFormTest::checksBeforeSaving() {
    const QString before = StoredReceiptData();
    edit([this](TForm_SS_Edit1 *form) {
        const EntryPage page(form);
        auto *number = GuiFixture::find<QLineEdit>(form, "Edit1");
        number->clear();
        page.save();
        // An empty number is refused first, and the focus goes to the number box.
        QCOMPARE(m_fx->ui.texts(), QStringList{"单据编号不能为空！"});
        QCOMPARE(focused(), number);
        // The entry window's checks follow, with their messages.
        number->setText(QStringLiteral("0000007"));
        // Emptying row 2's price brings the grid's own per-row message.
        page.goToCell(page.column(GridKey::Price), 2);
        retype(QString());
        page.save();
        // value(1): the list still holds the first message, so the second check's message is the
        // next entry.
        QCOMPARE(m_fx->ui.texts().value(1), QString("第2行，单价不能为空！"));
        QVERIFY(form->isVisible());
        form->reject();
    });
    // Neither the refused save nor the reject wrote anything.
    QCOMPARE(StoredReceiptData(), before);
}

void EditFormTest::failedSaveChangesNothing() {
    // The lines' insert fails, after the update of the header, the deletion of the lines and
    // the new paying party have run.
    ForcedFailure::refuse(ShareDM1->ShareConn, "refuse", "ss_saledetail", "insert");
    const QString before = StoredReceiptData();
    const int result = edit([this, &before](TForm_SS_Edit1 *form) {
        const EntryPage page(form);
        page.focus("BoxCompany");
        retype("丁公司");
        key(Qt::Key_Escape);
        // The typed party is unknown, so the save adds it before the insert of the lines fails.
        page.save();
        // The reason is the engine's: the trigger's refusal.
        QCOMPARE(m_fx->ui.texts().size(), 1);
        QVERIFY2(m_fx->ui.texts().value(0).startsWith("保存失败！\r\n原因："),
                 qPrintable(m_fx->ui.texts().value(0)));
        QVERIFY2(m_fx->ui.texts().value(0).contains("refused"), qPrintable(m_fx->ui.texts().value(0)));
        // The header update, the deletion of the lines and the new party all rolled back with the
        // failed insert.
        QCOMPARE(StoredReceiptData(), before);
        // Still open with the user's change; a second try compares against the same receipt.
        QVERIFY(form->isVisible());
        QVERIFY(!page.saved());
        // The typed party survives the failed save.
        QCOMPARE(page.payingParty(), QString("丁公司"));
        ForcedFailure::remove(ShareDM1->ShareConn, "refuse", "ss_saledetail");
        page.save();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(header("companyname"), QString("丁公司"));
    QCOMPARE(TestAppDir::value("select count(*) from ss_saledetail where saleid=7"), QString("3"));
    // The second save wrote the three lines and the only log row, so the failed attempt logged
    // nothing.
    QCOMPARE(TestAppDir::value("select count(*) from xt_log"), QString("1"));
}

void EditFormTest::receiptDeletedMeanwhile() {
    // Someone else deletes the receipt while the window is open: the save must not write its
    // lines under a key that no receipt has, nor log a change, nor report success.
    const int result = edit([this](TForm_SS_Edit1 *form) {
        const EntryPage page(form);
        // The header, then the lines, are removed directly in the database while the dialog is
        // open.
        TestAppDir::exec("delete from ss_sale where saleid=7");
        TestAppDir::exec("delete from ss_saledetail where saleid=7");
        page.save();
        QCOMPARE(m_fx->ui.texts().size(), 1);
        // Only the start of the message is fixed here.
        QVERIFY2(m_fx->ui.texts().value(0).startsWith("保存失败！"), qPrintable(m_fx->ui.texts().value(0)));
        QVERIFY(form->isVisible());
        QVERIFY(!page.saved());
        // BitBtn2 cancels the dialog that the save left open.
        GuiFixture::find<QPushButton>(form, "BitBtn2")->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // No line landed under the deleted receipt's key.
    QCOMPARE(TestAppDir::value("select count(*) from ss_saledetail"), QString("0"));
    QCOMPARE(TestAppDir::value("select count(*) from xt_log"), QString("0"));
    // The ss_saledetail counter is still 30: the refused save took no line keys.
    QCOMPARE(TestAppDir::value("select maxkey from xt_tablekey where tablename='ss_saledetail'"),
             QString("30"));
}

void EditFormTest::longReceiptKeepsAllLines() {
    // Three more lines than the grid's four rows (the row count was lowered after the save).
    for (int i = 1; i <= 3; ++i)
        TestAppDir::exec(
            QStringLiteral("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt)"
                           "values(%1,7,'C%2','品%2',1,%2,%2)")
                .arg(40 + i)
                .arg(i));
    // Keys 41 to 43 come after the stored 10, 20 and 30, so the new lines follow them; the total
    // is 101.5 + 1 + 2 + 3 = 107.5.
    const int result = edit([](TForm_SS_Edit1 *form) {
        const EntryPage page(form);
        // lineCount counts every loaded line, not the configured rows.
        QCOMPARE(page.lineCount(), 6);
        QCOMPARE(page.cell(GridKey::Code, 6), QString("C3"));
        QCOMPARE(page.total(), QString("107.5"));
        page.save();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // The saved lines keep the loaded order: G001, G002, G001 from the old keys, then C1 to C3.
    QCOMPARE(TestAppDir::rows("select tablecode from ss_saledetail where saleid=7 order by saledetailid"),
             QString("G001;G002;G001;C1;C2;C3"));
    // The header total is computed again from all six lines.
    QCOMPARE(header("totalamt"), QString("107.5"));
}

// Opens the same receipt twice, changes a field each time and leaves without saving: once by
// Cancel, once by Escape.
void EditFormTest::cancelAndEscSaveNothing() {
    const QString before = StoredReceiptData();
    QCOMPARE(edit([](TForm_SS_Edit1 *form) {
                 const EntryPage page(form);
                 page.focus("BoxCompany");
                 retype("戊公司");
                 GuiFixture::find<QPushButton>(form, "BitBtn2")->click();
             }),
             int(QDialog::Rejected));
    QCOMPARE(edit([](TForm_SS_Edit1 *form) {
                 const EntryPage page(form);
                 page.focus("Edit9");
                 retype("改");
                 key(Qt::Key_Escape);
                 // Escape from a plain box closes the whole dialog, so it is already hidden inside
                 // its own handler.
                 QVERIFY(!form->isVisible());
             }),
             int(QDialog::Rejected));
    QCOMPARE(StoredReceiptData(), before);
    // Neither way shows a message.
    QCOMPARE(m_fx->ui.texts(), QStringList());
}

// There is no receipt 99: loadReceipt reports false, the user is told, and the window is never
// shown.
void EditFormTest::missingReceipt() {
    TForm_SS_Edit1 form;
    QVERIFY(!form.loadReceipt(99));
    QCOMPARE(m_fx->ui.texts(), QStringList{"要修改的单据不存在！"});
}

QTEST_MAIN(EditFormTest)
#include "EditFormTest.moc"
