// The main window's housekeeping: the idle lock, backup, restore, compaction, the exit with
// its daily backup, the installation folder and the calculator.
#include "GuiFixture.h"
#include "LoginPage.h"
#include "MainPage.h"
#include "MaintenanceFiles.h"

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/Xt_userlogin.h"
#include "data/Clock.h"
#include "data/DatabaseBackup.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseSwap.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "ui/Xt_myhint.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace MaintenanceFiles;

namespace {
// Unlocks every lock dialog that opens, noting when (on the tick count) and under which
// caption.
class LockWatch {
public:
    // The timer polls every 5 ms and acts only when the active modal widget is a visible login
    // dialog. It records the tick count and title, then confirms with an empty password, so each
    // lock opened by a test is closed without a person at the keyboard.
    LockWatch() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *login = qobject_cast<TForm_XT_UserLogin *>(QApplication::activeModalWidget());
            if (!login || !login->isVisible())
                return;
            locks.append(Clock::tickCount());
            captions.append(login->windowTitle());
            const LoginPage page(login);
            page.setPassword(QString());
            page.ok();
        });
        m_timer.start();
    }
    // Tick counts at which each lock dialog was seen, in order; tests compare their sizes and
    // subtract an input tick from them.
    QList<quint32> locks;
    // Window titles of the same dialogs, index for index with locks.
    QStringList captions;

private:
    // Polling starts in the constructor and runs for as long as the LockWatch lives, so a watch
    // made inside a test covers only that test.
    QTimer m_timer;
};

// What the wait banner showed while a compaction was between its steps.
QStringList bannerDuringSteps;
// The int argument is ignored. Each call records the banner text if the hint form exists and is
// visible, and records "hidden" otherwise, so a step taken with the banner down shows up in the
// list.
void noteBanner(int) {
    bannerDuringSteps.append(Form_XT_MyHint && Form_XT_MyHint->isVisible() ? MainPage::bannerText()
                                                                           : QString("hidden"));
}
} // namespace

// Drives the main window's maintenance commands through a scripted UI service. Clock and tick
// count are fixed, so the lock timing and the dated backup name come out the same on every run.
class MaintenanceCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void idleLockComesOnAfterTheSetMinutes_data();
    void idleLockComesOnAfterTheSetMinutes();
    void inputPutsTheLockOff();
    void noIdleMinutesNeverLocksButF12Does();

    void exitQuestionNoKeepsRunning();
    void exitWritesOneBackupADay();
    void failedExitBackupIsReported();

    void backupCommand();
    void backupCancelled();
    void failedBackupSaysWhy();

    void restoreAsksFirst();
    void restoreBringsBackTheRowsAndRestarts();
    void restoreRefusesUnfitFiles_data();
    void restoreRefusesUnfitFiles();

    void compactionCommand();
    void failedCompactionKeepsWorking();

    void installationFolder();
    void openingWithoutAProgramSaysSo_data();
    void openingWithoutAProgramSaysSo();
    void calculator_data();
    void calculator();

private:
    // Runs the idle test as LockTM would, every 10 s of the tick count, for seconds seconds.
    void runTimer(int seconds);
    // Resolves a name inside the fixture's application folder, where the database, the backups and
    // the temporary files are expected to appear.
    QString file(const QString &name) const { return QDir(m_fx->app.path()).filePath(name); }

    // Rebuilt for each test in init and destroyed in cleanup, so no database or window state
    // carries over between tests.
    std::unique_ptr<GuiFixture> m_fx;
    // Borrowed from the fixture; it is nulled in cleanup together with the fixture it came from.
    TForm_Main *m_main = nullptr;
};

void MaintenanceCommandsTest::init() {
    // The fixed date is what names the daily backup 2014-02-20_data.bak in the exit tests. It is
    // set before the fixture is built.
    Clock::setFixed(QDateTime(QDate(2014, 2, 20), QTime(9, 0)));
    Clock::setTickCount(4000000000u); // wraps around during the longer tests
    m_fx = std::make_unique<GuiFixture>();
    // Twenty seeded rows give the backup, restore and compaction checks data to compare.
    addRows(20, "初");
    m_main = m_fx->mainWindow();
}

void MaintenanceCommandsTest::cleanup() {
    m_main = nullptr;
    m_fx.reset();
    // Clears the hook so noteBanner, installed by compactionCommand, is not called in later tests.
    SetMaintenanceHook(nullptr);
}

