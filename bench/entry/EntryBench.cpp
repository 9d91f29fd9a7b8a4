// Benchmark of the receipt entry window on the large database: a keystroke in the goods and
// paying-party lookups, saving a 4-line receipt, and "新单(&N)".
//   quillo-bench-entry DIR   works on a copy of DIR/qlodata8.0.mdb (made by quillo-bench generate)
#include "BenchDatabase.h"
#include "BenchTimer.h"

#include "PrintingUiServices.h"
#include "data/BillNumbering.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptEntryPanel.h"
#include "receipts/ReceiptGridModel.h"
#include "receipts/ReceiptLookups.h"
#include "receipts/ReceiptSave.h"
#include "receipts/Ss_sale.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// The report helpers all write to this one stream, and main flushes it before checking for shown
// messages.
QTextStream out(stdout);

// One keystroke as the keyboard delivers it (Chinese characters come as text, as from an
// input method), sent to the focused box.
void press(QWidget *box, int key, const QString &text) {
    // sendEvent delivers synchronously, so whatever the box does in its key handlers has finished
    // when press returns.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &up);
}

// Only lowercase ASCII letters and digits get a key code ('c' gives Key_A+2, Key_C). Chinese
// characters, '-' and anything else give Key_unknown, and the character travels only in the event
// text.
int keyOf(QChar c) {
    if (c >= u'a' && c <= u'z')
        return Qt::Key_A + (c.unicode() - u'a');
    if (c >= u'0' && c <= u'9')
        return Qt::Key_0 + (c.unicode() - u'0');
    return Qt::Key_unknown;
}

// Types each text one character at a time and deletes it again, timing every keystroke from
// the key to the refilled lookup.
void timeKeystrokes(const QString &what, QWidget *box, LookupGrid *lookup, const QStringList &texts,
                    int rounds) {
    BenchTimer all;
    QElapsedTimer one;
    qint64 slowest = 0;
    int keystrokes = 0;
    // Both timers are started for every keystroke: all gathers the samples for the median, while
    // one measures just this keystroke for the slowest figure.
    const auto timed = [&](int key, const QString &text) {
        one.start();
        all.start();
        press(box, key, text);
        all.stop();
        slowest = std::max(slowest, one.nsecsElapsed());
        ++keystrokes;
    };
    QStringList found;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &text : texts) {
            for (QChar c : text)
                timed(keyOf(c), QString(c));
            // The match count is read only in the first round, with the whole text typed and
            // before it is deleted.
            if (round == 0)
                found << QStringLiteral("“%1” %2").arg(text).arg(lookup->recordCount());
            // One backspace per character empties the box, so the next text starts from nothing.
            for (qsizetype i = 0; i < text.size(); ++i)
                timed(Qt::Key_Backspace, QString());
        }
    }
    out << what << " (records found: " << found.join(QStringLiteral(", ")) << ")\n";
    // The count is twice the text lengths per round: the goods texts, 4+5+5+4=18 characters, give
    // 36 keystrokes a round and 180 over five rounds.
    all.report(out, QStringLiteral("  keystroke to refilled lookup, median of %1").arg(keystrokes), 30);
    // nsecsElapsed is in nanoseconds, so dividing by 1e6 gives milliseconds.
    out << "  slowest keystroke: " << QString::number(slowest / 1e6, 'f', 2) << " ms\n";
}

// The statement alone, for the texts that cost the most: nothing or almost nothing matches, so
// the whole table is read.
void timeStatement(const QString &what, const QString &table, const QString &text, int rounds) {
    // Each run builds a new query and steps to eof, so the time covers fetching every row, not
    // just opening the statement.
    BenchTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        DbQuery query(ShareDM1->ShareConn);
        query.setText(LookupStatement(table, text));
        query.open();
        while (!query.eof())
            query.next();
        timer.stop();
    }
    timer.report(out, what);
}

// The code is 1000+37i padded to five digits (i=3 gives "01111"). The quantity is i+1 at a price
// of 25.5, so the amount is (i+1)×25.5, and only the first line carries a remark.
ReceiptLine benchLine(int i) {
    const QString code = QStringLiteral("%1").arg(1000 + i * 37, 5, 10, QLatin1Char('0'));
    return ReceiptLine{code,
                       QStringLiteral("华兴A4打印纸"),
                       QStringLiteral("70克"),
                       QStringLiteral("包"),
                       QString::number(i + 1),
                       QStringLiteral("25.5"),
                       GeneralNumberText((i + 1) * 25.5),
                       i == 0 ? QStringLiteral("已收讫") : QString()};
}

} // namespace

