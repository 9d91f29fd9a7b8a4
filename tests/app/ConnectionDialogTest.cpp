// Choosing the receipt book: the login dialog's "数据库连接…", the dialog's findings, the
// switch to a server and back, the choice file that never holds a password, copying the file
// to a server from the dialog, and the status bar that names the open book.
#include "GuiFixture.h"
#include "HiddenTestServer.h"
#include "LoginPage.h"
#include "MainPage.h"
#include "ScriptedUiServices.h"
#include "TestAppDir.h"
#include "TestServer.h"

#include "app/BookChoice.h"
#include "app/ConnectionDialog.h"
#include "app/Main.h"
#include "app/Xt_userlogin.h"
#include "data/BookReconnect.h"
#include "data/DatabaseFile.h"
#include "data/DbConnection.h"
#include "data/DbQuery.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "ui/ClickLabel.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The fixture on a book in a file, also while the tests run against a server: copying
// starts from the file, and the server side is a TestServer of each test's own.
std::unique_ptr<GuiFixture> fileFixture() {
    // The HiddenTestServer lives only until this function returns, so it covers only the fixture's
    // construction. A test can still create a TestServer of its own afterwards.
    const HiddenTestServer onFile;
    return std::make_unique<GuiFixture>();
}

// A database on the test server holding the program's tables and an operator 张三.
void makeServerBook(const TestServer &server) {
    // CreateServerDatabase lays out the program's tables over the open connection. The staff row
    // adds 张三, with an empty password, as an operator the file's book does not have. The login
    // tests tell the two books apart by this name.
    DbConnection connection;
    connection.setConnectionString(server.connString());
    connection.open();
    CreateServerDatabase(connection);
    connection.execute(QStringLiteral(
        "insert into "
        "aa_staff(staffid,tablecode,name,namecode,type,loginpwd,idlemin,printpreview,defaultprint) "
        "values(2,'002','张三','ZS','操作员','',0,0,0)"));
}

// ServerChoiceOf splits a connection string into host, port, database, user and password. The
// server choice is checked first because the server fields are disabled while the file choice is
// on.
void fillServerFields(TForm_Connection *dialog, const QString &connString) {
    const ServerChoice choice = ServerChoiceOf(connString);
    GuiFixture::find<QRadioButton>(dialog, QStringLiteral("ServerChoice"))->setChecked(true);
    GuiFixture::find<QLineEdit>(dialog, QStringLiteral("HostEdit"))->setText(choice.host);
    GuiFixture::find<QLineEdit>(dialog, QStringLiteral("PortEdit"))->setText(choice.port);
    GuiFixture::find<QLineEdit>(dialog, QStringLiteral("DatabaseEdit"))->setText(choice.database);
    GuiFixture::find<QLineEdit>(dialog, QStringLiteral("UserEdit"))->setText(choice.user);
    GuiFixture::find<QLineEdit>(dialog, QStringLiteral("PasswordEdit"))->setText(choice.password);
}

// On a missing button, QVERIFY2 records the failure and returns from this helper before the click.
// The calling test then goes on.
void click(QWidget *root, const QString &button) {
    auto *widget = GuiFixture::find<QPushButton>(root, button);
    QVERIFY2(widget, qPrintable(button));
    widget->click();
}

// Returns an empty string when the file cannot be opened. The callers can then search the text
// without checking that the file exists.
QString readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Every test starts from a new fixture on the book in a file.
class ConnectionDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loginLinkOpensTheDialogOnTheFile();
    void testConnectionSaysWhatItFound_data();
    void testConnectionSaysWhatItFound();
    void okOnAFailingChoiceKeepsTheOpenBook();
    void okSwitchesToTheServerAndBackWithoutWritingThePassword();
    void switchUnderTheMainWindowClosesItsWindowsAndTakesALogin();
    void copyButtonOnlyForAdministratorsAfterLogin_data();
    void copyButtonOnlyForAdministratorsAfterLogin();
    void copyToServerFromTheDialog();
    void startUpReadsTheChoice_data();
    void startUpReadsTheChoice();
    void statusBarNamesTheBook();
    void startUpOffersTheDialogWhenTheServerIsGone_data();
    void startUpOffersTheDialogWhenTheServerIsGone();