void MaintenanceCommandsTest::runTimer(int seconds) {
    // One call for every started 10 s, advancing 10000 ticks before each. For example, 80 gives
    // eight calls ending 80000 ticks later, and 15 would give two.
    for (int t = 0; t < seconds; t += 10) {
        Clock::advanceTicks(10000);
        m_main->LockTMTimer();
    }
}

void MaintenanceCommandsTest::idleLockComesOnAfterTheSetMinutes_data() {
    // Each phase shifts every later look by that many ms. With 4999 the looks fall at 4999, 14999
    // and so on after the input, so the first look at or past 60000 is at 64999.
    QTest::addColumn<int>("phaseMs"); // time from the last input to the timer's next look
    for (int phase : {0, 1, 4999, 9999})
        QTest::addRow("timer %d ms after the input", phase) << phase;
}

void MaintenanceCommandsTest::idleLockComesOnAfterTheSetMinutes() {
    QFETCH(int, phaseMs);
    IdleMinutes = 1;
    QVERIFY(MainPage(m_main).lockTimer()->isActive());
    QCOMPARE(MainPage(m_main).lockTimer()->interval(), 10000);
    LockWatch watch;
    QTest::mouseMove(m_main, QPoint(50, 50));
    const quint32 input = Clock::tickCount();
    Clock::advanceTicks(phaseMs);
    // This first look happens at phaseMs after the input; the eight in runTimer follow at
    // 10000-tick steps.
    m_main->LockTMTimer();
    runTimer(80);
    QCOMPARE(watch.locks.size(), 1);
    // Unsigned subtraction gives the elapsed ticks even if the count wraps past its maximum
    // between input and lock.
    const quint32 idle = watch.locks.first() - input;
    // The lock must come at the first look at or after one minute. Phases 0 to 9999 therefore put
    // it between 60000 and 69999 ticks.
    QVERIFY2(idle >= 60000 && idle < 70000, qPrintable(QString::number(idle)));
    QCOMPARE(watch.captions.first(), QString("离开锁定"));
    QVERIFY(MainPage(m_main).lockTimer()->isActive()); // started again after the unlock
}

void MaintenanceCommandsTest::inputPutsTheLockOff() {
    IdleMinutes = 1;
    LockWatch watch;
    QTest::mouseMove(m_main, QPoint(50, 50));
    runTimer(50);
    // The key press comes 50 s after the mouse move. Without it the lock would come at 60 s; with
    // it, the idle time counts again from this moment.
    QTest::keyClick(m_main, Qt::Key_Shift);
    const quint32 input = Clock::tickCount();
    // 50 s after the key press means 100 s after the mouse move. No lock here proves the key press
    // restarted the count.
    runTimer(50);
    QVERIFY(watch.locks.isEmpty());
    // Looks at 60 s and 70 s after the key press; the lock is expected at the first of them.
    runTimer(20);
    QCOMPARE(watch.locks.size(), 1);
    QVERIFY(watch.locks.first() - input >= 60000);
}

void MaintenanceCommandsTest::noIdleMinutesNeverLocksButF12Does() {
    IdleMinutes = 0;
    LockWatch watch;
    // Three hours of looks, 1080 calls in all, without input. With IdleMinutes at 0 none of them
    // may lock.
    runTimer(3 * 3600);
    QVERIFY(watch.locks.isEmpty());
    QAction *lock = m_main->commandAction(Command::LeaveLock);
    QCOMPARE(lock->shortcut(), QKeySequence(Qt::Key_F12));
    lock->trigger();
    QCOMPARE(watch.captions, QStringList{"离开锁定"});
    QVERIFY(MainPage(m_main).lockTimer()->isActive());
}

void MaintenanceCommandsTest::exitQuestionNoKeepsRunning() {
    IdleMinutes = 1;
    // The scripted No answers the exit question; close must then return false and leave the idle
    // timer running.
    m_fx->answerNext(UiServices::Answer::No);
    QVERIFY(!m_main->close());
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_fx->ui.lastText(), QString("是否确定退出？"));
    QVERIFY(MainPage(m_main).lockTimer()->isActive());
    // Declining the exit must not write the daily backup.
    QVERIFY(!QFileInfo::exists(file("自动备份数据")));
    LockWatch watch;
    // Seven looks put the idle time at 70 s, past the one-minute limit, so the lock still works
    // after a declined exit.
    runTimer(70);
    QCOMPARE(watch.locks.size(), 1);
}

