// Every write path forced to fail by a trigger that a second connection puts on the table it
// writes: afterwards that second connection writes at once, without waiting, because the
// program keeps no statement open and no lock on the file.
#include "EntryPage.h"
#include "GuiFixture.h"
#include "MainPage.h"
#include "PdfPrintOutput.h"
#include "QueryPage.h"
#include "ReceiptSamples.h"

#include "app/Main.h"
#include "data/Clock.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "import/GoodsImport.h"
#include "import/ImportCategory.h"
#include "masterdata/MasterDataEntities.h"
#include "printing/PrintBill.h"
#include "printing/report/ReportError.h"
#include "queries/ReceiptDelete.h"
#include "queries/Ss_history.h"
#include "receipts/ReceiptEdit.h"
#include "receipts/ReceiptEntryPanel.h"
#include "receipts/ReceiptLoad.h"
#include "receipts/ReceiptSave.h"
#include "receipts/Ss_edit1.h"
#include "ui/edit/EditRecord.h"
#include "ui/list/Aa_showbillinfo.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

// SQLITE_HAS_CODEC is defined before the sqlcipher header is included, as that header expects. The
// only engine call used directly here is sqlite3_busy_timeout, on the second connection's handle.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

// A receipt the paths work on: number SK1, one line.
void addReceipt(int id) {
    // Seeds the header row through the fixture, outside every write path, before any trigger
    // exists. The id is used as saleid, and the code becomes SK<id>, so addReceipt(1) yields
    // receipt SK1.
    TestAppDir::exec(
        QStringLiteral("insert into ss_sale(saleid,billdate,billcode,opname,companyname,totalamt,"
                       "cnamt,printqty)values(%1,'2024-03-05','SK%1','管理员','甲公司',10,"
                       "'拾圆整',0)")
            .arg(id));
    // The detail row reuses the id as its own key and as its saleid, so receipt 1 owns detail row
    // 1. Its amount of 10 is qty 2 times price 5, which matches the header's totalamt.
    TestAppDir::exec(QStringLiteral("insert into ss_saledetail(saledetailid,saleid,tablecode,name,unit_name,"
                                    "qty,price,amt)values(%1,%1,'G1','纸','包',2,5,10)")
                         .arg(id));
}

} // namespace

// Each data row names one write path and one trigger, created by a second connection, that makes
// that path fail. The test probes that connection's write three times: before the path, after the
// forced failure, and after the program's next successful write.
class WriteLockTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every row, so each path starts from the same two receipts and the same key
    // counters.
    void init();
    // Closes the second connection before the fixture it was opened against is destroyed.
    void cleanup();

    void failedWriteLeavesTheFileFree_data();
    void failedWriteLeavesTheFileFree();

private:
    // Whether the second connection can write now, without waiting; the engine's reason when not.
    QString secondWriteFails();
    // Runs one write path; false when it did not fail as the trigger makes it.
    bool runPath(const QString &path);

    // Owns the running application and its database for one data row.
    std::unique_ptr<GuiFixture> m_fx;
    // A separate connection to the same database file. It creates the trigger and probes for
    // locks, and no program code touches it.
    std::unique_ptr<DbConnection> m_second;
};

void WriteLockTest::init() {
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 15)));
    m_fx = std::make_unique<GuiFixture>();
    addReceipt(1);
    addReceipt(2);
    // Every table keyed before, as in any database in use: reading a key then stops on a row.
    TestAppDir::exec(QStringLiteral("delete from xt_tablekey"));
    for (const char *table : {"xt_log", "ss_sale", "ss_saledetail", "aa_company", "aa_goods", "aa_unit",
                              "aa_remark", "aa_chargetype"})
        TestAppDir::exec(QStringLiteral("insert into xt_tablekey(tablename,maxkey)values('%1',100)")
                             .arg(QLatin1String(table)));
    m_second = std::make_unique<DbConnection>();
    m_second->openFile(m_fx->app.databasePath(), TestAppDir::password());
    // A zero busy timeout makes any lock the program still holds surface as an immediate error
    // instead of a wait. Without it, a held lock would show only as a slow test.
    sqlite3_busy_timeout(m_second->handle(), 0);
    // lockprobe is written only by the second connection, so probing never fires a program trigger
    // or changes a program table.
    m_second->executeNative(QStringLiteral("create table lockprobe(x integer)"));
}