int main(int argc, char *argv[]) {
    // The platform must be chosen before QApplication is constructed; an explicit setting in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: quillo-bench-entry DIR (a database made by quillo-bench generate)\n";
        return 2;
    }
    // The source path is used only in the printed database line; all the work is done on the copy.
    const QString source = QDir(args[0]).filePath(DatabaseFileName);
    QTemporaryDir copy;
    // The saves below write to the copy in the temporary directory, which is removed when copy is
    // destroyed, so the generated database is left as it was.
    if (!UseCopyOfBenchDatabase(args[0], copy.path()))
        return 1;
    // The services stay installed until both exits uninstall them; their shown count decides the
    // exit code at the end.
    PrintingUiServices ui;
    UiServices::install(&ui);
    try {
        ConnectDatabase();
        OperatorName = QStringLiteral("管理员");
        RowCount = 5;
        AmountFormula = QStringLiteral("数量*单价");
        {
            // A single statement with three subselects returns the three row counts as r, g and p.
            DbQuery count(ShareDM1->ShareConn);
            count.setText(QStringLiteral("select (select count(*) from ss_sale) as r,(select count(*) from "
                                         "aa_goods) as g,(select count(*) from aa_company) as p"));
            count.open();
            out << "database: " << count.asText("r") << " receipts, " << count.asText("g") << " goods, "
                << count.asText("p") << " paying parties (a copy of " << source << ")\n";
        }

        auto *form = new TForm_SS_Sale;
        form->resize(1280, 800);
        form->show();
        // Activating the form and processing events before any keys are sent lets the form appear
        // and become active first.
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
        ReceiptEntryPanel *bill = form->Bill;

        // Lookups: code, name and spell-code fragments, and texts that match nothing.
        bill->GoToCell(1, 1);
        timeKeystrokes(QStringLiteral("goods lookup over aa_goods"), bill->BoxGoods, bill->GoodsDB,
                       {QStringLiteral("1999"), QStringLiteral("华兴签字笔"), QStringLiteral("hxqzb"),
                        QStringLiteral("qqqq")},
                       5);
        // The goods lookup grid is hidden before focus moves, so only the paying-party lookup is
        // open during the second measurement.
        bill->GoodsDB->hide();
        bill->focusCompany();
        timeKeystrokes(QStringLiteral("paying-party lookup over aa_company"), bill->BoxCompany,
                       bill->CompanyDB,
                       {QStringLiteral("dw-0499"), QStringLiteral("杭州华兴"), QStringLiteral("hzhx"),
                        QStringLiteral("qqqq")},
                       5);
        bill->CompanyDB->hide();
        // 21 runs, an odd count, so the median is the time of a single run.
        timeStatement(QStringLiteral("goods search matching nothing (statement alone)"),
                      QStringLiteral("aa_goods"), QStringLiteral("qqqq"), 21);
        timeStatement(QStringLiteral("paying-party search matching nothing (statement alone)"),
                      QStringLiteral("aa_company"), QStringLiteral("qqqq"), 21);

        // Saving a 4-line receipt, the save alone and the form's command (checks included).
        const int saves = 31;
        ReceiptDraft draft;
        draft.billDate = QDate(2026, 12, 11);
        draft.companyName = QStringLiteral("杭州华兴商贸有限公司");
        draft.linkman = QStringLiteral("赵先生");
        draft.zgName = QStringLiteral("张伟");
        draft.skrName = OperatorName;
        draft.skfsName = QStringLiteral("现金");
        // The four lines total 25.5×(1+2+3+4)=255, the amount the capitals text spells out.
        double total = 0;
        for (int i = 0; i < 4; ++i) {
            draft.lines << benchLine(i);
            total += (i + 1) * 25.5;
        }
        draft.total = GeneralNumberText(total);
        draft.capitals = QStringLiteral("贰佰伍拾伍圆整");
        BenchTimer save;
        for (int i = 0; i < saves; ++i) {
            // Each save gets its own bill code, B0 to B30.
            draft.billCode = QStringLiteral("B%1").arg(i);
            save.start();
            SaveNewReceipt(draft);
            save.stop();
        }
        save.report(out, QStringLiteral("save a 4-line receipt (SaveNewReceipt, one transaction), median"),
                    30);

        BenchTimer newReceipt, formSave, number;
        // In each iteration the number rule is timed alone, then the new-receipt command, then the
        // header and lines are filled untimed, and finally the save is timed.
        for (int i = 0; i < saves; ++i) {
            number.start();
            MakeBillCode(Numbering::Receipt);
            number.stop();
            newReceipt.start();
            form->BitBtn4Click();
            newReceipt.stop();
            bill->BoxCompany->setEditText(draft.companyName);
            bill->setLines(draft.lines);
            bill->GoToCell(1, 1);
            formSave.start();
            form->BitBtn1Click();
            formSave.stop();
            // A zero id after the save throws; the catch below reports it and returns 1.
            if (form->SavedSaleId == 0)
                throw std::runtime_error("the form did not save");
        }
        number.report(out, QStringLiteral("next receipt number (MakeBillCode rule 4), median"));
        newReceipt.report(out, QStringLiteral("\"新单(&N)\" (grid, number, header), median"), 30);
        formSave.report(
            out, QStringLiteral("\"保存新增(&S)\" with a 4-line receipt (checks and save), median"), 30);
        // The form is deleted before the database is disconnected.
        delete form;
        DisconnectDatabase();
    } catch (const std::exception &e) {
        QTextStream(stderr) << "quillo-bench-entry: " << QString::fromUtf8(e.what()) << '\n';
        UiServices::install(nullptr);
        return 1;
    }
    UiServices::install(nullptr);
    out.flush();
    // Even after the results are printed, any message shown while measuring makes the run fail
    // with 1.
    if (ui.shown > 0) {
        QTextStream(stderr) << ui.shown << " message(s) were shown while measuring\n";
        return 1;
    }
    return 0;
}