void MaintenanceCommandsTest::exitWritesOneBackupADay() {
    QVERIFY(!QFileInfo::exists(file("自动备份数据")));
    m_fx->answerNext(UiServices::Answer::Yes);
    // The first exit writes the day's backup. The second exit on the same fixed date, after five
    // more rows, must leave a single file holding the later content.
    QVERIFY(m_main->close());
    addRows(5, "后");
    const QString later = sharedContent();
    m_main->show();
    m_fx->answerNext(UiServices::Answer::Yes);
    QVERIFY(m_main->close());
    QCOMPARE(QDir(file("自动备份数据")).entryList(QDir::Files), QStringList{"2014-02-20_data.bak"});
    QCOMPARE(contentOf(file("自动备份数据/2014-02-20_data.bak")), later);
    QCOMPARE(m_fx->ui.texts(), QStringList({"是否确定退出？", "是否确定退出？"}));
}

void MaintenanceCommandsTest::failedExitBackupIsReported() {
    // A file where the folder belongs: the folder cannot be made.
    QFile blocker(file("自动备份数据"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_fx->answerNext(UiServices::Answer::Yes);
    // The window still closes after the failed backup.
    QVERIFY(m_main->close());
    QVERIFY2(m_fx->ui.lastText().startsWith("自动备份数据失败！\r\n原因："), qPrintable(m_fx->ui.lastText()));
}

void MaintenanceCommandsTest::backupCommand() {
    const QString target = file("手工备份.bak");
    // The save dialog is answered with this path; the backup must match the live data and leave
    // the wait banner hidden.
    m_fx->ui.answerFileName(target);
    MainPage(m_main).run(Command::BackupDatabase);
    QCOMPARE(m_fx->ui.shown().first().kind, UiServices::Kind::SaveFile);
    QCOMPARE(m_fx->ui.lastText(), QString("备份成功！"));
    QCOMPARE(contentOf(target), sharedContent());
    QVERIFY(!Form_XT_MyHint->isVisible());
}

void MaintenanceCommandsTest::backupCancelled() {
    // An empty file name stands for a cancelled save dialog. Only the dialog itself may then have
    // been shown.
    m_fx->ui.answerFileName(QString());
    MainPage(m_main).run(Command::BackupDatabase);
    QCOMPARE(m_fx->ui.shown().size(), 1);
}

void MaintenanceCommandsTest::failedBackupSaysWhy() {
    // The folder in this path is never created, so writing the backup fails and the failure
    // message follows.
    m_fx->ui.answerFileName(file("没有的文件夹/x.bak"));
    MainPage(m_main).run(Command::BackupDatabase);
    QVERIFY2(m_fx->ui.lastText().startsWith("备份失败！\r\n原因："), qPrintable(m_fx->ui.lastText()));
    QVERIFY(!m_fx->ui.texts().contains("备份成功！"));
}

void MaintenanceCommandsTest::restoreAsksFirst() {
    // A hash taken before the command proves that answering Cancel leaves the database byte for
    // byte the same.
    const QByteArray before = hashOf(m_fx->app.databasePath());
    m_fx->answerNext(UiServices::Answer::Cancel);
    MainPage(m_main).run(Command::RestoreDatabase);
    QCOMPARE(m_fx->ui.shown().size(), 1); // the warning, and no file dialog after it
    const auto &warning = m_fx->ui.shown().first();
    QCOMPARE(warning.kind, UiServices::Kind::Confirm);
    QCOMPARE(warning.caption, QString("提示"));
    QCOMPARE(warning.text,
             QString("只能用于同一个版本的数据恢复，不同版本的数据不能恢复\n\n★★特别提醒：该功能不可用于"
                     "数据升级★★\n\n数据更新将会覆盖现有所有数据，确定继续吗？"));
    QCOMPARE(hashOf(m_fx->app.databasePath()), before);
}

void MaintenanceCommandsTest::restoreBringsBackTheRowsAndRestarts() {
    SingleInstance instance(m_fx->app.databasePath());
    // Another process holding the lock for this database would make the restart checks
    // meaningless, so the test is skipped.
    if (!instance.acquire())
        QSKIP("a copy of the program is running on this machine");
    const QString backup = file("2014-02-20_data.bak");
    // The backup is written before the changes below, so the restore must undo both the added rows
    // and the deleted ones.
    BackupDatabase(ShareDM1->ShareConn, backup, TestAppDir::password());
    const QString backedUp = sharedContent();
    addRows(10, "后");
    TestAppDir::exec("delete from ss_saledetail where saleid<1010");

    m_fx->answerNext(UiServices::Answer::Yes);
    m_fx->ui.answerFileName(backup);
    // The launch is answered as successful, so the restore goes on to start a new copy and
    // terminate with code 0.
    m_fx->ui.answerLaunch(true);
    MainPage(m_main).run(Command::RestoreDatabase);

    const QList<ScriptedUiServices::Shown> shown = m_fx->ui.shown();
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown[2].text, QString("恢复成功！系统将退出，请重新登录！"));
    QCOMPARE(shown[3].kind, UiServices::Kind::Start);
    QCOMPARE(shown[3].text, QCoreApplication::applicationFilePath());
    QCOMPARE(shown[4].kind, UiServices::Kind::Terminate);
    QCOMPARE(m_fx->ui.terminatedWith(), 0);
    // The new copy finds the single-instance lock free.
    SingleInstance newCopy(m_fx->app.databasePath());
    QVERIFY(newCopy.acquire());
    // After the restore the shared connection stays closed, because the program is meant to exit
    // rather than go on using it.
    QVERIFY(!ShareDM1->ShareConn.isOpen());
    QCOMPARE(contentOf(m_fx->app.databasePath()), backedUp);
    // Neither the bak nor the temp.mdb name may be left behind by the swap.
    QVERIFY(!QFileInfo::exists(file("bak")));
    QVERIFY(!QFileInfo::exists(file("temp.mdb")));
}

void MaintenanceCommandsTest::restoreRefusesUnfitFiles_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty with otherPassword false: an empty file
    QTest::addColumn<bool>("otherPassword");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << QByteArray("收据\n").repeated(5000) << false << "不是本系统的数据库";
    QTest::newRow("empty file") << QByteArray() << false << "文件是空的";
    QTest::newRow("another password") << QByteArray() << true << "密码";
}

