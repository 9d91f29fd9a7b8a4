// The login dialog in its three modes, the password change, and what a login loads.
#include "ForcedFailure.h"
#include "GuiFixture.h"
#include "LoginPage.h"
#include "ScriptedUiServices.h"
#include "TestAppDir.h"

#include "app/OperatorLogin.h"
#include "app/Xt_userchangepwd.h"
#include "app/Xt_userlogin.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "ui/ClickLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>

// Qt Test runs init before and cleanup after each slot, so every case gets a fresh application
// directory, fresh scripted message boxes and at most one login dialog.
class LoginTest : public QObject {
    Q_OBJECT

private slots:
    // Builds a new test application directory and scripted UI services, then adds four staff rows
    // covering a set password, a null one, an empty one and a quote in the name.
    void init();
    // Releases in the reverse order of creation, so the dialog is gone before the services and
    // database it used.
    void cleanup();

    void freshStartFocusesTheName();
    void rememberedLoginFillsAndFocusesOk();
    void clearedBoxForgetsTheLogin();
    void loginChecks_data();
    void loginChecks();
    void okRunsTheUpgradeFirst();
    void enterWalksFromNameToPasswordToOk();
    void cancelInModeOne();
    void onlyTheButtonsLeave();
    void lockModeKeepsTheOperator();
    void lockCancelAsksBeforeEnding();
    void administratorRule_data();
    void administratorRule();

    void passwordChange_data();
    void passwordChange();
    void passwordReset();
    void refusedPasswordWritesSayWhy();
    void passwordBoxesShowStars_data();
    void passwordBoxesShowStars();

private:
    // Replaces any earlier dialog in m_dialog, so a test that calls it twice destroys the first
    // dialog.
    TForm_XT_UserLogin *showLogin(LoginMode mode);

    // Owns the test application directory for one test; the staff rows and the remembered-login
    // row live there.
    std::unique_ptr<TestAppDir> m_app;
    // Records each message box shown and supplies the scripted answer to questions.
    std::unique_ptr<ScriptedUiServices> m_ui;
    // The dialog from showLogin, kept so cleanup can destroy it first.
    std::unique_ptr<TForm_XT_UserLogin> m_dialog;
};

void LoginTest::init() {
    m_app = std::make_unique<TestAppDir>();
    m_ui = std::make_unique<ScriptedUiServices>();
    // 张三 has a password; 李四 has none stored (null); 王五 has an empty one.
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,type,loginpwd,idlemin,printpreview,defaultprint)"
        "values(2,'002','张三','会计','123',5,0,-1)");
    // No loginpwd column is given, so this row stores a null password, unlike the empty string of
    // the next row.
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,type,idlemin)values(3,'003','李四','主管',0)");
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,type,loginpwd)values(4,'004','王五','收款人','')");
    // The doubled quote is SQL escaping: the stored name holds a single apostrophe.
    TestAppDir::exec(
        "insert into aa_staff(staffid,tablecode,name,type,loginpwd)values(5,'005','O''Brien','会计','x')");
}

void LoginTest::cleanup() {
    m_dialog.reset();
    m_ui.reset();
    m_app.reset();
}

// The mode is assigned before show(), because the checks that follow expect that mode's title,
// operator list and focus straight after showing.
TForm_XT_UserLogin *LoginTest::showLogin(LoginMode mode) {
    m_dialog = std::make_unique<TForm_XT_UserLogin>();
    m_dialog->LoginMode = mode;
    m_dialog->show();
    return m_dialog.get();
}

void LoginTest::freshStartFocusesTheName() {
    TForm_XT_UserLogin *d = showLogin(LoginMode::StartUp);
    const LoginPage login(d);
    QCOMPARE(d->windowTitle(), QString("系统登陆"));
    // Six entries: a blank first one, then five names, four of them the rows added in init.
    QCOMPARE(login.operatorNames().size(), 6);
    QCOMPARE(login.operatorNames().value(0), QString());
    QVERIFY(login.operatorName().isEmpty());
    QVERIFY(!login.remembers());
    QCOMPARE(login.focusedField(), QString("BoxOp"));
}