private:
    std::unique_ptr<GuiFixture> m_fx;
};

void ConnectionDialogTest::init() {
    m_fx = fileFixture();
}

void ConnectionDialogTest::cleanup() {
    m_fx.reset();
}

// onNextModal installs a handler that runs inside the modal dialog the link opens.
// expectModalHandled afterwards checks that such a dialog did come. The dialog must open on the
// file choice, with the server fields disabled and port 5432 filled in. BitBtn2Click ends the
// login dialog afterwards.
void ConnectionDialogTest::loginLinkOpensTheDialogOnTheFile() {
    TForm_XT_UserLogin login;
    login.LoginMode = LoginMode::StartUp;
    login.show();
    auto *link = GuiFixture::find<ClickLabel>(&login, QStringLiteral("ConnectionLink"));
    QVERIFY(link);
    QVERIFY(link->isVisible());
    QVERIFY(link->text().contains(QStringLiteral("数据库连接…")));
    bool seen = false;
    m_fx->onNextModal([&](QDialog *dialog) {
        seen = true;
        QCOMPARE(dialog->windowTitle(), QString("数据库连接"));
        QVERIFY(GuiFixture::find<QRadioButton>(dialog, QStringLiteral("FileChoice"))->isChecked());
        QVERIFY(!GuiFixture::find<QLineEdit>(dialog, QStringLiteral("HostEdit"))->isEnabled());
        QCOMPARE(GuiFixture::find<QLineEdit>(dialog, QStringLiteral("PortEdit"))->text(), QString("5432"));
        click(dialog, QStringLiteral("CancelButton"));
    });
    QTest::mouseClick(link, Qt::LeftButton);
    m_fx->expectModalHandled();
    QVERIFY(seen);
    login.BitBtn2Click();
}

// Each row pairs a server set-up with the part of the test-button message that tells that case
// apart. The message is matched with contains.
void ConnectionDialogTest::testConnectionSaysWhatItFound_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("finding");
    QTest::newRow("unreachable host") << "closed port"
                                      << "无法连接数据库服务器 127.0.0.1：服务器没有响应";
    QTest::newRow("wrong password") << "wrong password"
                                    << "用户名或密码不正确。";
    QTest::newRow("another program's database") << "foreign"
                                                << "不是本系统的数据库（没有数据表";
    QTest::newRow("empty database") << "empty"
                                    << "是空的：请先用“复制到服务器”把账本复制过去。";
    QTest::newRow("a book of the program") << "book"
                                           << "连接成功：服务器 ";
}

// Only the closed-port row runs without a test server. The other rows skip when no server is
// configured, and each of them gets its own database.
void ConnectionDialogTest::testConnectionSaysWhatItFound() {
    QFETCH(QString, setUp);
    QFETCH(QString, finding);
    std::unique_ptr<TestServer> server;
    QString target;
    if (setUp == u"closed port") {
        target =
            QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=book;User ID=x");
    } else {
        if (!TestServer::isAvailable())
            QSKIP("needs a test server: QUILLO_TEST_SERVER names none");
        server = std::make_unique<TestServer>();
        target = server->connString();
        if (setUp == u"wrong password") {
            // Without a password libpq would read the password file; this one is given.
            target =
                TestServer::withValue(target, QStringLiteral("User ID"), QStringLiteral("quillo_nobody"));
            target = TestServer::withValue(target, QStringLiteral("Password"), QStringLiteral("wrong"));
        } else if (setUp == u"foreign") {
            // A table the program does not use makes the database non-empty without making it a
            // book. The finding must say that it is not this program's database.
            DbConnection c;
            c.setConnectionString(target);
            c.open();
            c.executeNative(QStringLiteral("create table invoices (id integer)"));
        } else if (setUp == u"book") {
            // A full book with no bills, so the success message must report 0 bills.
            makeServerBook(*server);
        }
    }
    TForm_Connection dialog;
    fillServerFields(&dialog, target);
    click(&dialog, QStringLiteral("TestButton"));
    // lastText is the most recent message shown. For the book, the whole text is compared as well,
    // using BookCaption for the server's name.
    QVERIFY2(m_fx->ui.lastText().contains(finding), qPrintable(m_fx->ui.lastText()));
    if (setUp == u"book")
        QCOMPARE(m_fx->ui.lastText(),
                 QStringLiteral("连接成功：%1，共有 0 张单据。").arg(BookCaption(target)));
    // Testing changes nothing: the file stays open, nothing is written.
    QVERIFY(!ShareDM1->ShareConn.isServer());
    QVERIFY(!QFile::exists(BookChoicePath(AppDir)));
}

