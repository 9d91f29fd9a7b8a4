// Company information: the record in xt_userinfo, the loader of the company values, the
// first-run test of start-up, and the company form driven through its widgets.
#include "CompanyPage.h"
#include "ScriptedUiServices.h"
#include "TestAppDir.h"

#include "app/Company.h"
#include "app/CompanyInfo.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Columns fixes the seven columns and their order for every query and expected string in these
// tests. The expected strings show that TestAppDir::rows joins fields with "|" and rows with ";".
// DefaultRow is the row a fresh TestAppDir already holds: the default user name followed by six
// empty fields. A test that must leave the table untouched compares the newest row against it.
const QString Columns = QStringLiteral("username,linkman,phone,fax,zip,adr,remark");
const QString DefaultRow = QStringLiteral("Quillo收据打印软件用户||||||");

// Only the row with the highest userinfoid is read. The loader, the first-run check and the form
// all treat that row as the current company record.
QString NewestRow() {
    return TestAppDir::rows("select top 1 " + Columns + " from xt_userinfo order by userinfoid desc");
}

// Keeps the texts of recorded messages of one kind, in the order they were shown. This lets a test
// count error messages separately from information messages.
QStringList ShownTexts(const ScriptedUiServices &ui, UiServices::Kind kind) {
    QStringList texts;
    for (const ScriptedUiServices::Shown &s : ui.shown())
        if (s.kind == kind)
            texts.append(s.text);
    return texts;
}

// Types text into a widget one character at a time, as key events carrying the character
// (QTest::keyClicks takes Latin-1 only).
void Type(QWidget *widget, const QString &text) {
    // Each QChar goes out as its own click with Qt::Key_unknown and the character as the event
    // text. The widget therefore inserts exactly that text, even for characters keyClicks cannot
    // carry.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Every test slot runs against its own application directory and scripted UI service. Each *_data
// slot supplies the rows for the test slot of the same name.
class CompanyTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loaderFillsTheCompanyValues();
    void loaderOnAnEmptyTable();
    void firstRunPromptDue_data();
    void firstRunPromptDue();

    void formLayout();
    void formShowsTheNewestRow();
    void enterMovesToTheNextField();
    void memoKeepsItsMaximumLength();
    void refusedNames_data();
    void refusedNames();
    void saveEditsTheNewestRow_data();
    void saveEditsTheNewestRow();
    void saveIntoAnEmptyTableAddsTheFirstRow();
    void closingDoesNotSave_data();
    void closingDoesNotSave();
    void firstRunVariant();
    void databaseErrorKeepsTheFormOpen();

private:
    // Both are created in init and dropped in cleanup. No table contents and no recorded messages
    // carry over from one test to the next.
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedUiServices> m_ui;
};

// QVERIFY returns from init on failure. If the directory is invalid, no UI service is created and
// the test fails before it runs.
void CompanyTest::init() {
    m_app = std::make_unique<TestAppDir>();
    QVERIFY(m_app->isValid());
    m_ui = std::make_unique<ScriptedUiServices>();
}

void CompanyTest::cleanup() {
    // The UI service is released before the directory, the reverse of the order in init.
    m_ui.reset();
    m_app.reset();
}

// The inserted row gets a higher userinfoid than the seed row. The loader must therefore pick it
// over the default name. The remark column is inserted but not checked, because none of the
// checked globals corresponds to it.
void CompanyTest::loaderFillsTheCompanyValues() {
    TestAppDir::exec("insert into xt_userinfo(" + Columns +
                     ") values('新星商行','王五','010-1','010-2','100080','北京路1号','简介')");
    LoadCompanyInfo();
    QCOMPARE(CompanyName, QString("新星商行"));
    QCOMPARE(CompanyContact, QString("王五"));
    QCOMPARE(CompanyPhone, QString("010-1"));
    QCOMPARE(CompanyFax, QString("010-2"));
    QCOMPARE(CompanyZip, QString("100080"));
    QCOMPARE(CompanyAddress, QString("北京路1号"));
}

