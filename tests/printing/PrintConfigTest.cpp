// The print configuration window and its style editor on a test database and a test program
// directory: the list's order, numbering new styles, the name rule, restoring, importing,
// exporting, deleting, and the calibration page.
#include "EditDialogPage.h"
#include "ForcedFailure.h"
#include "GuiFixture.h"
#include "PdfPrintOutput.h"
#include "PrintConfigPage.h"
#include "ReceiptSamples.h"

#include "app/Main.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "printing/Pr_printconfig.h"
#include "printing/Pr_printconfig_edit1.h"
#include "printing/PrintBill.h"
#include "printing/report/FontSubstitutions.h"
#include "printing/report/ReportFile.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Reads the whole file, or yields an empty array when it cannot be opened, so a file that is gone
// compares equal to an empty one; the checks for absence therefore use QFile::exists instead.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates before writing, so shorter new data never leaves old bytes behind. A failed open fails
// the test but only returns from this helper, and the caller goes on.
void writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Builds the full path of a style file in the program directory's Print folder, e.g.
// styleFile("ss_sale2.fr3") gives AppDir + "/Print/ss_sale2.fr3".
QString styleFile(const QString &name) {
    return AppDir + "/Print/" + name;
}

// The template that init copies into Print_bak; tests that delete it get an empty array from here.
QByteArray templateBytes() {
    return contents(AppDir + "/Print_bak/Sample.fr3");
}

// The window's list, column by column, rows joined by ";".
QString listed(TForm_PR_PrintConfig &window) {
    // Every cell comes from the window's list model, so sorting, captions and the 是/否 default
    // column are seen as the user sees them; two rows of four cells give "a|b|c|d;e|f|g|h".
    QStringList rows;
    const ListModel *model = PrintConfigPage(&window).rows();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->cell(r, c);
        rows << cells.join(u'|');
    }
    return rows.join(u';');
}

// Reads the stored rows in RecID order, independent of how the window sorts its list, with six
// columns per row joined by "|".
QString styleRows() {
    return TestAppDir::rows(
        "select stylename,MydefineName,DefaultName,PrintFile,curno,defaultstyle from pr_printcfg "
        "order by RecID");
}

} // namespace

// Each test runs on a fresh fixture, print output and program directory made by init and released
// by cleanup; m_window is only created inside a test, after that test has arranged the database
// and files.
class PrintConfigTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsDefaultStylesFirstInRecIdOrder();
    void mainWindowOpensTheWindow();
    void firstStyleOfAnEmptyTableIsNumberOne();
    void deletingTheLargestNumberLetsItBeReused();
    void failedDeleteKeepsTheStyleFile();
    void renamingToItsOwnNameSavesAndToAnotherIsRefused();
    void addingADuplicateNameIsRefused();
    void editorHasSaveAndCancelAndAsksNothing();
    void emptyNameAndMissingTemplateAreRefused_data();
    void emptyNameAndMissingTemplateAreRefused();
    void restoreReplacesTheFileAndKeepsTheRow();
    void restoreWithoutTemplateChangesNothing();
    void importCopiesUnderTheNextNumber();
    void exportCopiesOrSaysWhyNot();
    void missingFileIsReportedBeforeAnythingElse_data();
    void missingFileIsReportedBeforeAnythingElse();
    void editReportOpensTheDesignerOnTheFile();
    void emptyListCommandsDoNothing();
    void deletingTheLastStyleLeavesTheEntryFormSayingSo();
    void calibrationIsEditedAndPrintedWithTheCalibrationPage();
    void newStyleStartsFromTheChosenTemplate_data();
    void newStyleStartsFromTheChosenTemplate();
    void fileNamesLeavingPrintAreRefused_data();
    void fileNamesLeavingPrintAreRefused();
    void exportProposesANameWithoutFolders();
    void newStyleNeverTakesAnExistingFile();
    void openingRemovesLeftoverCopies();

private:
    // Runs the editor the next click opens: fills the name (and custom title when given),
    // clicks 保存 and tells whether the editor closed.
    void fillEditorOnNextModal(const QString &name, bool *closed, const QString &title = QString());
    // A style added as the window does it from the template.
    void addStyle(const QString &name, bool isDefault = false);
    // A new page wrapper over the current window on each call; it is only usable once a test has
    // set m_window.
    PrintConfigPage window() const { return PrintConfigPage(m_window.get()); }

    std::unique_ptr<GuiFixture> m_fx;
    std::unique_ptr<PdfPrintOutput> m_output;
    std::unique_ptr<TForm_PR_PrintConfig> m_window;
};

// Runs once for the whole run, before any test, so every report rendered later uses the same font
// substitutions.
void PrintConfigTest::initTestCase() {
    InstallFontSubstitutions();
}

void PrintConfigTest::init() {
    // Clearing first means no window, output or fixture from an earlier test survives into this
    // one.
    cleanup();
    m_fx = std::make_unique<GuiFixture>();
    // The PDF output is tied to the fixture's application path and records each design, print and
    // page print as a call that tests count and inspect.
    m_output = std::make_unique<PdfPrintOutput>(m_fx->app.path());
    QVERIFY(QDir(AppDir).mkpath("Print_bak"));
    QVERIFY(QFile::copy(ReceiptSamples::templatePath(), AppDir + "/Print_bak/Sample.fr3"));
    // After this, row 1 of the test database has its file ss_sale1.fr3 in Print, and Print_bak
    // holds Sample.fr3, the template new styles copy.
    ReceiptSamples::installStyleFile(); // the delivered style ss_sale1.fr3 of row 1
}

void PrintConfigTest::cleanup() {
    // Releases in reverse order of creation: the window goes before the output and fixture it was
    // built on.
    m_window.reset();
    m_output.reset();
    m_fx.reset();
}