void ConnectionDialogTest::okOnAFailingChoiceKeepsTheOpenBook() {
    // Captured before the dialog opens, so the check below shows that OK on a failing choice
    // changed nothing.
    const QString before = ConnString;
    TForm_Connection dialog;
    dialog.show();
    fillServerFields(&dialog,
                     QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=book"));
    click(&dialog, QStringLiteral("OkButton"));
    QVERIFY(m_fx->ui.lastText().startsWith(QStringLiteral("无法使用所选的数据库，仍使用原来的数据库。\n"
                                                          "无法连接数据库服务器 127.0.0.1：服务器没有响应")));
    // After the failure, the open file connection, the missing choice file and the file's single
    // staff row must all be as before.
    QVERIFY(dialog.isVisible()); // still open for another choice
    QCOMPARE(ConnString, before);
    QVERIFY(ShareDM1->ShareConn.isOpen());
    QVERIFY(!ShareDM1->ShareConn.isServer());
    QVERIFY(!QFile::exists(BookChoicePath(AppDir)));
    QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from aa_staff")), QString("1"));
}

void ConnectionDialogTest::okSwitchesToTheServerAndBackWithoutWritingThePassword() {
    if (!TestServer::isAvailable())
        QSKIP("needs a test server: QUILLO_TEST_SERVER names none");
    TestServer server;
    makeServerBook(server);
    // The password typed in the dialog goes to libpq for this run and is written nowhere.
    const QString serverPassword = DbConnection::parseConnectionString(server.connString()).password;

    TForm_XT_UserLogin login;
    login.LoginMode = LoginMode::StartUp;
    login.show();
    // Before the switch, the operator list comes from the file and lacks the server's operator.
    QVERIFY(!LoginPage(&login).operatorNames().contains(QStringLiteral("张三")));
    m_fx->onNextModal([&](QDialog *dialog) {
        auto *connection = qobject_cast<TForm_Connection *>(dialog);
        fillServerFields(connection, server.connString());
        click(dialog, QStringLiteral("OkButton"));
    });
    QTest::mouseClick(GuiFixture::find<ClickLabel>(&login, QStringLiteral("ConnectionLink")), Qt::LeftButton);
    m_fx->expectModalHandled();

    QVERIFY2(ShareDM1->ShareConn.isServer(), qPrintable(m_fx->ui.texts().join(u'\n')));
    // ServerConnString builds the live connection string from the parsed choice. Called with
    // false, it builds the saved form without the password, and ChosenConnString must read back
    // exactly that.
    QCOMPARE(ConnString, ServerConnString(ServerChoiceOf(server.connString())));
    QVERIFY(LoginPage(&login).operatorNames().contains(
        QStringLiteral("张三"))); // the operator list is the server's
    const QString ini = readAll(BookChoicePath(AppDir));
    QVERIFY(ini.contains(QStringLiteral("Provider=PostgreSQL")));
    QVERIFY(ini.contains(server.databaseName()));
    // The saved choice must hold neither the password key nor its value.
    QVERIFY(!ini.contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    if (!serverPassword.isEmpty())
        QVERIFY(!ini.contains(serverPassword));
    QCOMPARE(ChosenConnString(AppDir), ServerConnString(ServerChoiceOf(server.connString()), false));

    // Back to the file: the choice file goes, the file's operators come back.
    m_fx->onNextModal([&](QDialog *dialog) {
        // The dialog reopens on the current choice, which is now the server.
        QVERIFY(GuiFixture::find<QRadioButton>(dialog, QStringLiteral("ServerChoice"))->isChecked());
        GuiFixture::find<QRadioButton>(dialog, QStringLiteral("FileChoice"))->setChecked(true);
        click(dialog, QStringLiteral("OkButton"));
    });
    QTest::mouseClick(GuiFixture::find<ClickLabel>(&login, QStringLiteral("ConnectionLink")), Qt::LeftButton);
    m_fx->expectModalHandled();
    QVERIFY(!ShareDM1->ShareConn.isServer());
    // BuildConnString(AppDir) is the file book's connection string. Switching back removes the
    // choice file, so the next start opens the file.
    QCOMPARE(ConnString, BuildConnString(AppDir));
    QVERIFY(!QFile::exists(BookChoicePath(AppDir)));
    QVERIFY(!LoginPage(&login).operatorNames().contains(QStringLiteral("张三")));
    login.BitBtn2Click();
}

// Running the goods catalogue leaves two child windows. Switching the book from the login opened
// by 更换操作员 must close them all. Cancelling afterwards asks whether to quit; the answer No keeps
// the login open so 张三 can log in to the server's book.
void ConnectionDialogTest::switchUnderTheMainWindowClosesItsWindowsAndTakesALogin() {
    if (!TestServer::isAvailable())
        QSKIP("needs a test server: QUILLO_TEST_SERVER names none");
    TestServer server;
    makeServerBook(server);
    TForm_Main *main = m_fx->mainWindow();
    MainPage(main).run(Command::GoodsCatalogue);
    QCOMPARE(main->childWindows().size(), 2);

    // 更换操作员 → 数据库连接… → the server's book.
    m_fx->onNextModal([&](QDialog *dialog) {
        auto *login = qobject_cast<TForm_XT_UserLogin *>(dialog);
        QVERIFY(login);
        // The connection dialog is modal inside the modal login. Its handler is therefore
        // installed from within the login handler, before the link is clicked, and checked right
        // after the click.
        m_fx->onNextModal([&](QDialog *connection) {
            fillServerFields(qobject_cast<TForm_Connection *>(connection), server.connString());
            click(connection, QStringLiteral("OkButton"));
        });
        QTest::mouseClick(GuiFixture::find<ClickLabel>(login, QStringLiteral("ConnectionLink")),
                          Qt::LeftButton);
        m_fx->expectModalHandled();
        QVERIFY2(ShareDM1->ShareConn.isServer(), qPrintable(m_fx->ui.texts().join(u'\n')));
        QVERIFY(main->childWindows().isEmpty());
        QVERIFY(LoginPage(login).operatorNames().contains(QStringLiteral("张三")));
        // The operator logged in belongs to the other book: cancelling means leaving the program.
        m_fx->answerNext(UiServices::Answer::No);
        login->BitBtn2Click();
        QCOMPARE(m_fx->ui.lastText(), QStringLiteral("是否确定退出？"));
        QVERIFY(login->isVisible());
        LoginPage(login).setOperatorName(QStringLiteral("张三"));
        LoginPage(login).setPassword(QString());
        login->BitBtn1Click();
    });
    MainPage(main).run(Command::ChangeOperator);
    m_fx->expectModalHandled();

    // After the login, the operator is 张三, and the status bar names a server book.
    QCOMPARE(OperatorName, QStringLiteral("张三"));
    QVERIFY(MainPage(main).statusText(TForm_Main::BookPanel).contains(QStringLiteral("服务器")));
    // The main window works on the new book: its entry window again, reading the server.
    QCOMPARE(main->childWindows().size(), 1);
    QCOMPARE(main->childWindows().constFirst(), main->activeChild());
    QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from aa_staff where name='张三'")),
             QString("1"));
    // Back on the file before the server's database goes.
    ConnString = BuildConnString(AppDir);
    // ReconnectDatabase opens whatever ConnString names, so the string is set first.
    ReconnectDatabase();
}

// Rows: no login yet, an ordinary operator, and the administrator. Only the administrator may see
// the copy button.
void ConnectionDialogTest::copyButtonOnlyForAdministratorsAfterLogin_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<bool>("visible");
    QTest::newRow("before the login") << QString() << false;
    QTest::newRow("an operator") << "李四" << false;
    QTest::newRow("the administrator") << "管理员" << true;
}