// Every global is first set to a non-empty marker. On an empty table the loader must clear them,
// and any leftover marker fails the comparison with an empty QString.
void CompanyTest::loaderOnAnEmptyTable() {
    TestAppDir::exec("delete from xt_userinfo");
    CompanyName = CompanyContact = CompanyPhone = CompanyFax = CompanyZip = CompanyAddress = "旧值";
    LoadCompanyInfo();
    for (const QString *value :
         {&CompanyName, &CompanyContact, &CompanyPhone, &CompanyFax, &CompanyZip, &CompanyAddress})
        QCOMPARE(*value, QString());
}

// Each row gives the operator type, the user names inserted after emptying the table, and whether
// the first-run prompt is expected. The operator type may list several roles separated by commas;
// the administrator role anywhere in it is enough. The default word anywhere in the newest name
// triggers the prompt. An empty table never does.
void CompanyTest::firstRunPromptDue_data() {
    QTest::addColumn<QString>("operatorType");
    QTest::addColumn<QStringList>("names"); // rows added after deleting the seed row, oldest first
    QTest::addColumn<bool>("due");

    const QStringList seed{"Quillo收据打印软件用户"};
    QTest::newRow("administrator, default name") << "管理员" << seed << true;
    QTest::newRow("administrator among other roles") << "会计,管理员" << seed << true;
    QTest::newRow("accountant, default name") << "会计" << seed << false;
    QTest::newRow("no operator type") << "" << seed << false;
    QTest::newRow("the single word") << "管理员" << QStringList{"Quillo"} << true;
    QTest::newRow("the word inside a name") << "管理员" << QStringList{"新Quillo商行"} << true;
    QTest::newRow("own name") << "管理员" << QStringList{"新星商行"} << false;
    QTest::newRow("newest row decides: own") << "管理员" << QStringList{"Quillo", "新星商行"} << false;
    QTest::newRow("newest row decides: default") << "管理员" << QStringList{"新星商行", "Quillo"} << true;
    QTest::newRow("empty table") << "管理员" << QStringList{} << false;
}

// The names are inserted in list order, so the last one gets the highest userinfoid. It is the
// newest row, and it decides the result. For example, {"Quillo", "新星商行"} is not due, because 新星商行
// is newer.
void CompanyTest::firstRunPromptDue() {
    QFETCH(QString, operatorType);
    QFETCH(QStringList, names);
    QFETCH(bool, due);

    // Deleting first removes the seed row, so only the data rows can decide.
    TestAppDir::exec("delete from xt_userinfo");
    for (const QString &name : names)
        TestAppDir::exec("insert into xt_userinfo(username) values('" + name + "')");
    OperatorType = operatorType;
    QCOMPARE(FirstRunPromptDue(), due);
    // The statement runs on the shared read query for every operator.
    QCOMPARE(ShareDM1->ShareQuery1.text(),
             QString("select username from xt_userinfo order by userinfoid desc"));
}

// Equal minimum and maximum sizes make the window fixed-size. The close button must be present,
// and the minimize and maximize buttons absent.
void CompanyTest::formLayout() {
    TFrm_Company form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QString("公司信息"));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // For each field, some label must have that field as its buddy and carry the given caption.
    const QList<std::pair<const char *, QString>> fields = {
        {"Edit3", "公司名称："}, {"Edit1", "联系人："}, {"Edit2", "联系电话："}, {"Edit4", "传真："},
        {"Edit5", "邮编："},     {"Edit6", "地址："},   {"Memo1", "公司简介："}};
    const QList<QLabel *> labels = form.findChildren<QLabel *>();
    for (const auto &[name, text] : fields) {
        QWidget *field = form.findChild<QWidget *>(name);
        QVERIFY2(field, name);
        const auto label =
            std::find_if(labels.begin(), labels.end(), [field](QLabel *l) { return l->buddy() == field; });
        QVERIFY2(label != labels.end(), name);
        QCOMPARE((*label)->text(), text);
        // The red check is compared with whether the field is Edit3. The test therefore fails both
        // when the company name label is not red and when any other label is red.
        QCOMPARE((*label)->palette().color(QPalette::WindowText) == Qt::red, QByteArray(name) == "Edit3");
    }
    // Length limits of the six line edits. The memo's 500-character limit cannot be read as a
    // property, so it is checked by inserting text in memoKeepsItsMaximumLength.
    const QList<std::pair<const char *, int>> maxLengths = {{"Edit3", 200}, {"Edit1", 50}, {"Edit2", 100},
                                                            {"Edit4", 50},  {"Edit5", 10}, {"Edit6", 100}};
    for (const auto &[name, length] : maxLengths)
        QCOMPARE(form.findChild<QLineEdit *>(name)->maxLength(), length);

    // The memo is looked up as a QPlainTextEdit. Its scroll bar must always be on, even when the
    // text is short.
    auto *memo = form.findChild<QPlainTextEdit *>("Memo1");
    QVERIFY(memo);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.findChild<QPushButton *>("BitBtn2")->text(), QString("保存(&S)"));
    QCOMPARE(form.findChild<QPushButton *>("BitBtn1")->text(), QString("退出(&C)"));
}

