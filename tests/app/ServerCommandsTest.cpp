// The database commands of the main window when the book is on the test server: backup,
// restore (refused while another seat is connected), compaction and the backup at exit.
#include "GuiFixture.h"
#include "MainPage.h"
#include "OtherSeat.h"
#include "TestServer.h"

#include "app/Main.h"
#include "data/Clock.h"
#include "data/DatabaseBackup.h"
#include "data/Globals.h"
#include "data/ServerHousekeeping.h"
#include "data/Sharedm2.h"
#include "ui/Xt_myhint.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Rows ordered by saleid so two snapshots compare as equal text; one sale reads "1|0000001".
QString sales() {
    return TestAppDir::rows("select saleid,billcode from ss_sale order by saleid");
}

// The bill code is the id padded to seven digits: 2 gives "0000002".
void addSale(int id) {
    TestAppDir::exec(QStringLiteral("insert into ss_sale(saleid,billcode,companyname,totalamt,billdate)"
                                    "values(%1,'%2','甲公司',10,'2024-02-20')")
                         .arg(id)
                         .arg(id, 7, 10, QChar(u'0')));
}
} // namespace

class ServerCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void backupThenRestore();
    void compaction();
    void exitWritesTheDaysDump();

private:
    std::unique_ptr<GuiFixture> m_fx;
    TForm_Main *m_main = nullptr;
};

void ServerCommandsTest::init() {
    // Every test here is skipped when no test server is configured; otherwise each starts from a
    // fresh fixture holding sale 1 only.
    if (!TestServer::isAvailable())
        QSKIP("QUILLO_TEST_SERVER names no test server: the server's housekeeping needs one");
    m_fx = std::make_unique<GuiFixture>();
    addSale(1);
    m_main = m_fx->mainWindow();
}

void ServerCommandsTest::cleanup() {
    m_main = nullptr;
    m_fx.reset();
}

void ServerCommandsTest::backupThenRestore() {
    const QString target = QDir(m_fx->app.path()).filePath("手工备份.bak");
    // The scripted file dialog returns this path for the backup.
    m_fx->ui.answerFileName(target);
    MainPage(m_main).run(Command::BackupDatabase);
    QCOMPARE(m_fx->ui.lastText(), QString("备份成功！"));
    QVERIFY(QFileInfo::exists(target));
    QVERIFY(!Form_XT_MyHint->isVisible());
    // Sale 2 exists only after the backup, so a successful restore shows up as its disappearance.
    addSale(2);
    const QString changed = sales();

    {
        // Another seat is connected: refused, saying who.
        OtherSeat other;
        m_fx->answerNext(UiServices::Answer::Yes);
        m_fx->ui.answerFileName(target);
        MainPage(m_main).run(Command::RestoreDatabase);
        // The refusal names the other seat by the user of the shared connection string followed by
        // '@'.
        QVERIFY2(m_fx->ui.lastText().startsWith("恢复失败！\r\n原因：其他工作站正在使用数据库：" +
                                                DbConnection::parseConnectionString(ConnString).user + u'@'),
                 qPrintable(m_fx->ui.lastText()));
        // A refused restore leaves the data as it was.
        QCOMPARE(sales(), changed);
    }

    // The server ends the other seat's session a moment after it disconnects.
    QTRY_VERIFY(OtherServerSeats(ShareDM1->ShareConn).isEmpty());
    m_fx->answerNext(UiServices::Answer::Yes);
    m_fx->ui.answerFileName(target);
    m_fx->ui.answerLaunch(true);
    MainPage(m_main).run(Command::RestoreDatabase);
    const QList<ScriptedUiServices::Shown> shown = m_fx->ui.shown();
    // A successful restore ends in termination, with its success message third from the end.
    QVERIFY2(shown.last().kind == UiServices::Kind::Terminate, qPrintable(m_fx->ui.lastText()));
    QCOMPARE(shown[shown.size() - 3].text, QString("恢复成功！系统将退出，请重新登录！"));
    // The restore leaves the shared connection closed; it is reopened only to read the restored
    // rows, where sale 2 is gone.
    QVERIFY(!ShareDM1->ShareConn.isOpen());
    ShareDM1->ShareConn.open();
    QCOMPARE(sales(), QString("1|0000001"));
}

void ServerCommandsTest::compaction() {
    MainPage(m_main).run(Command::CompactDatabase);
    QCOMPARE(m_fx->ui.lastText(), QString("压缩成功！"));
    QVERIFY(!Form_XT_MyHint->isVisible());
    QCOMPARE(sales(), QString("1|0000001"));
}

void ServerCommandsTest::exitWritesTheDaysDump() {
    m_fx->answerNext(UiServices::Answer::Yes);
    // Yes to the exit question lets the window close, and closing writes the day's dump.
    QVERIFY(m_main->close());
    const QString dump = DailyBackupPath(AppDir, Clock::today());
    QVERIFY2(QFileInfo(dump).size() > 0, qPrintable(dump));
    // The exit question is the only message shown.
    QCOMPARE(m_fx->ui.texts(), QStringList{"是否确定退出？"});
}

QTEST_MAIN(ServerCommandsTest)
#include "ServerCommandsTest.moc"