void LoginTest::rememberedLoginFillsAndFocusesOk() {
    TestAppDir::exec("update xt_userloginpwd set name='张三',pwd='123'");
    TForm_XT_UserLogin *d = showLogin(LoginMode::StartUp);
    const LoginPage login(d);
    QCOMPARE(login.operatorName(), QString("张三"));
    QCOMPARE(login.password(), QString("123"));
    QVERIFY(login.remembers());
    // With a remembered login the focus starts on the OK button, not on the name combo.
    QCOMPARE(login.focusedField(), QString("BitBtn1"));
    // Enter on the focused OK button logs in at once.
    QTest::keyClick(login.okButton(), Qt::Key_Return);
    QVERIFY(LoginOk);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(OperatorName, QString("张三"));
    QCOMPARE(OperatorType, QString("会计"));
    // The globals come from the staff row inserted in init: idlemin 5 gives 5 minutes,
    // printpreview 0 gives false, and defaultprint -1 is nonzero and gives true.
    QCOMPARE(IdleMinutes, 5);
    QVERIFY(!PrintPreview);
    QVERIFY(DefaultPrint);
    // The box stays ticked, so the remembered row is written back unchanged.
    QCOMPARE(TestAppDir::rows("select name,pwd from xt_userloginpwd"), QString("张三|123"));
    QVERIFY(m_ui->shown().isEmpty());
}

void LoginTest::clearedBoxForgetsTheLogin() {
    TestAppDir::exec("update xt_userloginpwd set name='张三',pwd='123'");
    TForm_XT_UserLogin *d = showLogin(LoginMode::StartUp);
    const LoginPage login(d);
    // The label toggles the box as a click on the box would.
    login.clickRememberLabel();
    QVERIFY(!login.remembers());
    login.ok();
    QVERIFY(LoginOk);
    // Both columns are emptied; rows() joins the two empty values with "|".
    QCOMPARE(TestAppDir::rows("select name,pwd from xt_userloginpwd"), QString("|"));
}

// A row with an empty message expects a login; any other text expects exactly that message box.
void LoginTest::loginChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: logged in
    QTest::newRow("empty name") << ""
                                << "123"
                                << "姓名不能为空，请重新选择！";
    QTest::newRow("wrong password") << "张三"
                                    << "124"
                                    << "姓名或密码有误，请重新输入！";
    QTest::newRow("unknown name") << "赵六"
                                  << ""
                                  << "姓名或密码有误，请重新输入！";
    QTest::newRow("right password") << "张三"
                                    << "123"
                                    << "";
    // A null stored password accepts any input, but an empty stored one (rows below) accepts only
    // an empty input.
    QTest::newRow("no stored password: any one") << "李四"
                                                 << "whatever"
                                                 << "";
    QTest::newRow("no stored password: empty one") << "李四"
                                                   << ""
                                                   << "";
    QTest::newRow("empty stored password: empty one") << "王五"
                                                      << ""
                                                      << "";
    QTest::newRow("empty stored password: another") << "王五"
                                                    << "1"
                                                    << "姓名或密码有误，请重新输入！";
    QTest::newRow("quote in the name") << "O'Brien"
                                       << "x"
                                       << "";
    // Quotes in either field count as plain characters: the quoted name logs in, and this password
    // matches no stored one and is refused.
    QTest::newRow("quote in the password") << "张三"
                                           << "' or '1'='1"
                                           << "姓名或密码有误，请重新输入！";
}

// On success no box appears and the dialog hides; on failure one box captioned "提示" appears, the
// dialog stays open and focus returns to the name combo.
void LoginTest::loginChecks() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    TForm_XT_UserLogin *d = showLogin(LoginMode::StartUp);
    const LoginPage login(d);
    login.setOperatorName(name);
    login.setPassword(password);
    login.ok();
    if (message.isEmpty()) {
        QVERIFY(m_ui->shown().isEmpty());
        QVERIFY(LoginOk);
        QCOMPARE(OperatorName, name);
        QVERIFY(!d->isVisible());
    } else {
        QCOMPARE(m_ui->texts(), QStringList{message});
        QCOMPARE(m_ui->shown()[0].caption, QString("提示"));
        QVERIFY(!LoginOk);
        QVERIFY(d->isVisible());
        QCOMPARE(login.focusedField(), QString("BoxOp"));
    }
}