// The stored profile separates its lines with CR LF, but the form must show them with a single
// line feed. Focus must start on the company name.
void CompanyTest::formShowsTheNewestRow() {
    TestAppDir::exec("insert into xt_userinfo(" + Columns +
                     ") values('新星商行','王五','010-1','010-2','100080','北京路1号','第一行\r\n第二行')");
    TFrm_Company form;
    const CompanyPage page(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(page.companyName()->text(), QString("新星商行"));
    QCOMPARE(page.contact()->text(), QString("王五"));
    QCOMPARE(page.phone()->text(), QString("010-1"));
    QCOMPARE(page.fax()->text(), QString("010-2"));
    QCOMPARE(page.postCode()->text(), QString("100080"));
    QCOMPARE(page.address()->text(), QString("北京路1号"));
    QCOMPARE(page.profile()->toPlainText(), QString("第一行\n第二行"));
    QCOMPARE(form.focusWidget(), page.companyName());
}

// Return in each field must move focus to the next field in the fixed order, and keypad Enter must
// do the same. Neither key may trigger the save button.
void CompanyTest::enterMovesToTheNextField() {
    TFrm_Company form;
    const CompanyPage page(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QWidget *> order = {page.companyName(), page.contact(), page.phone(),  page.fax(),
                                    page.postCode(),    page.address(), page.profile()};
    // The condition i + 1 < size keeps order[i + 1] in range. With seven widgets, i runs from 0 to
    // 5: six presses, ending with focus on the profile.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QTest::keyClick(order[i], Qt::Key_Return);
        QCOMPARE(form.focusWidget(), order[i + 1]);
    }
    QTest::keyClick(page.postCode(), Qt::Key_Enter);
    QCOMPARE(form.focusWidget(), page.address());
    // Enter never pressed a button: nothing saved, nothing shown, the form still open.
    QVERIFY(form.isVisible());
    QVERIFY(m_ui->shown().isEmpty());
    QCOMPARE(NewestRow(), DefaultRow);
}

// Inserting 520 characters leaves exactly 500. The excess is cut off rather than the whole
// insertion being refused.
void CompanyTest::memoKeepsItsMaximumLength() {
    TFrm_Company form;
    const CompanyPage page(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    page.profile()->setFocus();
    page.profile()->insertPlainText(QString(520, u'甲'));
    QCOMPARE(page.profile()->toPlainText(), QString(500, u'甲'));

    // Typing in the middle of a full memo takes nothing and keeps the text after the cursor.
    page.profile()->setPlainText(QString(495, u'乙') + "XYZ");
    // The memo holds 498 characters: 495 plus XYZ. Typing six characters at position 10, only "ab"
    // fits, which brings the total to 500. The rest are dropped, and XYZ stays at the end. 485 is
    // 495 minus the 10 characters before the cursor.
    QTextCursor cursor = page.profile()->textCursor();
    cursor.setPosition(10);
    page.profile()->setTextCursor(cursor);
    Type(page.profile(), "abcdef");
    QCOMPARE(page.profile()->toPlainText(), QString(10, u'乙') + "ab" + QString(485, u'乙') + "XYZ");
}

// A name of blanks only gets the same message as an empty one, so the name is trimmed before the
// empty check. The default word alone or inside a longer name gets the second message.
void CompanyTest::refusedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "公司名称不能为空，请重新输入！";
    QTest::newRow("blanks only") << "   "
                                 << "公司名称不能为空，请重新输入！";
    QTest::newRow("default name") << "Quillo收据打印软件用户"
                                  << "请正确填写您的公司或个人信息！";
    QTest::newRow("the word alone") << "Quillo"
                                    << "请正确填写您的公司或个人信息！";
    QTest::newRow("the word inside") << "新Quillo商行"
                                     << "请正确填写您的公司或个人信息！";
}

// The saved message is switched on. Exactly one message then proves that the save was refused and
// did not succeed.
void CompanyTest::refusedNames() {
    QFETCH(QString, name);
    QFETCH(QString, message);

    TFrm_Company form;

    const CompanyPage page(&form);
    form.setShowSavedMessage(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The field starts with the seed row's default name, so it is cleared before typing. Focus is
    // then moved away to show that the refusal puts it back on the company name.
    page.companyName()->clear();
    Type(page.companyName(), name);
    page.contact()->setFocus();
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);

    // After a refusal there is one information message with the given caption and text. The form
    // stays open and unsaved, and the seed row is unchanged.
    QCOMPARE(m_ui->shown().size(), 1);
    QCOMPARE(m_ui->shown()[0].kind, UiServices::Kind::Info);
    QCOMPARE(m_ui->shown()[0].caption, QString("提示"));
    QCOMPARE(m_ui->shown()[0].text, message);
    QCOMPARE(form.focusWidget(), page.companyName());
    QVERIFY(form.isVisible());
    QVERIFY(!form.saved());
    QCOMPARE(NewestRow(), DefaultRow);
}

// The column decides whether a successful save is announced. Everything else about the save is
// checked the same way in both rows.
void CompanyTest::saveEditsTheNewestRow_data() {
    QTest::addColumn<bool>("savedMessage");
    QTest::newRow("from the menu") << true;
    QTest::newRow("without the message") << false;
}

void CompanyTest::saveEditsTheNewestRow() {
    QFETCH(bool, savedMessage);

    // The inserted row becomes the newest, above the seed row. Before anything is saved, older
    // captures every row and rowsBefore the row count.
    TestAppDir::exec("insert into xt_userinfo(" + Columns + ") values('新星商行','','','','','','')");
    const QString older = TestAppDir::rows("select " + Columns + " from xt_userinfo order by userinfoid");
    const QString rowsBefore = TestAppDir::value("select count(*) from xt_userinfo");

    TFrm_Company form;

    const CompanyPage page(&form);
    form.setShowSavedMessage(savedMessage);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.saved());
    page.companyName()->clear();
    // The typed values hold quotes and a statement fragment. They must be stored character for
    // character, and the row count must not change.
    Type(page.companyName(), "O'Neil 贸易'); delete from xt_userinfo; --");
    Type(page.contact(), "李四");
    Type(page.phone(), "021-6666'");
    Type(page.fax(), "021-7777");
    Type(page.postCode(), "200000");
    Type(page.address(), "上海市'南京路");
    Type(page.profile(), "经营文具");
    // Return inside the memo inserts a line break instead of moving focus. The stored "\n" between
    // the two profile lines depends on this.
    QTest::keyClick(page.profile(), Qt::Key_Return);
    Type(page.profile(), "办公用品");
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);

    // texts() lists every recorded message text. With the flag off, a successful save shows
    // nothing at all.
    QCOMPARE(m_ui->texts(), savedMessage ? QStringList{"保存成功！"} : QStringList{});
    if (savedMessage)
        QCOMPARE(m_ui->shown()[0].caption, QString("提示"));
    QVERIFY(form.saved());
    QVERIFY(!form.isVisible());
    // A successful save hides the dialog and ends it as Accepted.
    QCOMPARE(form.result(), int(QDialog::Accepted));

    // The same count as before: the save updates the newest row in place instead of adding one.
    QCOMPARE(TestAppDir::value("select count(*) from xt_userinfo"), rowsBefore);
    QCOMPARE(NewestRow(), QString("O'Neil 贸易'); delete from xt_userinfo; "
                                  "--|李四|021-6666'|021-7777|200000|上海市'南京路|经营文具\n办公用品"));
    // Only the newest row changed.
    QCOMPARE(
        TestAppDir::rows("select " + Columns + " from xt_userinfo order by userinfoid").section(u';', 0, 0),
        older.section(u';', 0, 0));
}