void WriteLockTest::cleanup() {
    m_second.reset();
    m_fx.reset();
}

// Returns an empty string when the insert went through, and the DbError text otherwise. Comparing
// against QString() then prints the engine's reason when a lock is held.
QString WriteLockTest::secondWriteFails() {
    try {
        m_second->executeNative(QStringLiteral("insert into lockprobe(x) values(1)"));
        return QString();
    } catch (const DbError &error) {
        return error.message();
    }
}

// The path column selects a branch in runPath. The trigger text is inserted after "before" in the
// create statement, so each row refuses exactly the event its path performs.
void WriteLockTest::failedWriteLeavesTheFileFree_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("trigger"); // "before <event> on <table>": what refuses the path
    const struct {
        const char *name, *path, *trigger;
    } rows[] = {
        {"receipt delete", "delete", "delete on ss_sale"},
        {"batch delete in the receipt query", "batch delete", "delete on ss_sale"},
        {"edit save, window closed", "edit save", "update on ss_sale"},
        {"edit save, lines", "edit save", "insert on ss_saledetail"},
        {"new save", "new save", "insert on ss_sale"},
        {"new save, lines", "new save", "insert on ss_saledetail"},
        {"master-data save", "master-data save", "insert on aa_unit"},
        {"import row", "import row", "insert on aa_goods"},
        {"print count", "print", "update on ss_sale"},
        // Nothing is written: the trigger is never reached.
        {"print that no printer took", "failed print", "insert on xt_log"},
        {"print of a missing style", "missing style", "insert on xt_log"},
    };
    // The row name is the label QTest prints; path and trigger are stored as QString columns.
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromUtf8(row.path) << QString::fromUtf8(row.trigger);
}

// The first probe catches a lock left over from init. Creating the trigger is itself a write by
// the second connection, and it has to succeed before the path runs.
void WriteLockTest::failedWriteLeavesTheFileFree() {
    QFETCH(QString, path);
    QFETCH(QString, trigger);
    QCOMPARE(secondWriteFails(), QString());
    // raise(abort) ends the statement that fired the trigger with the message 'refused', so the
    // program's write fails at that statement.
    m_second->executeNative(
        QStringLiteral("create trigger refuse before %1 begin select raise(abort,'refused'); end")
            .arg(trigger));
    // runPath must confirm the refusal. Otherwise the probe that follows would pass without the
    // failure path ever having run.
    QVERIFY2(runPath(path), "the path did not fail as forced");
    QCOMPARE(secondWriteFails(), QString());
    // The program's own next write goes through as well.
    m_second->executeNative(QStringLiteral("drop trigger refuse"));
    // Receipt 2 is touched by no path, so this delete tests only whether the program can still
    // write after its own failure.
    QVERIFY(DeleteReceipt(2, QStringLiteral("SK2")));
    QCOMPARE(secondWriteFails(), QString());
}