void LoginTest::okRunsTheUpgradeFirst() {
    // Before any login the g_config table does not exist yet, so querying it throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, TestAppDir::rows("select count(*) from g_config"));
    TForm_XT_UserLogin *d = showLogin(LoginMode::StartUp);
    const LoginPage login(d);
    login.ok(); // an empty name: refused, but only after the upgrade
    QCOMPARE(m_ui->texts(), QStringList{"姓名不能为空，请重新选择！"});
    // After OK the upgrade has created g_config with 9 rows, even though the login itself was
    // refused.
    QCOMPARE(TestAppDir::value("select count(*) from g_config"), QString("9"));
}

void LoginTest::enterWalksFromNameToPasswordToOk() {
    TForm_XT_UserLogin *d = showLogin(LoginMode::StartUp);
    const LoginPage login(d);
    // The window is activated so that focus moves made by the key clicks are the application's
    // focus, which focusedField reads.
    d->activateWindow();
    QWidget *nameEdit = login.operatorField();
    GuiFixture::type(nameEdit, "张三");
    QTest::keyClick(nameEdit, Qt::Key_Return);
    // Enter in the name field moves focus to the password box instead of logging in.
    QCOMPARE(login.focusedField(), QString("MaskEdit1"));
    QTest::keyClicks(login.passwordField(), "123");
    QTest::keyClick(login.passwordField(), Qt::Key_Return);
    QVERIFY(LoginOk);
    QCOMPARE(OperatorName, QString("张三"));
}

void LoginTest::cancelInModeOne() {
    // Set beforehand so the check proves that cancel clears it.
    LoginOk = true;
    TForm_XT_UserLogin *d = showLogin(LoginMode::StartUp);
    const LoginPage login(d);
    login.cancel();
    QVERIFY(!LoginOk);
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QVERIFY(!d->isVisible());
}

void LoginTest::onlyTheButtonsLeave() {
    TForm_XT_UserLogin *d = showLogin(LoginMode::StartUp);
    // Escape on the name combo must not leave the dialog.
    QTest::keyClick(GuiFixture::find(d, "BoxOp"), Qt::Key_Escape);
    QVERIFY(d->isVisible());
    // close() returns false because the close is refused; only OK and Cancel end the dialog.
    QVERIFY(!d->close());
    QVERIFY(d->isVisible());
}

void LoginTest::lockModeKeepsTheOperator() {
    // Logging in here makes this staff member the current operator, which the lock dialog must
    // show.
    QCOMPARE(CheckLogin("张三", "123"), LoginCheck::Ok);
    // A different remembered login, so the test can tell that lock mode neither shows nor rewrites
    // it.
    TestAppDir::exec("update xt_userloginpwd set name='李四',pwd=''");
    TForm_XT_UserLogin *d = showLogin(LoginMode::LeaveLock);
    const LoginPage login(d);
    QCOMPARE(d->windowTitle(), QString("离开锁定"));
    // Only the current operator is offered, and the combo cannot change it.
    QCOMPARE(login.operatorNames().size(), 1);
    QCOMPARE(login.operatorName(), QString("张三"));
    QVERIFY(!login.operatorChangeable());
    QVERIFY(login.rememberHidden());
    QVERIFY(login.rememberLabelHidden());
    QCOMPARE(login.focusedField(), QString("MaskEdit1"));

    login.setPassword("999");
    login.ok();
    QCOMPARE(m_ui->texts(), QStringList{"姓名或密码有误，请重新输入！"});
    QVERIFY(d->isVisible());
    // After a wrong password in lock mode focus returns to the password box, not to the name as in
    // start-up mode.
    QCOMPARE(login.focusedField(), QString("MaskEdit1"));

    login.setPassword("123");
    login.ok();
    QVERIFY(LoginOk);
    QVERIFY(!d->isVisible());
    // The lock never touches the remembered login.
    QCOMPARE(TestAppDir::rows("select name,pwd from xt_userloginpwd"), QString("李四|"));
}