void PrintConfigTest::fillEditorOnNextModal(const QString &name, bool *closed, const QString &title) {
    // The handler runs when the next modal dialog opens; closed must outlive it, which holds
    // because each caller waits with expectModalHandled before its bool leaves scope. A failed
    // QVERIFY here leaves only the handler.
    m_fx->onNextModal([name, closed, title](QDialog *dialog) {
        auto *editor = qobject_cast<TForm_PR_PrintConfig_Edit1 *>(dialog);
        QVERIFY(editor);
        const EditDialogPage page(editor);
        page.setField("Edit1", name);
        // With no title given, Edit2 keeps what the editor put there, e.g. the usual title 收据 in
        // add mode.
        if (!title.isEmpty())
            page.setField("Edit2", title);
        page.save();
        *closed = !editor->isVisible();
    });
}

void PrintConfigTest::addStyle(const QString &name, bool isDefault) {
    // Skips the window and calls SaveStyle in Add mode with an empty row and empty string, so the
    // new style takes the next number as the window's add would, e.g. the first call after row 1
    // stores ss_sale2.fr3.
    PrintStyleRow saved;
    StyleEdit edit;
    edit.name = name;
    edit.customTitle = QStringLiteral("收据");
    edit.isDefault = isDefault;
    QCOMPARE(SaveStyle(StyleEditMode::Add, PrintStyleRow(), edit, QString(), &saved), StyleSaveResult::Saved);
}

void PrintConfigTest::listsDefaultStylesFirstInRecIdOrder() {
    // Row 1 (收据) is the delivered default; 3 is a second default between two plain ones.
    addStyle("普通甲");
    // The three adds get RecIDs 2, 3 and 4 and files ss_sale2 to ss_sale4 in call order, with only
    // RecID 3 marked default.
    addStyle("第二默认", true);
    addStyle("普通乙");
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    // Defaults come first in RecID order (1 then 3), then plain styles in RecID order (2 then 4);
    // the file numbers still show add order.
    QCOMPARE(listed(*m_window), QString("收据|收据|ss_sale1.fr3|是;第二默认|收据|ss_sale3.fr3|是;"
                                        "普通甲|收据|ss_sale2.fr3|否;普通乙|收据|ss_sale4.fr3|否"));
    QCOMPARE(window().currentRow(), 0);
    QCOMPARE(window().list()->painter()->selection(), ListRowPainter::Selection::Blue);
    const ListColumns &columns = window().rows()->columns();
    QCOMPARE(columns.size(), 4);
    // Caption and width are joined so one comparison checks both, e.g. "样式名称" and 110 give
    // "样式名称110".
    QCOMPARE(columns[0].caption + QString::number(columns[0].width), QString("样式名称110"));
    QCOMPARE(columns[3].caption + QString::number(columns[3].width), QString("默认样式60"));
    const auto titleAlignment = window().rows()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole);
    // The mask keeps only the horizontal bits, so a vertical alignment added to the header does
    // not affect the check.
    QCOMPARE(titleAlignment.toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
}

void PrintConfigTest::mainWindowOpensTheWindow() {
    bool opened = false;
    m_fx->onNextModal([&opened](QDialog *dialog) {
        opened = qobject_cast<TForm_PR_PrintConfig *>(dialog) != nullptr;
        QCOMPARE(dialog->windowTitle(), QString("打印配置"));
        // Closing the window through BitBtn3 lets runCommand return.
        GuiFixture::find<QPushButton>(dialog, "BitBtn3")->click();
    });
    m_fx->mainWindow()->runCommand(Command::PrintConfig);
    m_fx->expectModalHandled();
    QVERIFY(opened);
    // The main window must reach the real window and not the placeholder "not yet available"
    // message.
    QVERIFY(!m_fx->ui.texts().contains("此功能尚未提供，敬请期待！"));
}

void PrintConfigTest::firstStyleOfAnEmptyTableIsNumberOne() {
    // Both row 1 and its file are removed, so neither the table nor the folder holds a number and
    // numbering must start from 1.
    TestAppDir::exec("delete from pr_printcfg");
    QVERIFY(QFile::remove(styleFile("ss_sale1.fr3")));
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    bool closed = false;
    fillEditorOnNextModal("我的收据", &closed, "收款收据");
    window().addStyle();
    m_fx->expectModalHandled();
    QVERIFY(closed);
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // The new row takes curno 1 and file ss_sale1.fr3, keeps 收据 as DefaultName beside the typed
    // custom title, and is stored as not default (0).
    QCOMPARE(styleRows(), QString("我的收据|收款收据|收据|ss_sale1.fr3|1|0"));
    QCOMPARE(contents(styleFile("ss_sale1.fr3")), templateBytes());
    QCOMPARE(listed(*m_window), QString("我的收据|收款收据|ss_sale1.fr3|否"));
    QDir print(AppDir + "/Print");
    // Only the style file may remain: a temporary copy left by the save would show up here.
    QCOMPARE(print.entryList(QDir::Files), QStringList{"ss_sale1.fr3"}); // no temporary file left
}