// Each branch returns true only when its path ended in the refusal the trigger causes; an unknown
// path name returns false.
bool WriteLockTest::runPath(const QString &path) {
    if (path == u"delete")
        return !DeleteReceipt(1, QStringLiteral("SK1"));

    // Opens the receipt query window through the main page, ticks both receipts and confirms the
    // deletion. The modal handler reads the failure list from the info dialog before rejecting it.
    if (path == u"batch delete") {
        TForm_Main *main = m_fx->mainWindow();
        MainPage(main).run(Command::ReceiptQuery);
        auto *form = qobject_cast<TForm_SS_History *>(main->activeChild());
        if (!form)
            return false;
        const QueryPage query(form);
        query.receipts().tick(0);
        query.receipts().tick(1);
        m_fx->answerNext(UiServices::Answer::Yes);
        QString failures;
        m_fx->onNextModal([&failures](QDialog *dialog) {
            if (auto *info = qobject_cast<TForm_AA_ShowBillInfo *>(dialog))
                failures = QueryPage::failureText(info);
            dialog->reject();
        });
        query.deleteReceipts();
        m_fx->expectModalHandled();
        // Only SK1's line is checked, because the test asserts only the SK1 failure.
        return failures.contains(QStringLiteral("SK1：删除失败！"));
    }

    // form.exec() blocks, so the save and the check run inside the modal callback. The inner scope
    // destroys the form before the result is returned.
    if (path == u"edit save") {
        bool refused = false;
        {
            TForm_SS_Edit1 form;
            if (!form.loadReceipt(1))
                return false;
            m_fx->onNextModal([this, &refused](QDialog *dialog) {
                auto *edit = qobject_cast<TForm_SS_Edit1 *>(dialog);
                EntryPage(edit).save();
                // A refusal must keep the window open and report a message starting with 保存失败！; a
                // save that closed the window does not count.
                refused = edit->isVisible() && m_fx->ui.lastText().startsWith(QStringLiteral("保存失败！"));
                GuiFixture::find<QPushButton>(edit, QStringLiteral("BitBtn2"))->click();
            });
            form.exec();
            m_fx->expectModalHandled();
        }
        return refused;
    }

    // Copies receipt 1 under a new code, SK9, and saves it as new. SaveNewReceipt reports the
    // refusal by throwing, so returning normally means the trigger never stopped it.
    if (path == u"new save") {
        std::optional<ReceiptDraft> draft = LoadReceipt(1);
        if (!draft)
            return false;
        draft->billCode = QStringLiteral("SK9");
        draft->total = QStringLiteral("10");
        try {
            SaveNewReceipt(*draft);
        } catch (const std::exception &) {
            return true;
        }
        return false;
    }

    // texts holds one entry per entity field, and only the Name field is filled. The second list
    // has the same size with every entry empty.
    if (path == u"master-data save") {
        const EditEntity &entity = UnitEntity();
        QStringList texts(entity.fields.size());
        texts[entity.fieldOf(EditField::Role::Name)] = QStringLiteral("箱");
        return !SaveEditRecord(entity, RecordMode::New, texts, QStringList(texts.size()), 0).ok;
    }

    // Both goods rows insert into aa_goods, so the trigger should fail each of them. The result
    // counts as refused only with no successful line and exactly two error lines.
    if (path == u"import row") {
        SheetTable sheet;
        sheet.columns = QStringList{QStringLiteral("编号"), QStringLiteral("名称")};
        sheet.rows = {{QStringLiteral("G9"), QStringLiteral("胶带")},
                      {QStringLiteral("G8"), QStringLiteral("剪刀")}};
        GoodsImport run(sheet, AutoMatchFields(ImportCategory::byNumber(0)->fields, sheet.columns));
        run.runAll();
        return run.successLines().isEmpty() && run.errorLines().size() == 2;
    }

    // With preview off, PrintBill prints straight to the output. The page must still reach the
    // output once, while printqty stays 0 because the count update was refused.
    if (path == u"print") {
        PdfPrintOutput output(m_fx->app.path());
        ReceiptSamples::installStyleFile();
        PrintPreview = false;
        PrintBill(BillOutput::Print, 1, QStringLiteral("SK1"), 1);
        return output.calls().size() == 1 &&
               TestAppDir::value(QStringLiteral("select printqty from ss_sale where saleid=1")) == u"0";
    }
    // The output is set to fail with the given message, and PrintBill must raise ReportError
    // before any output call is recorded.
    if (path == u"failed print") {
        PdfPrintOutput output(m_fx->app.path());
        ReceiptSamples::installStyleFile();
        PrintPreview = true;
        output.failWith(QStringLiteral("没有可用的打印机，无法打印。"));
        try {
            PrintBill(BillOutput::Print, 1, QStringLiteral("SK1"), 1);
        } catch (const ReportError &) {
            return output.calls().isEmpty();
        }
        return false;
    }

    // installStyleFile is not called here, and style 99 is asked for: PrintBill must return false
    // with no output call.
    if (path == u"missing style") {
        PdfPrintOutput output(m_fx->app.path());
        return !PrintBill(BillOutput::Print, 1, QStringLiteral("SK1"), 99) && output.calls().isEmpty();
    }
    return false;
}

// QTEST_MAIN, not the GUI-less form, because several paths open windows and modal dialogs.
QTEST_MAIN(WriteLockTest)
#include "WriteLockTest.moc"