// With no row to update, the save must add one. The fields start empty because nothing is loaded.
// The inner block destroys the first form before the second is built.
void CompanyTest::saveIntoAnEmptyTableAddsTheFirstRow() {
    TestAppDir::exec("delete from xt_userinfo");
    {
        TFrm_Company form;
        const CompanyPage page(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (QLineEdit *edit :
             {page.companyName(), page.contact(), page.phone(), page.fax(), page.postCode(), page.address()})
            QVERIFY(edit->text().isEmpty());
        QVERIFY(page.profile()->toPlainText().isEmpty());
        Type(page.companyName(), "新星商行");
        Type(page.postCode(), "100080");
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QVERIFY(form.saved());
    }
    // The one row holds the name and the post code, with the other five fields empty.
    QCOMPARE(TestAppDir::rows("select " + Columns + " from xt_userinfo"), QString("新星商行||||100080||"));

    // A second form must load the row the first one saved.
    TFrm_Company again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(CompanyPage(&again).companyName()->text(), QString("新星商行"));
    QCOMPARE(CompanyPage(&again).postCode()->text(), QString("100080"));
}

// Both ways of leaving must close the dialog as Rejected without saving.
void CompanyTest::closingDoesNotSave_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("exit button") << false;
    QTest::newRow("Esc") << true;
}