void PrintConfigTest::deletingTheLargestNumberLetsItBeReused() {
    addStyle("二号");
    addStyle("三号");
    // Distinct contents let the later checks prove the new style's copy did not overwrite either
    // existing file.
    writeFile(styleFile("ss_sale1.fr3"), "one");
    writeFile(styleFile("ss_sale2.fr3"), "two");
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    // Zero-based: row 0 is the default 收据, row 1 is 二号, row 2 is 三号.
    window().selectRow(2);
    QCOMPARE(m_window->selectedStyle()->styleName, QString("三号"));
    // The answer is queued for the delete's confirmation question; the recorded texts show it was
    // asked exactly once.
    m_fx->answerNext(UiServices::Answer::Yes);
    window().deleteStyle();
    QCOMPARE(m_fx->ui.texts(), QStringList{"是否确定删除？"});
    QVERIFY(!QFile::exists(styleFile("ss_sale3.fr3")));
    QCOMPARE(listed(*m_window), QString("收据|收据|ss_sale1.fr3|是;二号|收据|ss_sale2.fr3|否"));

    bool closed = false;
    fillEditorOnNextModal("新三号", &closed);
    window().addStyle();
    m_fx->expectModalHandled();
    QVERIFY(closed);
    // With rows 1 and 2 left after deleting 3, the next add takes number 3 again rather than 4.
    QCOMPARE(TestAppDir::value("select curno from pr_printcfg where stylename='新三号'"), QString("3"));
    QCOMPARE(contents(styleFile("ss_sale3.fr3")), templateBytes());
    QCOMPARE(contents(styleFile("ss_sale1.fr3")), QByteArray("one"));
    QCOMPARE(contents(styleFile("ss_sale2.fr3")), QByteArray("two"));
    QCOMPARE(m_window->selectedStyle()->styleName, QString("新三号")); // the new row is selected

    // A "No" deletes nothing.
    m_fx->ui.clear();
    // The same confirmation with No must leave all three rows and the file of the selected style.
    m_fx->answerNext(UiServices::Answer::No);
    window().deleteStyle();
    QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("3"));
    QVERIFY(QFile::exists(styleFile("ss_sale3.fr3")));
}

void PrintConfigTest::renamingToItsOwnNameSavesAndToAnotherIsRefused() {
    addStyle("二号");
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    window().selectRow(1);

    // Its own name: no duplicate check, the other fields are written, the file stays.
    writeFile(styleFile("ss_sale2.fr3"), "mine");
    // Row 1 (二号) is selected, so the editor opens in change mode on that row.
    m_fx->onNextModal([](QDialog *dialog) {
        auto *editor = qobject_cast<TForm_PR_PrintConfig_Edit1 *>(dialog);
        QVERIFY(editor);
        const EditDialogPage page(editor);
        QCOMPARE(page.fieldText("Edit1"), QString("二号"));
        // The file name is shown but read-only: a change never moves a style to another file.
        QCOMPARE(page.fieldText("Edit3"), QString("ss_sale2.fr3"));
        QVERIFY(page.lineEdit("Edit3")->isReadOnly());
        QVERIFY(!page.isChecked("CheckBox1"));
        // 2 is the length of "二号", so the caret sits after the last character before the window is
        // shown.
        QCOMPARE(page.lineEdit("Edit1")->cursorPosition(), 2);
        // Once the window is up, the caret is after the name and nothing is selected: a first
        // keystroke adds to the name.
        QApplication::setActiveWindow(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QCOMPARE(QApplication::focusWidget(), page.field("Edit1"));
        QVERIFY(!page.lineEdit("Edit1")->hasSelectedText());
        QCOMPARE(page.lineEdit("Edit1")->cursorPosition(), 2);
        page.setField("Edit2", "换了标题");
        // Ticking CheckBox1 makes this row a default style, stored as -1 in defaultstyle.
        page.setChecked("CheckBox1", true);
        page.save();
        QVERIFY(!editor->isVisible());
    });
    window().changeStyle();
    m_fx->expectModalHandled();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(TestAppDir::rows(
                 "select stylename,MydefineName,defaultstyle,PrintFile from pr_printcfg where RecID=2"),
             QString("二号|换了标题|-1|ss_sale2.fr3"));
    // A save under the style's own name leaves the file untouched; only row fields change.
    QCOMPARE(contents(styleFile("ss_sale2.fr3")), QByteArray("mine"));
    // Now a default style after row 1, in RecID order: still the second row, still selected.
    QCOMPARE(m_window->selectedStyle()->styleName, QString("二号"));

    // Another style's name: refused, the editor stays open and the row keeps its name.
    m_fx->onNextModal([](QDialog *dialog) {
        // The editor is not verified here: the first handler already proved this dialog type.
        auto *editor = qobject_cast<TForm_PR_PrintConfig_Edit1 *>(dialog);
        const EditDialogPage page(editor);
        page.setField("Edit1", "收据");
        page.save();
        // The refused save keeps the editor open with focus back in the name field; cancelling
        // closes it so the modal can end.
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->focusWidget(), page.field("Edit1"));
        page.cancel();
    });
    window().changeStyle();
    m_fx->expectModalHandled();
    // Exactly one message, with the caption 提示, is shown for the refusal.
    QCOMPARE(m_fx->ui.shown().size(), 1);
    QCOMPARE(m_fx->ui.shown().first().caption, QString("提示"));
    QCOMPARE(m_fx->ui.lastText(), QString("样式名称重复！"));
    QCOMPARE(TestAppDir::value("select stylename from pr_printcfg where RecID=2"), QString("二号"));

    // Names differing in surrounding blanks are different names.
    PrintStyleRow saved;
    // SaveStyle is called directly with the window's second loaded style (二号); trimming is not
    // applied, so " 收据 " does not clash with row 1's 收据.
    StyleEdit edit;
    edit.name = QStringLiteral(" 收据 ");
    QCOMPARE(SaveStyle(StyleEditMode::Change, m_window->styles().at(1), edit, QString(), &saved),
             StyleSaveResult::Saved);
}