void ConnectionDialogTest::copyButtonOnlyForAdministratorsAfterLogin() {
    QFETCH(QString, operatorName);
    QFETCH(bool, visible);
    // 李四 is added so that the ordinary-operator row has a name to log in with.
    TestAppDir::exec(QStringLiteral(
        "insert into "
        "aa_staff(staffid,tablecode,name,namecode,type,loginpwd,idlemin,printpreview,defaultprint) "
        "values(3,'003','李四','LS','操作员','',0,0,0)"));
    // LoginOk set to false stands for the state before any login. Otherwise the fixture logs in
    // under the given name.
    if (operatorName.isEmpty())
        LoginOk = false;
    else
        m_fx->login(operatorName);
    TForm_Connection dialog;
    // isHidden is used rather than isVisible because the dialog is never shown. isVisible would be
    // false in every row.
    QCOMPARE(!GuiFixture::find<QPushButton>(&dialog, QStringLiteral("CopyButton"))->isHidden(), visible);
}

// Two bills in the file are copied after a Yes to the confirmation. The message must give the
// count and say the copy checked out. The file stays open, and the server holds both bill codes in
// saleid order.
void ConnectionDialogTest::copyToServerFromTheDialog() {
    if (!TestServer::isAvailable())
        QSKIP("needs a test server: QUILLO_TEST_SERVER names none");
    TestAppDir::exec(QStringLiteral("insert into ss_sale(saleid,billdate,billcode,totalamt) "
                                    "values(1,'2026-03-01 10:00:00','NO1',12.34)"));
    TestAppDir::exec(QStringLiteral("insert into ss_sale(saleid,billdate,billcode,totalamt) "
                                    "values(2,'2026-03-02 10:00:00','NO2',0.66)"));
    TestServer server;
    TForm_Connection dialog;
    fillServerFields(&dialog, server.connString());
    // answerNext queues the answer for the next question the program asks, here the copy
    // confirmation.
    m_fx->answerNext(UiServices::Answer::Yes);
    click(&dialog, QStringLiteral("CopyButton"));
    QCOMPARE(m_fx->ui.lastText(), QString("已复制 2 张单据，核对一致。"));
    // The file stays the open book; the copy is on the server.
    QVERIFY(!ShareDM1->ShareConn.isServer());
    DbConnection copy;
    copy.setConnectionString(server.connString());
    copy.open();
    QCOMPARE(TestAppDir::rows(copy, QStringLiteral("select billcode from ss_sale order by saleid")),
             QString("NO1;NO2"));

    // A second copy into the same database is refused and changes nothing there.
    m_fx->answerNext(UiServices::Answer::Yes);
    click(&dialog, QStringLiteral("CopyButton"));
    // The second copy targets a database that now holds bills. It must be refused as not empty,
    // and the server's bill count must stay 2.
    QVERIFY2(m_fx->ui.lastText().contains(QStringLiteral("不是空的")), qPrintable(m_fx->ui.lastText()));
    QCOMPARE(TestAppDir::rows(copy, QStringLiteral("select count(*) from ss_sale")), QString("2"));
}