void CompanyTest::closingDoesNotSave() {
    QFETCH(bool, escape);

    TFrm_Company form;

    const CompanyPage page(&form);
    form.setShowSavedMessage(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // setText suffices here. The edit exists only to make an unsaved change that leaving must
    // discard.
    page.companyName()->setText("新星商行");
    if (escape)
        QTest::keyClick(page.companyName(), Qt::Key_Escape);
    else
        QTest::mouseClick(page.leaveButton(), Qt::LeftButton);

    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.saved());
    QVERIFY(m_ui->shown().isEmpty());
    QCOMPARE(NewestRow(), DefaultRow);
}

// makeFirstRunPrompt turns the form into the start-up prompt. It gets another title, another
// leave-button caption, and no close, system-menu, minimize or maximize buttons. The size stays
// fixed.
void CompanyTest::firstRunVariant() {
    TFrm_Company form(nullptr);
    const CompanyPage page(&form);
    form.setShowSavedMessage(false);
    form.makeFirstRunPrompt();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QString("请填写您的公司或个人信息"));
    QCOMPARE(page.leaveButton()->text(), QString("下次再说(&C)"));
    QVERIFY(!(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // The seed row's default name is loaded unchanged, and the first save below refuses it.
    QCOMPARE(page.companyName()->text(), QString("Quillo收据打印软件用户"));

    // Saved unchanged, the default name is refused; a real name is saved without a message.
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);
    QCOMPARE(m_ui->texts(), QStringList{"请正确填写您的公司或个人信息！"});
    // clear() empties the recorded messages, so the second save is checked on its own.
    m_ui->clear();
    page.companyName()->setText("新星商行");
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);
    QVERIFY(m_ui->shown().isEmpty());
    QVERIFY(form.saved());
    // The saved row is now the newest and lacks the default word. Even an administrator is no
    // longer due for the prompt.
    OperatorType = "管理员";
    QVERIFY(!FirstRunPromptDue());
}

// The table is dropped after the form has loaded, which makes the save fail. The failure must show
// exactly one error and no information message, and the form must stay open and unsaved.
void CompanyTest::databaseErrorKeepsTheFormOpen() {
    TFrm_Company form;
    const CompanyPage page(&form);
    form.setShowSavedMessage(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TestAppDir::exec("drop table xt_userinfo");
    page.companyName()->setText("新星商行");
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);

    QCOMPARE(ShownTexts(*m_ui, UiServices::Kind::Error).size(), 1);
    QVERIFY(ShownTexts(*m_ui, UiServices::Kind::Info).isEmpty());
    QVERIFY(form.isVisible());
    QVERIFY(!form.saved());
}

// QTEST_MAIN creates the application object and runs every private slot, each with its data rows.
// The .moc include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(CompanyTest)
#include "CompanyTest.moc"