void PrintConfigTest::addingADuplicateNameIsRefused() {
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    // Starting at true makes the check fail unless the handler ran and found the editor still open
    // after the save.
    bool closed = true;
    m_fx->onNextModal([&closed](QDialog *dialog) {
        auto *editor = qobject_cast<TForm_PR_PrintConfig_Edit1 *>(dialog);
        const EditDialogPage page(editor);
        QCOMPARE(page.fieldText("Edit2"), QString("收据")); // add mode starts with the usual title
        // Add mode shows no file name yet.
        QCOMPARE(page.fieldText("Edit3"), QString());
        page.setField("Edit1", "收据");
        page.save();
        closed = !editor->isVisible();
        page.cancel();
    });
    window().addStyle();
    m_fx->expectModalHandled();
    QVERIFY(!closed);
    QCOMPARE(m_fx->ui.texts(), QStringList{"样式名称重复！"});
    // A refused add leaves the single delivered row and creates no ss_sale2.fr3.
    QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("1"));
    QVERIFY(!QFile::exists(styleFile("ss_sale2.fr3")));
}

// The style editor saves and closes in one step: "保存(&S)" and "取消(&C)", no "保存新增", and
// Esc leaves changed fields without the save question.
void PrintConfigTest::editorHasSaveAndCancelAndAsksNothing() {
    addStyle("二号");
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    window().selectRow(1);
    m_fx->onNextModal([](QDialog *dialog) {
        // The page is built on the plain dialog here; only its buttons and fields are checked, not
        // its type.
        const EditDialogPage page(dialog);
        QCOMPARE(page.text("BitBtn2"), QString("保存(&S)"));
        QCOMPARE(page.text("BitBtn3"), QString("取消(&C)"));
        QVERIFY(!page.has("BitBtn1"));
        // Neither button is an auto-default, so Enter in a field does not trigger save or cancel
        // through them.
        QVERIFY(!page.control<QPushButton>("BitBtn2")->autoDefault());
        QVERIFY(!page.control<QPushButton>("BitBtn3")->autoDefault());
        page.setField("样式名称：", "改了");
        // Escape closes the editor even with a changed name, and the empty message list shows no
        // save question was asked.
        page.escape();
        QVERIFY(!page.isOpen());
    });
    window().changeStyle();
    m_fx->expectModalHandled();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    // The row keeps its old name because Escape discarded the change.
    QCOMPARE(TestAppDir::value("select stylename from pr_printcfg where RecID=2"), QString("二号"));
}

void PrintConfigTest::emptyNameAndMissingTemplateAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removeTemplate");
    QTest::addColumn<QString>("message");
    // Each row gives the typed name, whether Print_bak/Sample.fr3 is deleted first, and the one
    // message expected.
    QTest::newRow("empty name") << "" << false << "样式名称不能为空！";
    QTest::newRow("template missing") << "新样式" << true << "模板报表文件不存在或丢失！";
    // With both problems present the template message wins, so the template is checked before the
    // duplicate name.
    QTest::newRow("template missing, duplicate name") << "收据" << true << "模板报表文件不存在或丢失！";
}

void PrintConfigTest::emptyNameAndMissingTemplateAreRefused() {
    QFETCH(QString, name);
    QFETCH(bool, removeTemplate);
    QFETCH(QString, message);
    // The template is removed before the window is created, so the window never sees it.
    if (removeTemplate)
        QVERIFY(QFile::remove(AppDir + "/Print_bak/Sample.fr3"));
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    bool closed = true;
    fillEditorOnNextModal(name, &closed);
    window().addStyle();
    m_fx->expectModalHandled();
    QVERIFY(!closed);
    QCOMPARE(m_fx->ui.texts(), QStringList{message});
    QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("1"));
    // No refused case writes a row or a style file.
    QVERIFY(!QFile::exists(styleFile("ss_sale2.fr3")));
}

void PrintConfigTest::restoreReplacesTheFileAndKeepsTheRow() {
    writeFile(styleFile("ss_sale1.fr3"), "changed in the designer");
    // The rows are captured first so the restore can be shown to change only the file.
    const QString before = styleRows();
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    m_fx->answerNext(UiServices::Answer::Yes);
    window().restoreDefault();
    QCOMPARE(m_fx->ui.texts(), QStringList({"是否确定恢复默认样式？", "恢复成功！"}));
    QCOMPARE(contents(styleFile("ss_sale1.fr3")), templateBytes());
    QCOMPARE(styleRows(), before);
    // RecID stays 1, so the restore overwrites the file without deleting and reinserting the row.
    QCOMPARE(TestAppDir::value("select RecID from pr_printcfg"), QString("1"));

    // "No" leaves the file alone.
    writeFile(styleFile("ss_sale1.fr3"), "changed again");
    m_fx->ui.clear();
    m_fx->answerNext(UiServices::Answer::No);
    window().restoreDefault();
    QCOMPARE(m_fx->ui.texts(), QStringList{"是否确定恢复默认样式？"});
    QCOMPARE(contents(styleFile("ss_sale1.fr3")), QByteArray("changed again"));

    // A style without a file name has nothing to restore.
    TestAppDir::exec("update pr_printcfg set PrintFile=''");
    // A new window reloads the row with its emptied PrintFile.
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    m_fx->ui.clear();
    m_fx->answerNext(UiServices::Answer::Yes);
    window().restoreDefault();
    // The confirmation comes before the file-name check, so the question is asked even when there
    // is nothing to restore.
    QCOMPARE(m_fx->ui.texts(), QStringList({"是否确定恢复默认样式？", "请选择您要恢复的报表！"}));
}

