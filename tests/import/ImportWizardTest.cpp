// The import wizard through its real widgets, with the scripted user.
#include "GuiFixture.h"
#include "ImportFixtures.h"

#include "app/Main.h"
#include "data/Clock.h"
#include "data/Globals.h"
#include "data/OperatorRights.h"
#include "import/Aa_intodata_excel3.h"
#include "import/SheetReaderProcess.h"

#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>

#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// The first column of every row of the list's model, top to bottom.
QStringList lines(const ListView *list) {
    QStringList texts;
    for (int i = 0; i < list->listModel()->rowCount(); ++i)
        texts.append(list->listModel()->cell(i, 0));
    return texts;
}

// The matching page 2 offers, as "field=column".
QStringList offered(const TForm_AA_InToData_Excel3 &form) {
    // Required fields keep their leading "*" in the text, and an unmatched field ends in a bare
    // "=".
    QStringList values;
    for (const auto &pair : form.fieldMap())
        values.append(pair.first + u'=' + pair.second);
    return values;
}

} // namespace

class ImportWizardTest : public QObject {
    Q_OBJECT

private:
    // Made new in init and dropped in cleanup, so each test starts with its own scripted user and
    // no answers or messages left over from another test.
    std::unique_ptr<GuiFixture> m_fx;

    // Chooses a workbook through the browse button and moves on to page 2.
    void toPage2(TForm_AA_InToData_Excel3 &form, const QString &path) {
        // The answer is queued before the click, because the click is what asks for the file.
        m_fx->ui.answerFileName(path);
        QTest::mouseClick(GuiFixture::find<QWidget>(&form, QStringLiteral("SpeedButton1")), Qt::LeftButton);
        // BitBtn2 moves forward a page, just as BitBtn1 moves back in the tests below.
        GuiFixture::find<QPushButton>(&form, QStringLiteral("BitBtn2"))->click();
    }

private slots:
    void init() {
        m_fx = std::make_unique<GuiFixture>();
        // A fixed clock makes the error log's file name and its time stamps known in advance.
        Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(10, 0, 0)));
    }
    void cleanup() { m_fx.reset(); }

    void opensOnPageOne() {
        TForm_AA_InToData_Excel3 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("数据导入"));
        QCOMPARE(form.size(), QSize(511, 350));
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(form.ComboBox3->currentText(), QStringLiteral("商品资料"));
        QCOMPARE(form.Pages->currentWidget(), form.Panel1);
        // On the first page there is nothing to go back to.
        QVERIFY(!form.BitBtn1->isEnabled());
        QVERIFY(form.ProgressBar1->isHidden());
    }

    void checksPageOne_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("browse");
        QTest::addColumn<QString>("message");
        // The first three rows type the path and press forward; only the last uses the browse
        // button, with a file from the build directory that is no workbook. A real workbook typed
        // in this way lists no sheets, which is why "no worksheet" is the message.
        QTest::newRow("no file") << QString() << false << QStringLiteral("请选择您要导入的文件！");
        QTest::newRow("a missing file") << QStringLiteral("/nonexistent/x.xls") << false
                                        << QStringLiteral("您要导入的文件不存在，请重新选择！");
        QTest::newRow("no worksheet")
            << fixture(QStringLiteral("goods3.xls")) << false << QStringLiteral("请选择您要导入的工作表！");
        QTest::newRow("a file that is no workbook")
            << QStringLiteral(IMPORT_FIXTURES "/../CTestTestfile.cmake") << true
            << QStringLiteral("您要导入的文件错误，请重新选择！");
    }
    void checksPageOne() {
        QFETCH(QString, path);
        QFETCH(bool, browse);
        QFETCH(QString, message);
        TForm_AA_InToData_Excel3 form;
        if (browse) {
            m_fx->ui.answerFileName(path);
            form.SpeedButton1Click();
            // A file the reader refuses fills in no sheets.
            QCOMPARE(form.ComboBox1->count(), 0);
        } else {
            form.Edit1->setText(path);
            form.BitBtn2->click();
        }
        QCOMPARE(m_fx->ui.lastText(), message);
        // Every refusal keeps the wizard on the first page.
        QCOMPARE(form.Pages->currentWidget(), form.Panel1);
    }

    // The reader runs in a child process: a child that is killed, crashes, runs out of its
    // memory or its time becomes the reader's message, and the wizard (and the program) goes
    // on: the real reader still reads afterwards.
    void childReaderFailureIsSaid_data() {
        QTest::addColumn<QString>("script"); // the reader program's body; empty: the real one
        QTest::addColumn<int>("memoryMegabytes");
        QTest::addColumn<int>("wallSeconds");
        QTest::addColumn<QString>("message");
        // $$ is the shell's own process id, so the script kills itself with the named signal. "out
        // of time" sleeps 30 s under a 1 s limit, and "out of memory" runs the real reader with
        // only 16 MB.
        QTest::newRow("killed")
            << "kill -KILL $$" << 1536 << 60
            << QStringLiteral("读取文件的程序被强行结束，您要导入的文件可能已损坏或太大，请重新选择！");
        QTest::newRow("crashed") << "kill -SEGV $$" << 1536 << 60
                                 << QStringLiteral("读取文件的程序意外终止（内存超限或文件触发了程序故障），"
                                                   "您要导入的文件可能已损坏或太大，请重新选择！");
        QTest::newRow("out of time")
            << "sleep 30" << 1536 << 1
            << QStringLiteral(
                   "读取文件的程序超过了时间限制，已被结束，您要导入的文件可能已损坏或太大，请重新选择！");
        QTest::newRow("out of memory")
            << QString() << 16 << 60
            << QStringLiteral("读取文件的程序意外终止（内存超限或文件触发了程序故障），"
                              "您要导入的文件可能已损坏或太大，请重新选择！");
    }
    void childReaderFailureIsSaid() {
        QFETCH(QString, script);
        QFETCH(int, memoryMegabytes);
        QFETCH(int, wallSeconds);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // A non-empty script is written as an owner-executable shell program and put in place of
        // the reader.
        if (!script.isEmpty()) {
            const QString program = dir.filePath(QStringLiteral("reader.sh"));
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + script.toUtf8() + "\n");
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            SheetReaderProcess::setProgram(program);
        }
        SheetReaderProcess::Limits limits;
        // Megabytes are turned into bytes: 16 becomes 16,777,216.
        limits.memoryBytes = qint64(memoryMegabytes) * 1024 * 1024;
        limits.wallSeconds = wallSeconds;
        SheetReaderProcess::setLimits(limits);
        TForm_AA_InToData_Excel3 form;
        m_fx->ui.answerFileName(fixture(QStringLiteral("goods3.xls")));
        form.SpeedButton1Click();
        // The program and limits are put back before any QCOMPARE can return early, so neither the
        // rest of this test nor later tests run with the failing reader.
        SheetReaderProcess::setProgram(QString());
        SheetReaderProcess::setLimits(SheetReaderProcess::Limits());
        QCOMPARE(m_fx->ui.lastText(), message);
        QCOMPARE(form.ComboBox1->count(), 0);

        // The same form browses again and now lists sheets, so the failure left the wizard usable.
        m_fx->ui.answerFileName(fixture(QStringLiteral("goods3.xls")));
        form.SpeedButton1Click();
        QVERIFY(form.ComboBox1->count() > 0);
    }

    // The browse lists the sheets; page 2 matches 编号, 名称 and 单价 by themselves, and
    // Delete clears a match, after which the required field is asked for.
    void matchesAndRequiresFields() {
        TForm_AA_InToData_Excel3 form;
        m_fx->ui.answerFileName(fixture(QStringLiteral("goods3.xlsx")));
        form.SpeedButton1->click();
        QCOMPARE(form.Edit1->text(), fixture(QStringLiteral("goods3.xlsx")));
        // goods3.xlsx has two sheets, and the first one, 商品, is chosen.
        QCOMPARE(form.ComboBox1->count(), 2);
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("商品"));
        form.BitBtn2->click();
        QCOMPARE(form.Pages->currentWidget(), form.Panel2);
        QVERIFY(form.BitBtn1->isEnabled());
        // One row for each field of the goods category.
        QCOMPARE(form.ValueListEditor1->rowCount(), 7);
        QCOMPARE(offered(form), (QStringList{QStringLiteral("*编号=编号"), QStringLiteral("*名称=名称"),
                                             QStringLiteral("规格型号="), QStringLiteral("单位="),
                                             QStringLiteral("单价=单价"), QStringLiteral("条码="),
                                             QStringLiteral("商品类别=")}));
        QComboBox *name = form.fieldPicker(1);
        // Row 1 is the required 名称 field.
        QCOMPARE(name->count(), 4); // the empty entry and the three columns
        QVERIFY(!name->isEditable());
        // Delete clears the choice, and since the picker cannot be edited, no text can be typed in
        // its place.
        QTest::keyClick(name, Qt::Key_Delete);
        QCOMPARE(name->currentText(), QString());
        form.BitBtn2->click();
        // Going forward with a required field left empty is refused, and the wizard stays on page
        // 2.
        QCOMPARE(m_fx->ui.lastText(), QStringLiteral("带*号的为必选字段，请重新选择！"));
        QCOMPARE(form.Pages->currentWidget(), form.Panel2);
        form.BitBtn1->click();
        QCOMPARE(form.Pages->currentWidget(), form.Panel1);
        // Back on page 1 the back button is disabled again.
        QVERIFY(!form.BitBtn1->isEnabled());
    }

    // A whole import: the lists, the log, the buttons afterwards, and the window that cannot
    // be closed meanwhile.
    void importsAndListsTheRows() {
        // Code A002 already exists, so sheet row 3 (the second data row, below the header in row
        // 1) is a duplicate while rows 2 and 4 import.
        TestAppDir::exec(
            QStringLiteral("insert into aa_goods(goodsid,tablecode,name,price) values(90,'A002','旧',1)"));
        TForm_AA_InToData_Excel3 form;
        form.show();
        toPage2(form, fixture(QStringLiteral("goods3.xls")));
        // Pressing forward on page 2 starts the import on page 3, with its finish button disabled
        // while the import runs.
        form.BitBtn2->click();
        QCOMPARE(form.Pages->currentWidget(), form.Panel3);
        QVERIFY(!form.BitBtn4->isEnabled());
        QVERIFY(form.ProgressBar1->isVisible());
        // Closing during the import is refused, and the window stays open.
        form.close();
        QVERIFY(form.isVisible());
        // BitBtn4 is enabled only when the import is over, so this waits for the end.
        QTRY_VERIFY(form.BitBtn4->isEnabled());
        QCOMPARE(lines(form.ListView3),
                 (QStringList{QStringLiteral("导入成功！行(2)"), QStringLiteral("导入成功！行(4)")}));
        QCOMPARE(lines(form.ListView2), QStringList{QStringLiteral("导入失败！行(3)商品编号重复！")});
        QVERIFY(!form.BitBtn2->isEnabled());
        QVERIFY(form.BitBtn1->isEnabled());
        QVERIFY(form.ProgressBar1->isHidden());
        // The daily error log is named after the clock's day, and each entry carries the time in
        // brackets with no line break between entries.
        QCOMPARE(readAll(AppDir + QStringLiteral("/ErrorLog/2026-12-11.txt")),
                 QStringLiteral("导入失败！行(3)商品编号重复！【2026-12-11 10:00:00】"));

        m_fx->ui.answerLaunch(true);
        // Exporting writes each error followed by "\r" to InDataError.txt, and because the
        // scripted user agreed, the file is launched exactly once.
        form.ExportErrorClick();
        QCOMPARE(readAll(AppDir + QStringLiteral("/InDataError.txt")),
                 QStringLiteral("导入失败！行(3)商品编号重复！\r"));
        QCOMPARE(m_fx->ui.launches().size(), 1);

        // Back to page 2 and again: every row is a duplicate now.
        form.BitBtn1->click();
        // Back lands on page 2 with the same matching, ready to import again.
        QCOMPARE(form.Pages->currentWidget(), form.Panel2);
        form.BitBtn2->click();
        QTRY_VERIFY(form.BitBtn4->isEnabled());
        QCOMPARE(lines(form.ListView3), QStringList());
        // Rows 2 and 4 now exist from the first run and row 3 from before it, so all three fail.
        QCOMPARE(lines(form.ListView2).size(), 3);
        // The new failures are appended after the earlier entry rather than replacing it.
        QVERIFY(readAll(AppDir + QStringLiteral("/ErrorLog/2026-12-11.txt"))
                    .startsWith(QStringLiteral(
                        "导入失败！行(3)商品编号重复！【2026-12-11 10:00:00】导入失败！行(2)")));
        form.close();
        // Once the import is over, closing works.
        QVERIFY(!form.isVisible());
    }

    // The matching confirmed by an import is offered again for a file with the same header row,
    // in either format; a file with another header row gets the automatic matching.
    void offersTheConfirmedMatchingAgain() {
        {
            TForm_AA_InToData_Excel3 form;
            form.show();
            toPage2(form, fixture(QStringLiteral("goods3.xls")));
            // Picker 2 (规格型号) takes the 名称 column, and picker 4 (单价) is cleared.
            QComboBox *model = form.fieldPicker(2);
            model->setCurrentIndex(model->findText(QStringLiteral("名称")));
            QTest::keyClick(form.fieldPicker(4), Qt::Key_Delete);
            form.BitBtn2->click();
            QTRY_VERIFY(form.BitBtn4->isEnabled());
            QCOMPARE(lines(form.ListView3).size(), 3);
            // goodsmodal holds each name, and price is 0 because 单价 was matched to nothing.
            QCOMPARE(TestAppDir::rows(QStringLiteral(
                         "select tablecode,goodsmodal,price from aa_goods order by tablecode")),
                     QStringLiteral("A001|铅笔|0;A002|稿纸|0;A003|笔记本|0"));
            form.close();
        }
        // The matching confirmed above, field by field.
        const QStringList remembered = {QStringLiteral("*编号=编号"),    QStringLiteral("*名称=名称"),
                                        QStringLiteral("规格型号=名称"), QStringLiteral("单位="),
                                        QStringLiteral("单价="),         QStringLiteral("条码="),
                                        QStringLiteral("商品类别=")};
        // Both files have the header 编号, 名称, 单价, so both are offered the matching kept by the .xls
        // import.
        for (const QString &file : {QStringLiteral("goods3.xls"), QStringLiteral("goods3.xlsx")}) {
            TForm_AA_InToData_Excel3 form;
            toPage2(form, fixture(file));
            QCOMPARE(form.Pages->currentWidget(), form.Panel2);
            QCOMPARE(offered(form), remembered);
        }

        TForm_AA_InToData_Excel3 form;
        toPage2(form, fixture(QStringLiteral("full.xls")));
        // full.xls has a column named after every field, so the automatic matching pairs each
        // field with its namesake.
        QCOMPARE(offered(form), (QStringList{QStringLiteral("*编号=编号"), QStringLiteral("*名称=名称"),
                                             QStringLiteral("规格型号=规格型号"), QStringLiteral("单位=单位"),
                                             QStringLiteral("单价=单价"), QStringLiteral("条码=条码"),
                                             QStringLiteral("商品类别=商品类别")}));
        // Back on page 1, the same workbook chosen again is offered what was confirmed.
        form.BitBtn1->click();
        // Page 1 forgets the other file: choosing goods3.xlsx again brings back the remembered
        // matching.
        toPage2(form, fixture(QStringLiteral("goods3.xlsx")));
        QCOMPARE(offered(form), remembered);
    }

    // A matching that cannot be kept does not stop the import.
    void importsWhenTheMatchingCannotBeKept() {
        // With aa_importmap gone the matching cannot be kept, yet all three rows import and no
        // error is listed.
        TestAppDir::exec(QStringLiteral("drop table aa_importmap"));
        TForm_AA_InToData_Excel3 form;
        form.show();
        toPage2(form, fixture(QStringLiteral("goods3.xlsx")));
        form.BitBtn2->click();
        QTRY_VERIFY(form.BitBtn4->isEnabled());
        QCOMPARE(lines(form.ListView3).size(), 3);
        QCOMPARE(lines(form.ListView2), QStringList());
        QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from aa_goods")), QStringLiteral("3"));
        form.close();
    }

    // header.xls has a header row and no data rows.
    void refusesASheetWithoutRows() {
        TForm_AA_InToData_Excel3 form;
        m_fx->ui.answerFileName(fixture(QStringLiteral("header.xls")));
        form.SpeedButton1->click();
        form.BitBtn2->click();
        // Index 0 is the empty entry, so index 1 picks the first column for each required field
        // and lets the check reach the empty sheet.
        form.fieldPicker(0)->setCurrentIndex(1);
        form.fieldPicker(1)->setCurrentIndex(1);
        form.BitBtn2->click();
        QCOMPARE(m_fx->ui.lastText(), QStringLiteral("您要导入的工作表中没有数据！"));
        QCOMPARE(form.Pages->currentWidget(), form.Panel2);
    }

    // The menu entry opens the wizard for an administrator only.
    void opensFromTheMenuForAdministrators() {
        TForm_Main *main = m_fx->mainWindow();
        // The handler is registered before the command opens the modal dialog; it checks the title
        // and rejects the dialog, and expectModalHandled then confirms it ran.
        m_fx->onNextModal([](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("数据导入"));
            dialog->reject();
        });
        main->runCommand(Command::DataImport);
        m_fx->expectModalHandled();
        // A non-administrator operator type is set and earlier messages are cleared, so the only
        // text left to check is the refusal.
        OperatorType = QStringLiteral("操作员");
        m_fx->ui.clear();
        main->runCommand(Command::DataImport);
        QCOMPARE(m_fx->ui.lastText(), RefusalText);
    }
};

QTEST_MAIN(ImportWizardTest)
#include "ImportWizardTest.moc"