void LoginTest::lockCancelAsksBeforeEnding() {
    QCOMPARE(CheckLogin("张三", "123"), LoginCheck::Ok);
    TForm_XT_UserLogin *d = showLogin(LoginMode::LeaveLock);
    const LoginPage login(d);
    m_ui->answer(UiServices::Answer::No);
    login.cancel();
    QVERIFY(d->isVisible());
    // A No answer keeps the dialog open and terminatedWith stays -1; a Yes answer below records 0.
    QCOMPARE(m_ui->terminatedWith(), -1);
    QCOMPARE(m_ui->shown().last().text, QString("是否确定退出？"));
    QCOMPARE(m_ui->shown().last().caption, QString("询问"));

    m_ui->answer(UiServices::Answer::Yes);
    login.cancel();
    QCOMPARE(m_ui->terminatedWith(), 0);
}

void LoginTest::administratorRule_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("administrator") << "管理员" << true;
    QTest::newRow("among other roles") << "会计,管理员,主管" << true;
    QTest::newRow("supervisor") << "主管" << false;
    QTest::newRow("empty") << "" << false;
}

// IsAdministrator reads the global OperatorType, so the test sets it directly; the role counts
// when it is one of several comma-separated roles.
void LoginTest::administratorRule() {
    QFETCH(QString, type);
    QFETCH(bool, administrator);
    OperatorType = type;
    QCOMPARE(IsAdministrator(), administrator);
}

void LoginTest::passwordChange_data() {
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    // The expected loginpwd of both rows with this name, in staffid order, joined by "|" here and
    // turned into ";" before comparing.
    QTest::addColumn<QString>("stored"); // both rows named 张三 afterwards
    const QString fifty(50, 'a');
    QTest::newRow("mismatch") << "123"
                              << "abc"
                              << "abd"
                              << "两次新密码不一致，请重新输入！"
                              << "123|123";
    // Fifty characters are accepted (row below) and fifty-one refused, with old and repeated
    // passwords right.
    QTest::newRow("51 characters") << "123" << fifty + "b" << fifty + "b"
                                   << "新密码内容太长，请重新输入！"
                                   << "123|123";
    QTest::newRow("wrong old") << "000"
                               << "abc"
                               << "abc"
                               << "旧密码错误！"
                               << "123|123";
    QTest::newRow("50 characters") << "123" << fifty << fifty << "修改密码成功！" << fifty + "|" + fifty;
    QTest::newRow("quote") << "123"
                           << "a'b"
                           << "a'b"
                           << "修改密码成功！"
                           << "a'b|a'b";
}

void LoginTest::passwordChange() {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    // A second row with the same name: a successful change must update both rows, since the
    // expected column always lists two values.
    TestAppDir::exec("insert into aa_staff(staffid,name,type,loginpwd)values(6,'张三','主管','123')");
    // Makes this operator current; the form shows that name read-only.
    QCOMPARE(CheckLogin("张三", "123"), LoginCheck::Ok);
    TForm_XT_UserChangePWD form;
    const PasswordChangePage change(&form);
    form.show();
    QCOMPARE(change.operatorName(), QString("张三"));
    QVERIFY(change.operatorNameReadOnly());
    change.setOldPassword(oldPassword);
    change.setNewPassword(newPassword);
    change.setRepeated(repeated);
    change.ok();
    QCOMPARE(m_ui->texts(), QStringList{message});
    QCOMPARE(TestAppDir::rows("select loginpwd from aa_staff where name='张三' order by staffid"),
             stored.replace('|', ';'));
    // The form closes only on success; every refusal leaves it open for another try.
    QCOMPARE(form.isVisible(), message != "修改密码成功！");
}