// Rows: no choice file, a server choice that must read back as written, a choice without the
// PostgreSQL provider, and bytes that are no ini at all. The last two rows must fall back to the
// file.
void ConnectionDialogTest::startUpReadsTheChoice_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no choice file") << QString() << "file";
    QTest::newRow("a server")
        << "[Connection]\nConnString=\"Provider=PostgreSQL;Data Source=db.local;Port=5433;"
           "Initial Catalog=book;User ID=cashier\"\n"
        << "Provider=PostgreSQL;Data Source=db.local;Port=5433;Initial Catalog=book;"
           "User ID=cashier";
    QTest::newRow("not a server") << "[Connection]\nConnString=\"Data Source=/tmp/x.mdb\"\n"
                                  << "file";
    QTest::newRow("garbage") << "\x01\x02 no ini at all"
                             << "file";
}

void ConnectionDialogTest::startUpReadsTheChoice() {
    QFETCH(QString, ini);
    QFETCH(QString, expected);
    // An empty ini column means no choice file is written, which is the first row's case.
    if (!ini.isEmpty()) {
        QFile file(BookChoicePath(AppDir));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    // The value "file" stands for BuildConnString(AppDir), which is resolved here because AppDir
    // is only known at run time.
    QCOMPARE(ChosenConnString(AppDir), expected == u"file" ? BuildConnString(AppDir) : expected);
}

// The status panel names the file book. BookCaption names a server book by host and database, and
// uses localhost when the string has no Data Source.
void ConnectionDialogTest::statusBarNamesTheBook() {
    TForm_Main *main = m_fx->mainWindow();
    QCOMPARE(GuiFixture::find<QLabel>(main, QStringLiteral("StatusPanel1"))->text(),
             QString("数据库：qlodata8.0.mdb"));
    QCOMPARE(BookCaption(QStringLiteral("Provider=PostgreSQL;Data Source=10.0.0.5;Initial Catalog=shop")),
             QString("服务器 10.0.0.5/shop"));
    QCOMPARE(BookCaption(QStringLiteral("Provider=PostgreSQL;Initial Catalog=shop")),
             QString("服务器 localhost/shop"));
}

void ConnectionDialogTest::startUpOffersTheDialogWhenTheServerIsGone_data() {
    QTest::addColumn<bool>("chooseTheFile");
    QTest::newRow("the operator chooses the file") << true;
    QTest::newRow("the operator cancels") << false;
}

// A saved choice pointing at port 1 fails at start-up. ConnectChosenBook shows the error with a
// hint and offers the dialog, opened on the server choice. Choosing the file opens it and removes
// the choice file. Cancelling returns false with no book open and the choice kept.
void ConnectionDialogTest::startUpOffersTheDialogWhenTheServerIsGone() {
    QFETCH(bool, chooseTheFile);
    const QString gone =
        QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=book");
    QString error;
    QVERIFY(SaveBookChoice(AppDir, gone, &error));
    // The fixture's file connection is closed first, so ConnectChosenBook starts from no open
    // book, as at start-up.
    DisconnectDatabase();
    ConnString = ChosenConnString(AppDir);
    // Messages from the set-up are cleared, so value(0) is the connection failure itself.
    m_fx->ui.clear();
    m_fx->onNextModal([&](QDialog *dialog) {
        QVERIFY(GuiFixture::find<QRadioButton>(dialog, QStringLiteral("ServerChoice"))->isChecked());
        if (!chooseTheFile) {
            click(dialog, QStringLiteral("CancelButton"));
            return;
        }
        GuiFixture::find<QRadioButton>(dialog, QStringLiteral("FileChoice"))->setChecked(true);
        click(dialog, QStringLiteral("OkButton"));
    });
    QCOMPARE(ConnectChosenBook(), chooseTheFile);
    m_fx->expectModalHandled();
    QVERIFY(m_fx->ui.texts().value(0).startsWith(
        QStringLiteral("无法连接数据库服务器 127.0.0.1：服务器没有响应")));
    QVERIFY(m_fx->ui.texts().value(0).endsWith(
        QStringLiteral("\n请在“数据库连接”中检查服务器，或改用本机数据文件。")));
    if (chooseTheFile) {
        QVERIFY(ShareDM1->ShareConn.isOpen());
        QVERIFY(!ShareDM1->ShareConn.isServer());
        QCOMPARE(ConnString, BuildConnString(AppDir));
        QVERIFY(!QFile::exists(BookChoicePath(AppDir)));
    } else {
        // ShareDM1 may be null after cancelling, so it is tested before its connection is read.
        QVERIFY(!ShareDM1 || !ShareDM1->ShareConn.isOpen());
        QVERIFY(QFile::exists(BookChoicePath(AppDir))); // the choice stays for the next start
    }
}

QTEST_MAIN(ConnectionDialogTest)
#include "ConnectionDialogTest.moc"