// A row the database refuses to delete keeps its style usable: its file stays.
void PrintConfigTest::failedDeleteKeepsTheStyleFile() {
    writeFile(styleFile("ss_sale1.fr3"), "mine");
    // Makes the database refuse any delete on pr_printcfg, so the delete fails after the user has
    // said Yes.
    ForcedFailure::refuse(ShareDM1->ShareConn, "refuse", "pr_printcfg", "delete");
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    m_fx->answerNext(UiServices::Answer::Yes);
    window().deleteStyle();
    // Two texts: the confirmation question, then the database's error message.
    QCOMPARE(m_fx->ui.texts().size(), 2); // the question and the database's error
    QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("1"));
    QCOMPARE(contents(styleFile("ss_sale1.fr3")), QByteArray("mine"));
    // The window still lists the style, so the list is not changed when the delete fails.
    QCOMPARE(listed(*m_window), QString("收据|收据|ss_sale1.fr3|是"));
}

void PrintConfigTest::restoreWithoutTemplateChangesNothing() {
    writeFile(styleFile("ss_sale1.fr3"), "mine");
    QVERIFY(QFile::remove(AppDir + "/Print_bak/Sample.fr3"));
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    m_fx->answerNext(UiServices::Answer::Yes);
    window().restoreDefault();
    // The message names a missing report file, and the style file keeps its content.
    QCOMPARE(m_fx->ui.texts(), QStringList({"是否确定恢复默认样式？", "报表文件不存在或丢失！"}));
    QCOMPARE(contents(styleFile("ss_sale1.fr3")), QByteArray("mine"));
}

void PrintConfigTest::importCopiesUnderTheNextNumber() {
    addStyle("二号");
    QTemporaryDir elsewhere;
    // The source sits outside the program folder and has an upper-case extension.
    const QString source = elsewhere.filePath("别人的样式.FR3");
    Report report = ReceiptSamples::loadTemplate();
    // A paper height of 140 mm makes the imported bytes differ from the template, so the later
    // check proves the copy came from the source.
    report.pages.first().paperHeight = MmToUnits(140);
    SaveReportFile(report, source);
    const QByteArray imported = contents(source);
    QVERIFY(imported != templateBytes());

    m_window = std::make_unique<TForm_PR_PrintConfig>();
    // Queues the answer for the open-file dialog that the import shows first.
    m_fx->ui.answerFileName(source);
    bool closed = false;
    fillEditorOnNextModal("导入的", &closed);
    window().importStyle();
    m_fx->expectModalHandled();
    QVERIFY(closed);
    // Rows 1 and 2 already exist, so the import becomes RecID 3 with number 3 and file
    // ss_sale3.fr3, and keeps 收据 as DefaultName.
    QCOMPARE(TestAppDir::rows("select stylename,PrintFile,curno,DefaultName from pr_printcfg where RecID=3"),
             QString("导入的|ss_sale3.fr3|3|收据"));
    QCOMPARE(contents(styleFile("ss_sale3.fr3")), imported);
    QCOMPARE(contents(source), imported);
    // The source is left as it was, and nothing is created beside it.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"别人的样式.FR3"});

    // A cancelled file dialog opens no editor.
    m_fx->ui.answerFileName(QString());
    window().importStyle();
    QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("3"));

    // A file that is no report opens no editor either: the user is told which file and why,
    // and no row or style file comes of it.
    const QString broken = elsewhere.filePath("坏的.fr3");
    // An unfinished XML element, so the file cannot be read as a report.
    writeFile(broken, "<report version=\"2\"><page");
    m_fx->ui.answerFileName(broken);
    m_fx->ui.clear();
    window().importStyle();
    // The file dialog's call, then the one message.
    QCOMPARE(m_fx->ui.texts().size(), 2);
    // The failure message must name the file; on failure the text is printed with the test's
    // output.
    QVERIFY2(m_fx->ui.texts().last().contains("坏的.fr3"), qPrintable(m_fx->ui.texts().last()));
    QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("3"));
    // ss_sale4.fr3 would be the next number, so its absence shows nothing was copied.
    QVERIFY(!QFile::exists(styleFile("ss_sale4.fr3")));

    // Nor a report on data sets that printing does not provide: the message names them.
    const QString foreign = elsewhere.filePath("别的软件.fr3");
    Report other = ReceiptSamples::loadTemplate();
    // Every band with a data set is renamed, frxDBDataset1 to Header and any other to Lines, so
    // the report names only data sets that printing does not supply.
    for (ReportBand &band : other.pages[0].bands)
        if (!band.dataSet.isEmpty())
            band.dataSet = band.dataSet == "frxDBDataset1" ? "Header" : "Lines";
    SaveReportFile(other, foreign);
    m_fx->ui.answerFileName(foreign);
    m_fx->ui.clear();
    window().importStyle();
    QCOMPARE(m_fx->ui.texts().size(), 2);
    // The message lists the unknown names in the order Header, Lines, and names the two data sets
    // that printing provides.
    QCOMPARE(m_fx->ui.texts().last(),
             QString("报表文件“别的软件.fr3”用到的数据集“Header”、“Lines”不存在：打印单据只提供数据集"
                     "frxDBDataset1（单据表头）和frxDBDataset2（单据明细）。"));
    QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("3"));
    QVERIFY(!QFile::exists(styleFile("ss_sale4.fr3")));
}