void LoginTest::passwordReset() {
    QCOMPARE(CheckLogin("张三", "123"), LoginCheck::Ok);
    TForm_XT_UserChangePWD form;
    const PasswordChangePage change(&form);
    form.show();
    m_ui->answer(UiServices::Answer::No);
    change.reset();
    // A No answer to the confirmation leaves the stored password as it was.
    QCOMPARE(TestAppDir::value("select loginpwd from aa_staff where staffid=2"), QString("123"));
    m_ui->answer(UiServices::Answer::Yes);
    change.reset();
    // The confirmation text appears twice, once per reset attempt, then the success message.
    QCOMPARE(m_ui->texts(),
             QStringList({"是否确定重置登陆密码为空？", "是否确定重置登陆密码为空？", "重置密码成功！"}));
    QCOMPARE(TestAppDir::value("select loginpwd from aa_staff where staffid=2"), QString());
    // Unlike a password change, a reset leaves the form open.
    QVERIFY(form.isVisible());
}

// A password the database refuses to store: the message says why on its second line.
void LoginTest::refusedPasswordWritesSayWhy() {
    QCOMPARE(CheckLogin("张三", "123"), LoginCheck::Ok);
    // Updates of aa_staff through the shared connection now fail with the given reason, so both
    // the change (BitBtn1) and the reset (SpeedButton1) hit a failed write.
    ForcedFailure::refuse(ShareDM1->ShareConn, "refuse", "aa_staff", "update", QString(), "row is locked");
    TForm_XT_UserChangePWD form;
    form.show();
    GuiFixture::find<QLineEdit>(&form, "MaskEdit1")->setText("123");
    GuiFixture::find<QLineEdit>(&form, "MaskEdit2")->setText("abc");
    GuiFixture::find<QLineEdit>(&form, "MaskEdit3")->setText("abc");
    GuiFixture::find<QPushButton>(&form, "BitBtn1")->click();
    // Answered before the reset click, so the confirmation passes and the failing write is
    // reached.
    m_ui->answer(UiServices::Answer::Yes);
    GuiFixture::find<QToolButton>(&form, "SpeedButton1")->click();
    const QStringList texts = m_ui->texts();
    // Three texts: the change failure, the reset question, the reset failure.
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts.at(0).startsWith("修改密码失败！\r\n原因：") && texts.at(0).contains("row is locked"),
             qPrintable(texts.at(0)));
    QVERIFY2(texts.at(2).startsWith("重置密码失败！\r\n原因：") && texts.at(2).contains("row is locked"),
             qPrintable(texts.at(2)));
    // Neither failed write changed the stored password.
    QCOMPARE(TestAppDir::value("select loginpwd from aa_staff where staffid=2"), QString("123"));
    QVERIFY(form.isVisible());
}

// One login password box and the three boxes of the change form.
void LoginTest::passwordBoxesShowStars_data() {
    QTest::addColumn<bool>("login");
    QTest::addColumn<QString>("box");
    QTest::newRow("login") << true << "MaskEdit1";
    QTest::newRow("old password") << false << "MaskEdit1";
    QTest::newRow("new password") << false << "MaskEdit2";
    QTest::newRow("repeated") << false << "MaskEdit3";
}

void LoginTest::passwordBoxesShowStars() {
    QFETCH(bool, login);
    QFETCH(QString, box);
    TForm_XT_UserChangePWD change;
    // The change form is built in every row but only shown when login is false; the login dialog
    // is owned by m_dialog.
    QDialog *dialog = login ? static_cast<QDialog *>(showLogin(LoginMode::StartUp)) : &change;
    dialog->show();
    auto *edit = GuiFixture::find<QLineEdit>(dialog, box);
    QVERIFY(edit);
    edit->setFocus();
    // "a1 中" is four characters, a blank and a CJK one included, so four stars are expected.
    GuiFixture::type(edit, "a1 中");
    QCOMPARE(edit->text(), QString("a1 中"));
    // What the operator sees: one "*" for every character.
    QCOMPARE(edit->displayText(), QString("****"));
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The style's password character must be '*' as well, not just the displayed text.
    QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, edit), int('*'));
}

QTEST_MAIN(LoginTest)
#include "LoginTest.moc"