void MaintenanceCommandsTest::restoreRefusesUnfitFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, otherPassword);
    QFETCH(QString, reason);
    const QString chosen = file("unfit.bak");
    if (otherPassword) {
        // Here the file is a real database with a different password; the empty bytes column is
        // not used.
        CreateDatabase(chosen, "another password");
    } else {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QByteArray before = hashOf(m_fx->app.databasePath());
    const QString content = sharedContent();
    m_fx->answerNext(UiServices::Answer::Yes);
    m_fx->ui.answerFileName(chosen);
    MainPage(m_main).run(Command::RestoreDatabase);
    const QString message = m_fx->ui.lastText();
    QVERIFY2(message.startsWith("恢复失败！") && message.contains(reason) &&
                 message.endsWith("现有数据没有任何改动。"),
             qPrintable(message));
    // -1 here, and no launches, mean the program neither exited nor restarted on a refused file.
    QCOMPARE(m_fx->ui.terminatedWith(), -1);
    QVERIFY(m_fx->ui.launches().isEmpty());
    QCOMPARE(hashOf(m_fx->app.databasePath()), before);
    // Reading the same content also shows the connection was reopened or kept after the refusal.
    QCOMPARE(sharedContent(), content); // and still connected
}

void MaintenanceCommandsTest::compactionCommand() {
    // Three hundred rows, most of them deleted again, leave space in the file that compaction can
    // give back, so the size must shrink.
    addRows(300, "多");
    TestAppDir::exec("delete from ss_saledetail where saleid>1050");
    const QString content = sharedContent();
    const qint64 before = QFileInfo(m_fx->app.databasePath()).size();
    bannerDuringSteps.clear();
    // The hook is called between compaction steps. Every call must find the compaction text on the
    // banner, never the hidden state.
    SetMaintenanceHook(noteBanner);
    MainPage(m_main).run(Command::CompactDatabase);
    QCOMPARE(m_fx->ui.texts(), QStringList{"压缩成功！"});
    QVERIFY(!bannerDuringSteps.isEmpty());
    for (const QString &text : std::as_const(bannerDuringSteps))
        QCOMPARE(text, QString("正在压缩数据，请稍候......"));
    QVERIFY(!Form_XT_MyHint->isVisible());
    // After the work the banner is hidden and its text is put back to the loading message.
    QCOMPARE(MainPage::bannerText(), QString("正在加载数据，请稍候......"));
    QVERIFY(QFileInfo(m_fx->app.databasePath()).size() < before);
    QVERIFY(!QFileInfo::exists(file("temp.mdb")));
    QVERIFY(!QFileInfo::exists(file("bak")));
    QCOMPARE(sharedContent(), content); // reconnected, with the password
}

