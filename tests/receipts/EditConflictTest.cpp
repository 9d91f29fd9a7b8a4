// Two seats on one book: one has a receipt open in the edit window while the other saves,
// deletes or prints it. The window's save then writes nothing over the other seat's work.
#include "EntryPage.h"
#include "GuiFixture.h"
#include "OtherSeat.h"
#include "StoredReceiptData.h"

#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptEdit.h"
#include "receipts/ReceiptLoad.h"
#include "receipts/Ss_edit1.h"

#include <QApplication>
#include <QPushButton>

namespace {

// Receipt 7 has one line, 2 × 25.5 = 51, and its key counters stand at 7 and 10, so any key handed
// out next starts above them; printqty starts at 0.
const char *const storedReceipt[] = {
    "insert into ss_sale(saleid,billdate,billcode,opname,companyname,remark,totalamt,cnamt,printqty)"
    "values(7,'2024-02-10','0000007','李芳','甲公司','原备注',51,'伍拾壹圆整',0)",
    "insert into ss_saledetail(saledetailid,saleid,tablecode,name,unit_name,qty,price,amt)"
    "values(10,7,'G001','A4复印纸','包',2,25.5,51)",
    "insert into xt_tablekey(tablename,maxkey)values('ss_sale',7)",
    "insert into xt_tablekey(tablename,maxkey)values('ss_saledetail',10)",
};

// What the other seat does while the window is open.
enum class Meanwhile { ChangesHeader, ChangesLine, SavesUnchanged, Deletes, Prints };

// Each save case starts from receipt 7 as the app loads it, with the total and capitals set to the
// stored 51 and its capitals, so only the field named by the case differs from what is stored.
void actAsOtherSeat(Meanwhile what) {
    const ReceiptDraft loaded = *LoadReceipt(7);
    ReceiptDraft edited = loaded;
    edited.total = QStringLiteral("51");
    edited.capitals = QStringLiteral("伍拾壹圆整");
    switch (what) {
    case Meanwhile::ChangesHeader:
        edited.remark = QStringLiteral("另一座席的备注");
        SaveEditedReceipt(7, loaded, edited);
        break;
    case Meanwhile::ChangesLine:
        // 3 × 25.5 gives the new amount and total of 76.5.
        edited.lines[0].quantity = QStringLiteral("3");
        edited.lines[0].amount = QStringLiteral("76.5");
        edited.total = QStringLiteral("76.5");
        SaveEditedReceipt(7, loaded, edited);
        break;
    case Meanwhile::SavesUnchanged:
        SaveEditedReceipt(7, loaded, edited);
        break;
    case Meanwhile::Deletes:
        // The lines are removed before the header, so no line is left without its receipt.
        ShareDM1->ShareUpdate1.execSql(QStringLiteral("delete from ss_saledetail where saleid=7"));
        ShareDM1->ShareUpdate1.execSql(QStringLiteral("delete from ss_sale where saleid=7"));
        break;
    case Meanwhile::Prints:
        ShareDM1->ShareUpdate1.execSql(
            QStringLiteral("update ss_sale set printqty=printqty+1 where saleid=7"));
        break;
    }
}

} // namespace

// Registers the enum with Qt's meta-type system so that QTest::addColumn and QFETCH can carry it
// as row data.
Q_DECLARE_METATYPE(Meanwhile)

class EditConflictTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveAfterAnotherSeat_data();
    void saveAfterAnotherSeat();

private:
    std::unique_ptr<GuiFixture> m_fx;
};

// Each test starts from receipt 7, with a five-row grid setting and line amounts computed as
// quantity times price.
void EditConflictTest::init() {
    m_fx = std::make_unique<GuiFixture>();
    RowCount = 5;
    AmountFormula = QStringLiteral("数量*单价");
    for (const char *statement : storedReceipt)
        TestAppDir::exec(QString::fromUtf8(statement));
}

void EditConflictTest::cleanup() {
    m_fx.reset();
}

void EditConflictTest::saveAfterAnotherSeat_data() {
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QString>("told"); // empty: the save goes through
    const QString changed =
        QStringLiteral("保存失败！\r\n原因：该单据已被其他操作员修改，请关闭后重新打开。");
    QTest::newRow("header saved by the other seat") << Meanwhile::ChangesHeader << changed;
    QTest::newRow("line saved by the other seat") << Meanwhile::ChangesLine << changed;
    QTest::newRow("deleted by the other seat")
        << Meanwhile::Deletes << QStringLiteral("保存失败！\r\n原因：要修改的单据已被删除");
    // Nothing the window shows has changed: nothing of the other seat's is lost.
    QTest::newRow("saved unchanged by the other seat") << Meanwhile::SavesUnchanged << QString();
    QTest::newRow("printed by the other seat") << Meanwhile::Prints << QString();
}

// Opens receipt 7 in this window first and lets the other seat act while the dialog is up; this
// seat then types a contact and saves. The expected message, or none, comes from the data row.
void EditConflictTest::saveAfterAnotherSeat() {
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QString, told);
    OtherSeat other;
    TForm_SS_Edit1 form;
    QVERIFY(form.loadReceipt(7));
    QString afterOther;
    // The handler runs once the dialog shows under form.exec(), so the other seat acts after this
    // window has read receipt 7.
    m_fx->onNextModal([&](QDialog *dialog) {
        QApplication::setActiveWindow(dialog);
        const EntryPage page(dialog);
        other.run([meanwhile] { actAsOtherSeat(meanwhile); });
        // Snapshot taken after the other seat's change and before this seat's save: a refused save
        // must leave exactly this.
        afterOther = StoredReceiptData();
        page.focus("Edit7"); // the contact, empty until now
        GuiFixture::type(QApplication::focusWidget(), QStringLiteral("本座席"));
        page.save();
        if (told.isEmpty()) {
            QCOMPARE(m_fx->ui.texts(), QStringList());
            return;
        }
        QCOMPARE(m_fx->ui.texts(), QStringList{told});
        QVERIFY(dialog->isVisible());
        QVERIFY(!page.saved());
        // Cancel closes the dialog, which is still open, so exec() returns Rejected.
        GuiFixture::find<QPushButton>(dialog, "BitBtn2")->click();
    });
    const int result = form.exec();
    m_fx->expectModalHandled();
    if (told.isEmpty()) {
        QCOMPARE(result, int(QDialog::Accepted));
        // The contact typed here reached the stored receipt, which shows the save went through.
        QCOMPARE(TestAppDir::value("select linkman from ss_sale where saleid=7"), QStringLiteral("本座席"));
    } else {
        QCOMPARE(result, int(QDialog::Rejected));
        // Nothing of the refused save stays, its log row and key counters included.
        QCOMPARE(StoredReceiptData(), afterOther);
    }
}

QTEST_MAIN(EditConflictTest)
#include "EditConflictTest.moc"