void PrintConfigTest::exportCopiesOrSaysWhyNot() {
    writeFile(styleFile("ss_sale1.fr3"), "the style");
    QTemporaryDir target;
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    // Queues the save dialog's answer: a new file inside the temporary folder.
    m_fx->ui.answerFileName(target.filePath("收据.fr3"));
    window().exportStyle();
    // The save dialog (recorded without a text), then the message.
    QCOMPARE(m_fx->ui.texts(), QStringList({"", "导出成功！"}));
    // The first recorded entry is the save-file dialog, not a message.
    QCOMPARE(m_fx->ui.shown().first().kind, UiServices::Kind::SaveFile);
    QCOMPARE(contents(target.filePath("收据.fr3")), QByteArray("the style"));

    // A target that cannot be written is reported, not called a success.
    m_fx->ui.clear();
    // A target inside folders that do not exist, so the copy cannot be written.
    m_fx->ui.answerFileName(target.filePath("no/such/folder/收据.fr3"));
    window().exportStyle();
    QCOMPARE(m_fx->ui.shown().size(), 2);
    // The text begins with the failure notice, then the reason on a new line after CRLF.
    QVERIFY2(m_fx->ui.lastText().startsWith("导出失败！\r\n原因："), qPrintable(m_fx->ui.lastText()));

    // Overwriting an existing file replaces it whole.
    m_fx->ui.clear();
    // A longer older file: a copy that did not truncate would leave its tail after "the style".
    writeFile(target.filePath("收据.fr3"), "an older, longer export of the style");
    m_fx->ui.answerFileName(target.filePath("收据.fr3"));
    window().exportStyle();
    QCOMPARE(m_fx->ui.texts(), QStringList({"", "导出成功！"}));
    QCOMPARE(contents(target.filePath("收据.fr3")), QByteArray("the style"));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{"收据.fr3"}); // no temporary file left
}

void PrintConfigTest::missingFileIsReportedBeforeAnythingElse_data() {
    QTest::addColumn<QString>("button");
    // Each row names a window button by object name; all three need the style's file.
    QTest::newRow("编辑报表") << "BitBtn1";
    QTest::newRow("导出样式") << "BitBtn4";
    QTest::newRow("打印校准页") << "BitBtn12";
}

void PrintConfigTest::missingFileIsReportedBeforeAnythingElse() {
    QFETCH(QString, button);
    // Row 1 still names ss_sale1.fr3, but the file is gone.
    QVERIFY(QFile::remove(styleFile("ss_sale1.fr3")));
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    // No file dialog is answered: one that opened would fail the test.
    GuiFixture::find<QPushButton>(m_window.get(), button)->click();
    QCOMPARE(m_fx->ui.texts(), QStringList{"报表文件不存在或丢失！"});
    // The output saw no call: neither the designer nor any printing was started.
    QCOMPARE(m_output->calls().size(), 0);
}

void PrintConfigTest::editReportOpensTheDesignerOnTheFile() {
    // A receipt is inserted so that the checks can show opening the designer counts no print and
    // writes no log row.
    ReceiptSamples::insertReceipt(5, "SK1", 1);
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    window().editReport();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(m_output->calls().size(), 1);
    QCOMPARE(m_output->calls().first().kind, QString("design"));
    QCOMPARE(m_output->calls().first().fileName, styleFile("ss_sale1.fr3"));
    QCOMPARE(TestAppDir::value("select printqty from ss_sale"), QString("0"));
    QCOMPARE(TestAppDir::value("select count(*) from xt_log"), QString("0"));

    // An empty PrintFile gives a message asking the user to choose a report, and the designer is
    // not opened.
    TestAppDir::exec("update pr_printcfg set PrintFile=''");
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    window().editReport();
    QCOMPARE(m_fx->ui.texts(), QStringList{"请选择您要编辑的报表！"});
}

void PrintConfigTest::emptyListCommandsDoNothing() {
    TestAppDir::exec("delete from pr_printcfg");
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    // An empty table means no current row (-1).
    QCOMPARE(window().currentRow(), -1);
    // With no row selected, none of these buttons shows a message or reaches the output, not even
    // the delete's question, which has no queued answer here.
    for (const char *button : {"BitBtn1", "BitBtn8", "BitBtn4", "BitBtn9", "BitBtn7", "BitBtn12"})
        window().click(button);
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(m_output->calls().size(), 0);
}

void PrintConfigTest::deletingTheLastStyleLeavesTheEntryFormSayingSo() {
    ReceiptSamples::insertReceipt(5, "SK1", 1);
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    m_fx->answerNext(UiServices::Answer::Yes);
    // Deleting the only style leaves the table empty and removes its file.
    window().deleteStyle();
    QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("0"));
    QVERIFY(!QFile::exists(styleFile("ss_sale1.fr3")));
    // A style box loaded before the deletion still offers style 1.
    m_fx->ui.clear();
    PrintPreview = false;
    PrintBill(BillOutput::Print, 5, "SK1", 1);
    // Printing with no style left gives one message pointing to the print configuration, and
    // nothing reaches the output.
    QCOMPARE(m_fx->ui.texts(), QStringList{"没有可用的打印样式，请先在工具->打印配置中增加打印样式！"});
    QCOMPARE(m_output->calls().size(), 0);
    // printqty stays 0 because nothing was printed.
    QCOMPARE(TestAppDir::value("select printqty from ss_sale"), QString("0"));
}