void MaintenanceCommandsTest::failedCompactionKeepsWorking() {
    const QString content = sharedContent();
    // A non-empty folder takes the temp.mdb name, so the step that uses that name fails. The
    // database must stay readable through the same connection.
    QVERIFY(QDir().mkpath(file("temp.mdb/inside")));
    MainPage(m_main).run(Command::CompactDatabase);
    QVERIFY2(m_fx->ui.lastText().startsWith("压缩失败！\r\n原因："), qPrintable(m_fx->ui.lastText()));
    QCOMPARE(sharedContent(), content);
    QVERIFY(!QFileInfo::exists(file("bak")));
}

void MaintenanceCommandsTest::installationFolder() {
    // The launch succeeds, so the folder is handed to the opener and no message box follows it.
    m_fx->ui.answerLaunch(true);
    MainPage(m_main).run(Command::InstallFolder);
    QCOMPARE(m_fx->ui.shown().last().kind, UiServices::Kind::Open);
    QCOMPARE(m_fx->ui.launches(), QList<QStringList>{{AppDir}});
}

void MaintenanceCommandsTest::openingWithoutAProgramSaysSo_data() {
    QTest::addColumn<Command>("command");
    // A name here means the QAction with that object name is triggered instead of running the
    // command.
    QTest::addColumn<QString>("button"); // the command's tool button clicked; "" for its menu item
    QTest::addColumn<QString>("target"); // below the program's folder; "" for the folder itself
    QTest::addColumn<QString>("named");  // how the message names it; "" for the folder
    QTest::newRow("安装目录") << Command::InstallFolder << ""
                              << ""
                              << "";
    QTest::newRow("自述文件") << Command::ReadMe << ""
                              << "/自述文件.txt"
                              << "自述文件.txt";
    QTest::newRow("常见问题") << Command::Faq << ""
                              << "/help/faq.html"
                              << "faq.html";
    QTest::newRow("联系我们") << Command::Feedback << "ToolButton_联系我们"
                              << "/help/feedback.html"
                              << "feedback.html";
}

void MaintenanceCommandsTest::openingWithoutAProgramSaysSo() {
    QFETCH(Command, command);
    QFETCH(QString, button);
    QFETCH(QString, target);
    QFETCH(QString, named);
    // An empty name in the data stands for the folder itself, shown with native separators.
    if (named.isEmpty())
        named = QDir::toNativeSeparators(AppDir);
    // A failed launch stands for a missing program. The command must try exactly one path and then
    // show one Info message that names the target.
    m_fx->ui.answerLaunch(false);
    if (button.isEmpty())
        MainPage(m_main).run(command);
    else if (auto *action = GuiFixture::find<QAction>(m_main, button))
        action->trigger();
    else
        QFAIL(qPrintable(button));
    QCOMPARE(m_fx->ui.launches(), QList<QStringList>{{AppDir + target}});
    QCOMPARE(m_fx->ui.shown().size(), 2); // the opening, then what the user reads
    QCOMPARE(m_fx->ui.shown().last().kind, UiServices::Kind::Info);
    QCOMPARE(m_fx->ui.lastText(), "无法打开" + named + "：没有找到可以打开它的程序。");
}

void MaintenanceCommandsTest::calculator_data() {
    // An empty value means no calculator exists in the search folder.
    QTest::addColumn<QString>("installed"); // the calculator on the path, or none
    QTest::newRow("installed") << "galculator";
    QTest::newRow("none") << QString();
}

void MaintenanceCommandsTest::calculator() {
    QFETCH(QString, installed);
    const QString bin = file("bin");
    QVERIFY(QDir().mkpath(bin));
    // A shell script with owner read and execute rights is enough to be found on the path; the
    // launch itself is answered by the script.
    if (!installed.isEmpty()) {
        QFile program(bin + "/" + installed);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_fx->ui.answerLaunch(true);
    }
    const QByteArray path = qgetenv("PATH");
    // PATH is cut down to the test folder alone, so no calculator installed on the machine can be
    // found, and it is put back right after the command.
    qputenv("PATH", bin.toLocal8Bit());
    MainPage(m_main).run(Command::Calculator);
    qputenv("PATH", path);
    if (installed.isEmpty())
        QCOMPARE(m_fx->ui.texts(), QStringList{"没有找到计算器程序。"});
    else
        QCOMPARE(m_fx->ui.launches(), QList<QStringList>{{bin + "/" + installed}});
}

QTEST_MAIN(MaintenanceCommandsTest)
#include "MaintenanceCommandsTest.moc"