void PrintConfigTest::calibrationIsEditedAndPrintedWithTheCalibrationPage() {
    QCOMPARE(TestAppDir::rows("select offsetx,offsety,scalex,scaley from pr_printcfg"),
             QString("0|0|100|100"));
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    m_fx->onNextModal([](QDialog *dialog) {
        auto *editor = qobject_cast<TForm_PR_PrintConfig_Edit1 *>(dialog);
        const EditDialogPage page(editor);
        QCOMPARE(page.value("Edit6"), 100.0);
        // Edit4, Edit5 and Edit6 map to offsetx, offsety and scalex, as the stored row shows;
        // scaley keeps 100.
        page.setValue("Edit4", 1.5);
        page.setValue("Edit5", -2.3);
        page.setValue("Edit6", 99.5);
        page.save();
    });
    window().changeStyle();
    m_fx->expectModalHandled();
    QCOMPARE(TestAppDir::rows("select offsetx,offsety,scalex,scaley from pr_printcfg"),
             QString("1.5|-2.3|99.5|100"));

    window().printCalibrationPage();
    QCOMPARE(m_fx->ui.texts(), QStringList());
    QCOMPARE(m_output->calls().size(), 1);
    const PdfPrintOutput::Call &call = m_output->calls().first();
    QCOMPARE(call.kind, QString("print pages"));
    // Offsets are stored as 1.5 and -2.3 and reach the report multiplied by 100, giving 150 and
    // -230; the scales pass through unchanged as 99.5 and 100.
    QCOMPARE(call.report.paperCalibration, (PaperCalibration{150, -230, 99.5, 100}));
    // The calibration page is one prepared page, sent as a page print rather than through the
    // designer.
    QCOMPARE(call.prepared.pages.size(), 1);
    const PreparedPage &page = call.prepared.pages.first();
    QCOMPARE(page.width, MmToUnits(210)); // the style's paper
    QCOMPARE(page.height, MmToUnits(100));

    // A print through the pipeline carries the style's calibration as well.
    ReceiptSamples::insertReceipt(5, "SK1", 1);
    PrintPreview = false;
    PrintBill(BillOutput::Print, 5, "SK1", 1);
    // The bill print goes through the same style row, so it carries the same calibration.
    QCOMPARE(m_output->calls().last().kind, QString("print"));
    QCOMPARE(m_output->calls().last().report.paperCalibration, (PaperCalibration{150, -230, 99.5, 100}));
}

void PrintConfigTest::fileNamesLeavingPrintAreRefused_data() {
    // Only the "%1" name uses this substitution; the other names are stored as written.
    QTest::addColumn<QString>("printFile"); // %1 stands for the victim's absolute path
    QTest::addColumn<QString>("button");    // empty: the print pipeline instead of a command
    // The names climb out with / and \, use relative or absolute drive forms, are the bare parent
    // "..", or step into a subfolder.
    const QStringList names{"../victim.txt",   "../../victim.txt", "..\\victim.txt",  "%1",
                            "C:victim.txt",    "C:\\victim.txt",   "./../victim.txt", "..",
                            "sub/ss_sale1.fr3"};
    // Buttons by object name, "" for PrintBill printing, and "design" for PrintBill with
    // BillOutput::Design.
    const QStringList commands{"BitBtn1", "BitBtn4", "BitBtn9", "BitBtn7", "BitBtn12", "", "design"};
    // Nine names times seven commands give 63 rows, each named by name and command, with "" shown
    // as "print".
    for (const QString &name : names)
        for (const QString &command : commands)
            QTest::addRow("%s %s", qPrintable(name), qPrintable(command.isEmpty() ? "print" : command))
                << name << command;
}

// A restored or copied database can hold any PrintFile: a name that leaves Print is refused
// with a message naming it, and nothing outside Print is read, written or deleted.
void PrintConfigTest::fileNamesLeavingPrintAreRefused() {
    QFETCH(QString, printFile);
    QFETCH(QString, button);
    // Victims where each name would land: beside the program folder and in it.
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim.txt");
    writeFile(victim, "precious");
    // Print/../victim.txt lands at AppDir/victim.txt and Print/../../victim.txt beside the program
    // folder, so both places hold a file whose content can be checked.
    const QStringList others{AppDir + "/victim.txt", QDir(AppDir).filePath("../victim.txt")};
    for (const QString &other : others)
        writeFile(other, "precious");
    // Readable as a report, so that a road that opened it would show itself in the output.
    QFile::remove(victim);
    // The victim is replaced by the template so that any path that opened it as a report would
    // show up as an output call.
    QVERIFY(QFile::copy(ReceiptSamples::templatePath(), victim));
    const QByteArray victimBytes = contents(victim);
    // For names without %1, QString::arg finds no marker and returns the name unchanged.
    const QString stored = printFile.arg(victim);
    // Single quotes are doubled so the stored value survives the SQL string literal.
    TestAppDir::exec("update pr_printcfg set PrintFile='" + QString(stored).replace("'", "''") + "'");
    ReceiptSamples::insertReceipt(5, "SK1", 1);

    if (button.isEmpty() || button == "design") {
        PrintPreview = false;
        PrintBill(button == "design" ? BillOutput::Design : BillOutput::Print, 5, "SK1", 1);
        // A refused print or design counts no print.
        QCOMPARE(TestAppDir::value("select printqty from ss_sale"), QString("0"));
    } else {
        m_window = std::make_unique<TForm_PR_PrintConfig>();
        // No file dialog and no question but the delete's own: an unanswered one fails.
        if (button == "BitBtn7")
            m_fx->answerNext(UiServices::Answer::Yes);
        GuiFixture::find<QPushButton>(m_window.get(), button)->click();
    }
    QVERIFY2(!m_fx->ui.texts().isEmpty(), "the refusal was not shown");
    const QString said = m_fx->ui.lastText();
    // The refusal must name the stored value and the Print folder.
    QVERIFY2(said.contains(stored) && said.contains("Print"), qPrintable(said));
    QCOMPARE(m_output->calls().size(), 0);
    // The victim in the temporary folder keeps its bytes.
    QCOMPARE(contents(victim), victimBytes);
    for (const QString &other : others)
        QCOMPARE(contents(other), QByteArray("precious"));
    // Deleting such a style removes its row only.
    if (button == "BitBtn7")
        QCOMPARE(TestAppDir::value("select count(*) from pr_printcfg"), QString("0"));
    else
        QCOMPARE(TestAppDir::value("select PrintFile from pr_printcfg"), stored);
    // These two files lie outside any temporary folder, so they are removed by hand.
    for (const QString &other : others)
        QFile::remove(other);
}

// The export proposes the style's name as a file name, never as a path.
void PrintConfigTest::exportProposesANameWithoutFolders() {
    // The style name contains parent steps and folder separators.
    TestAppDir::exec("update pr_printcfg set stylename='../../上/收据'");
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    m_fx->ui.answerFileName(QString());
    window().exportStyle();
    QCOMPARE(m_fx->ui.shown().size(), 1);
    QCOMPARE(m_fx->ui.shown().first().kind, UiServices::Kind::SaveFile);
    // Each "/" becomes "_" and ".fr3" is added, so "../../上/收据" is proposed as ".._.._上_收据.fr3".
    QCOMPARE(m_fx->ui.shown().first().proposed, QString(".._.._上_收据.fr3"));
}

// A file already in Print that no row names (left by a killed save, or put there by hand) is
// never overwritten by a new style: the new style takes the next free number.
void PrintConfigTest::newStyleNeverTakesAnExistingFile() {
    // Files 2 and 3 exist without rows, so the next free number that names no file is 4.
    writeFile(styleFile("ss_sale2.fr3"), "someone's file");
    writeFile(styleFile("ss_sale3.fr3"), "another file");
    addStyle("新的");
    QCOMPARE(TestAppDir::rows("select PrintFile,curno from pr_printcfg where stylename='新的'"),
             QString("ss_sale4.fr3|4"));
    // Neither unnamed file is touched by the add.
    QCOMPARE(contents(styleFile("ss_sale2.fr3")), QByteArray("someone's file"));
    QCOMPARE(contents(styleFile("ss_sale3.fr3")), QByteArray("another file"));
    QCOMPARE(contents(styleFile("ss_sale4.fr3")), templateBytes());
}

// The temporary copies of saves a kill cut short go when the window opens; style files, even
// those no row names, stay.
void PrintConfigTest::openingRemovesLeftoverCopies() {
    // Two leftover .part copies, one of them for an existing style, beside a style file that no
    // row names.
    writeFile(styleFile("ss_sale7.fr3.part"), "half a copy");
    writeFile(styleFile("ss_sale1.fr3.part"), "half a copy");
    writeFile(styleFile("ss_sale9.fr3"), "no row names me");
    const QByteArray style = contents(styleFile("ss_sale1.fr3"));
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    // Only the .fr3 files remain, in sorted order; both .part copies are gone.
    QCOMPARE(QDir(AppDir + "/Print").entryList(QDir::Files), QStringList({"ss_sale1.fr3", "ss_sale9.fr3"}));
    // The leftover copy of ss_sale1 did not replace the real file.
    QCOMPARE(contents(styleFile("ss_sale1.fr3")), style);
}

void PrintConfigTest::newStyleStartsFromTheChosenTemplate_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("file");
    // The choice is the combo-box index, and the file is the template expected in Print_bak for
    // it.
    QTest::newRow("standard") << 0 << "Sample.fr3";
    QTest::newRow("with verification code") << 1 << "SampleQR.fr3";
    QTest::newRow("80 mm roll") << 2 << "Roll80.fr3";
    QTest::newRow("58 mm roll") << 3 << "Roll58.fr3";
}

void PrintConfigTest::newStyleStartsFromTheChosenTemplate() {
    QFETCH(int, choice);
    QFETCH(QString, file);
    // Sample.fr3 is already in Print_bak from init; the three other delivered templates are added
    // so that all four choices exist.
    for (const char *delivered : {"SampleQR.fr3", "Roll80.fr3", "Roll58.fr3"})
        QVERIFY(QFile::copy(ReceiptSamples::deliveredTemplatePath(delivered),
                            AppDir + "/Print_bak/" + delivered));
    m_window = std::make_unique<TForm_PR_PrintConfig>();
    bool closed = false;
    QStringList offered;
    m_fx->onNextModal([&](QDialog *dialog) {
        auto *templates = GuiFixture::find<QComboBox>(dialog, "ComboBox2");
        QVERIFY(templates->isVisible());
        for (int i = 0; i < templates->count(); ++i)
            offered << templates->itemText(i);
        QCOMPARE(templates->currentIndex(), 0); // the standard template unless another is chosen
        templates->setCurrentIndex(choice);
        // The name is set on the line edit directly, then BitBtn2 saves.
        GuiFixture::find<QLineEdit>(dialog, "Edit1")->setText("小票");
        GuiFixture::find<QPushButton>(dialog, "BitBtn2")->click();
        closed = !dialog->isVisible();
    });
    window().addStyle();
    m_fx->expectModalHandled();
    QVERIFY(closed);
    QCOMPARE(offered, QStringList({"标准收据（Sample.fr3）", "带验证码的收据（SampleQR.fr3）",
                                   "80毫米连续纸小票（Roll80.fr3）", "58毫米连续纸小票（Roll58.fr3）"}));
    // The new style is the second row, so it gets ss_sale2.fr3, copied from the chosen template.
    QCOMPARE(contents(styleFile("ss_sale2.fr3")), contents(AppDir + "/Print_bak/" + file));
    // A style being changed starts from no template.
    m_fx->onNextModal([](QDialog *dialog) {
        // In change mode the template choice is hidden; BitBtn3 closes the editor without saving.
        QVERIFY(!GuiFixture::find<QComboBox>(dialog, "ComboBox2")->isVisible());
        GuiFixture::find<QPushButton>(dialog, "BitBtn3")->click();
    });
    window().changeStyle();
    m_fx->expectModalHandled();
}

// Creates the application object and runs the private slots in declaration order, with init before
// and cleanup after each test.
QTEST_MAIN(PrintConfigTest)
#include "PrintConfigTest.moc"
