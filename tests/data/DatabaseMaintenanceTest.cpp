// Backups, the checks of a database file, compaction, restore and the repair at start-up,
// including processes killed in the middle of a compaction or a restore.
#include "MaintenanceFiles.h"
#include "TestAppDir.h"

#include "data/DatabaseBackup.h"
#include "data/DatabaseCheck.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseSwap.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace MaintenanceFiles;

// Tests the maintenance functions against a real database in a scratch application directory. Most
// tests compare sharedContent() or contentOf() of a file with content taken earlier, and compare
// file hashes to prove a file was not touched. The kill tests run a separate maintenance child and
// end it at a numbered step.
class DatabaseMaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before every test function and every data row, so each run starts from a
    // new TestAppDir with 30 extra rows.
    void init();
    void cleanup();

    void backupIsAKeyedCheckedCopy();
    void backupReplacesAnEarlierOne();
    void failedBackupKeepsTheEarlierOne();
    void backupChangedOnTheDiskIsRefused_data();
    void backupChangedOnTheDiskIsRefused();
    void backupRefusesTheDatabaseItself();
    void dailyBackupCreatesItsFolderAndKeepsOnePerDay();

    void unfitFilesAreRefused_data();
    void unfitFilesAreRefused();
    void restoreRefusalLeavesEverythingAsItWas_data();
    void restoreRefusalLeavesEverythingAsItWas();
    void restoreBringsBackTheBackedUpRows();

    void compactionKeepsRowsAndPassword();
    void failedCompactionKeepsTheDatabase();

    void startUpRepairsAnInterruptedSwap_data();
    void startUpRepairsAnInterruptedSwap();
    void killedMidwayLeavesAUsableDatabase_data();
    void killedMidwayLeavesAUsableDatabase();
    void killedBackupKeepsTheEarlierOne_data();
    void killedBackupKeepsTheEarlierOne();
    void fullDiskKeepsTheDatabase();
    void compactionRacingSavesOfAnotherProcessLosesNothing();
    void fullDiskIsSaidInChineseNamingTheChosenFile_data();
    void fullDiskIsSaidInChineseNamingTheChosenFile();

private:
    // Every working file the tests look at (backups, "bak", "temp.mdb", the database's own name)
    // lives in the test's application directory, so a relative name is resolved against it.
    QString file(const QString &name) const { return QDir(m_app->path()).filePath(name); }
    // Truncates on open, so a shorter content replaces an earlier file completely instead of
    // overwriting only its start.
    void writeFile(const QString &name, const QByteArray &bytes) const;
    // Backs up through the shared connection to a file in the application directory, keyed with
    // the test password, and returns the full path.
    QString makeBackup(const QString &name) const;
    // Runs the maintenance child's operation on the test's database and kills it (SIGKILL: no
    // clean-up of any kind) once it has stopped at the step.
    void killChildAt(const QString &op, int step, const QString &chosen) const;

    // Replaced in init and released in cleanup, so no directory or connection outlives its test.
    std::unique_ptr<TestAppDir> m_app;
};

void DatabaseMaintenanceTest::init() {
    m_app = std::make_unique<TestAppDir>();
    addRows(30, QStringLiteral("初"));
}

void DatabaseMaintenanceTest::cleanup() {
    m_app.reset();
}

void DatabaseMaintenanceTest::writeFile(const QString &name, const QByteArray &bytes) const {
    QFile f(file(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString DatabaseMaintenanceTest::makeBackup(const QString &name) const {
    const QString target = file(name);
    BackupDatabase(ShareDM1->ShareConn, target, TestAppDir::password());
    return target;
}

// The child gets the operation, the database path, the password, the step to stop at and the
// chosen file. It must announce "STOP <step>" before anything else. If it prints DONE or FAILED
// instead, or stays silent for 30 s, the helper records a failure. Otherwise the child is killed
// at that point.
void DatabaseMaintenanceTest::killChildAt(const QString &op, int step, const QString &chosen) const {
    QProcess child;
    child.start(QStringLiteral(MAINTENANCE_CHILD),
                {op, m_app->databasePath(), TestAppDir::password(), QString::number(step), chosen});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Output can arrive in pieces, so it is gathered until one of the three markers appears or a
    // read times out.
    while (!said.contains("STOP") && !said.contains("DONE") && !said.contains("FAILED") &&
           child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    // The check is for the start of the output, so the child may print nothing before its STOP
    // line.
    QVERIFY2(said.startsWith("STOP " + QByteArray::number(step)), said.constData());
    child.kill();
    QVERIFY(child.waitForFinished());
}

void DatabaseMaintenanceTest::backupIsAKeyedCheckedCopy() {
    // The copy must hold the same rows as the live database, pass the full check with the test
    // password, open under no other password, and leave no ".part" copy behind.
    const QString target = makeBackup("2014-02-20_data.bak");
    QCOMPARE(contentOf(target), sharedContent());
    CheckDatabaseFile(target, TestAppDir::password(), CheckDepth::Full);
    QVERIFY(!DatabaseOpens(target, "another password"));
    QVERIFY(!QFileInfo::exists(target + ".part"));
}

void DatabaseMaintenanceTest::backupReplacesAnEarlierOne() {
    const QString target = makeBackup("x.bak");
    addRows(5, "后");
    // The second backup to the same name must hold the 5 rows added after the first, so the
    // earlier file is replaced and not kept.
    makeBackup("x.bak");
    QCOMPARE(contentOf(target), sharedContent());
}

void DatabaseMaintenanceTest::failedBackupKeepsTheEarlierOne() {
    const QString target = makeBackup("x.bak");
    const QByteArray before = hashOf(target);
    addRows(5, "后");
    // A folder where the temporary copy would go: the copy cannot be written.
    QVERIFY(QDir().mkpath(target + ".part/inside"));
    // The backup must throw DbError instead of returning, and the hash comparison after it shows
    // the earlier backup under the target name was not touched.
    QVERIFY_THROWS_EXCEPTION(DbError, BackupDatabase(ShareDM1->ShareConn, target, TestAppDir::password()));
    QCOMPARE(hashOf(target), before);
}

namespace {
// What the maintenance hook does to the backup's copy once it is written: the file and the change.
QString copyToDamage;
// Holds one of the row names from backupChangedOnTheDiskIsRefused_data; any other text makes the
// hook flip the byte at offset 5000.
QString damage;

// Installed as the maintenance hook, this is called with each step number. It only acts once the
// copy is written, so the damage is there when the backup reads its copy back.
void damageCopy(int step) {
    if (step != StepCopyWritten)
        return;
    QFile copy(copyToDamage);
    if (!copy.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(copyToDamage));
    const qint64 size = copy.size();
    if (damage == "page cut off") {
        // Cuts the last 4096 bytes, so the copy is shorter than the database it came from.
        copy.resize(size - 4096);
        return;
    }
    // For a 1,200,000-byte copy: "last byte" picks offset 1,199,999, "byte in the middle" picks
    // 600,123, and any other damage picks 5000.
    const qint64 at = damage == "last byte"            ? size - 1
                      : damage == "byte in the middle" ? size / 2 + 123
                                                       : 5000;
    copy.seek(at);
    const char byte = copy.read(1).at(0);
    copy.seek(at);
    // XOR with 0x10 changes the byte whatever its value, e.g. 0x41 becomes 0x51. The size stays
    // the same, so only a comparison of contents can notice.
    copy.write(QByteArray(1, char(byte ^ 0x10)));
}
} // namespace

void DatabaseMaintenanceTest::backupChangedOnTheDiskIsRefused_data() {
    QTest::addColumn<QString>("change");
    // Opening the copy reads its first pages only; the others are read by no check but the hash.
    QTest::newRow("byte near the start") << "byte near the start";
    QTest::newRow("byte in the middle") << "byte in the middle";
    QTest::newRow("last byte") << "last byte";
    QTest::newRow("page cut off") << "page cut off";
}

// A copy that reads back other than the bytes copied from the database is refused, naming the
// chosen file; the earlier backup stays and no temporary copy is left.
void DatabaseMaintenanceTest::backupChangedOnTheDiskIsRefused() {
    QFETCH(QString, change);
    // 600 extra rows make the copy large enough that the middle and last bytes lie beyond the
    // first pages read when the copy is opened.
    addRows(600, "多");
    const QString target = makeBackup("x.bak");
    const QByteArray before = hashOf(target);
    addRows(5, "后");
    // The backup writes its copy under the target name plus ".part", which is the file the hook
    // damages.
    copyToDamage = target + ".part";
    damage = change;
    SetMaintenanceHook(damageCopy);
    // The hook is global, so the guard removes it on every way out of the test, including QFAIL
    // and exceptions. Later backups are then not damaged.
    const auto unhook = qScopeGuard([] { SetMaintenanceHook(nullptr); });
    try {
        BackupDatabase(ShareDM1->ShareConn, target, TestAppDir::password());
        QFAIL("a damaged copy was taken for a backup");
    } catch (const DbError &e) {
        // The message must carry the refusal text and the target path in native separators, which
        // are backslashes on Windows.
        QVERIFY2(e.message().contains("备份文件检查未通过") &&
                     e.message().contains(QDir::toNativeSeparators(target)),
                 qPrintable(e.message()));
    }
    QCOMPARE(hashOf(target), before);
    QVERIFY(!QFileInfo::exists(copyToDamage));
}

void DatabaseMaintenanceTest::backupRefusesTheDatabaseItself() {
    // Backing up onto the database's own path must be refused with a message containing the
    // expected text. The unchanged hash shows the file was not written.
    const QByteArray before = hashOf(m_app->databasePath());
    try {
        BackupDatabase(ShareDM1->ShareConn, m_app->databasePath(), TestAppDir::password());
        QFAIL("the database was backed up over itself");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains("自己"), qPrintable(e.message()));
    }
    QCOMPARE(hashOf(m_app->databasePath()), before);
}

void DatabaseMaintenanceTest::dailyBackupCreatesItsFolderAndKeepsOnePerDay() {
    const QDate day(2014, 2, 20);
    // The backup folder does not exist yet, so the first daily backup must create it.
    QVERIFY(!QFileInfo::exists(file("自动备份数据")));
    WriteDailyBackup(ShareDM1->ShareConn, m_app->path(), day, TestAppDir::password());
    addRows(5, "后");
    // A second backup on the same day, after 5 more rows, must leave one file in the folder,
    // holding the later content, under the name DailyBackupPath gives.
    WriteDailyBackup(ShareDM1->ShareConn, m_app->path(), day, TestAppDir::password());
    const QStringList files = QDir(file("自动备份数据")).entryList(QDir::Files);
    QCOMPARE(files, QStringList{"2014-02-20_data.bak"});
    QCOMPARE(DailyBackupPath(m_app->path(), day), file("自动备份数据/2014-02-20_data.bak"));
    QCOMPARE(contentOf(DailyBackupPath(m_app->path(), day)), sharedContent());
}

void DatabaseMaintenanceTest::unfitFilesAreRefused_data() {
    // Each row pairs a kind built by makeUnfit with a fragment that the refusal message must
    // contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "不存在";
    QTest::newRow("text file") << "text"
                               << "不是本系统的数据库";
    QTest::newRow("empty file") << "empty"
                                << "空的";
    QTest::newRow("other password") << "password"
                                    << "密码";
    QTest::newRow("truncated copy") << "truncated"
                                    << "不完整";
    QTest::newRow("truncated at a page") << "truncated page"
                                         << "";
    QTest::newRow("another program's database") << "foreign"
                                                << "缺少本系统的数据表";
}

// Makes a file of the given kind under name; the check must refuse it.
static void makeUnfit(const QString &kind, const QString &path, const QString &goodBackup) {
    // For "missing" nothing is created, because a QFile only makes a file when it is opened.
    QFile f(path);
    if (kind == "missing")
        return;
    if (kind == "text" || kind == "empty") {
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == "text")
            f.write(QByteArray("这不是数据库，只是一段文字。\n").repeated(400));
    } else if (kind == "password") {
        CreateDatabase(path, "another password");
    } else if (kind.startsWith("truncated")) {
        QFile good(goodBackup);
        QVERIFY(good.open(QIODevice::ReadOnly));
        const QByteArray bytes = good.readAll();
        QVERIFY(f.open(QIODevice::WriteOnly));
        qint64 size = bytes.size() * 2 / 3;
        // Takes two thirds of the good backup. For a 1,000,000-byte backup that is 666,666 bytes.
        // "truncated page" rounds this down to 663,552, a multiple of 4096. The other truncated
        // kind adds 100 bytes, giving 666,766.
        size = kind.endsWith("page") ? size - size % 4096 : size + 100;
        f.write(bytes.left(size));
    } else if (kind == "foreign") {
        DbConnection other;
        // The file is opened with the test password and gets a table unknown to the program, so
        // only the check for the program's own tables can refuse it.
        other.openFile(path, TestAppDir::password(), true);
        other.executeNative("create table notes(id integer primary key, text varchar(50))");
    }
}

void DatabaseMaintenanceTest::unfitFilesAreRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    addRows(300, "多"); // enough pages for a truncation to cut tables
    const QString good = makeBackup("good.bak");
    makeUnfit(kind, file("unfit.bak"), good);
    try {
        // The full depth is used, so that unfit kinds found only beyond the first pages, such as
        // the truncated copies, are refused as well.
        CheckDatabaseFile(file("unfit.bak"), TestAppDir::password(), CheckDepth::Full);
        QFAIL("an unfit file passed the check");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

void DatabaseMaintenanceTest::restoreRefusalLeavesEverythingAsItWas_data() {
    // Reuses the same rows, so every unfit kind is also tried as a restore source.
    unfitFilesAreRefused_data();
}

void DatabaseMaintenanceTest::restoreRefusalLeavesEverythingAsItWas() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    addRows(300, "多");
    const QString good = makeBackup("good.bak");
    makeUnfit(kind, file("unfit.bak"), good);
    const QByteArray before = hashOf(m_app->databasePath());
    const QString content = sharedContent();
    try {
        // The refusal must come before anything is written: the database hash, the shared content
        // and the absence of the compaction copy and the previous-database file are checked
        // afterwards.
        PrepareRestore(file("unfit.bak"), m_app->databasePath(), TestAppDir::password());
        QFAIL("an unfit file was accepted for a restore");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    QCOMPARE(hashOf(m_app->databasePath()), before);
    QCOMPARE(sharedContent(), content);
    QVERIFY(!QFileInfo::exists(CompactCopyPathOf(m_app->databasePath())));
    QVERIFY(!QFileInfo::exists(PreviousDatabasePathOf(m_app->databasePath())));
}

void DatabaseMaintenanceTest::restoreBringsBackTheBackedUpRows() {
    const QString backup = makeBackup("2014-02-20_data.bak");
    const QString backedUp = sharedContent();
    addRows(10, "后");
    // Added rows, deleted rows and a changed price together make the current content differ from
    // the backup in every way a restore must undo.
    TestAppDir::exec("delete from ss_saledetail where saleid<1010");
    TestAppDir::exec("update aa_goods set price=99 where goodsid=1005");
    QVERIFY(sharedContent() != backedUp);

    const QString copy = PrepareRestore(backup, m_app->databasePath(), TestAppDir::password());
    // The shared connection is closed before the swap and reopened after it, so the file is not
    // held open while it is replaced.
    ShareDM1->ShareConn.close();
    SwapInDatabase(copy, m_app->databasePath(), TestAppDir::password());
    ShareDM1->ShareConn.open();
    QCOMPARE(sharedContent(), backedUp);
    // After the swap, neither the prepared copy nor the previous database file may remain. The
    // chosen backup must still exist.
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(PreviousDatabasePathOf(m_app->databasePath())));
    QVERIFY(QFileInfo::exists(backup)); // the chosen file stays
}

void DatabaseMaintenanceTest::compactionKeepsRowsAndPassword() {
    addRows(400, "多");
    // Deleting most of the 400 added rows leaves free pages, so a compaction has something to
    // remove and the file can shrink.
    TestAppDir::exec("delete from ss_saledetail where saleid>1100");
    TestAppDir::exec("delete from aa_goods where goodsid>1100");
    // The style is inserted and deleted again, so the highest number handed out is no longer in
    // the table. The insert after the compaction depends on this.
    TestAppDir::exec(
        "insert into pr_printcfg(stylename,defaultstyle,DefaultName,MydefineName,PrintFile,curno) "
        "values('二',0,'二','二','ss_sale2.fr3',2)");
    TestAppDir::exec("delete from pr_printcfg where stylename='二'");
    const QString content = sharedContent();
    const qint64 before = QFileInfo(m_app->databasePath()).size();
    // The compaction is refused while any connection holds the file, as the racing test shows, so
    // the shared one is closed first.
    ShareDM1->ShareConn.close();

    CompactDatabaseFile(m_app->databasePath(), TestAppDir::password());

    QVERIFY2(QFileInfo(m_app->databasePath()).size() < before, "the file did not shrink");
    QVERIFY(!DatabaseOpens(m_app->databasePath(), "another password"));
    CheckDatabaseFile(m_app->databasePath(), TestAppDir::password(), CheckDepth::Full);
    // "temp.mdb" and "bak" are the compaction's working names in the application directory;
    // neither may survive a successful run.
    QVERIFY(!QFileInfo::exists(file("temp.mdb")));
    QVERIFY(!QFileInfo::exists(file("bak")));
    ShareDM1->ShareConn.open();
    QCOMPARE(sharedContent(), content);
    // The numbering of the database itself goes on where it was, not from the gap.
    TestAppDir::exec(
        "insert into pr_printcfg(stylename,defaultstyle,DefaultName,MydefineName,PrintFile,curno) "
        "values('三',0,'三','三','ss_sale3.fr3',3)");
    QCOMPARE(TestAppDir::value("select RecID from pr_printcfg where stylename='三'"), QString("3"));
}

void DatabaseMaintenanceTest::failedCompactionKeepsTheDatabase() {
    const QString content = sharedContent();
    ShareDM1->ShareConn.close();
    const QByteArray before = hashOf(m_app->databasePath());
    // temp.mdb cannot be written: a folder with something inside holds its name.
    QVERIFY(QDir().mkpath(file("temp.mdb/inside")));
    // The compaction must throw, leave the hash of the database unchanged and leave no "bak" file
    // behind.
    QVERIFY_THROWS_EXCEPTION(DbError, CompactDatabaseFile(m_app->databasePath(), TestAppDir::password()));
    QCOMPARE(hashOf(m_app->databasePath()), before);
    QVERIFY(!QFileInfo::exists(file("bak")));
    ShareDM1->ShareConn.open();
    QCOMPARE(sharedContent(), content);
}

void DatabaseMaintenanceTest::startUpRepairsAnInterruptedSwap_data() {
    // Each row is a state an interrupted swap can leave on disk, plus the content the repair must
    // leave. For example, "between the renames" has no database file, the old one as "bak" and a
    // stray temp.mdb, and must end up with the old content.
    QTest::addColumn<QString>("database"); // what the database file holds: old, new, junk, none
    QTest::addColumn<QString>("bak");      // old, none
    QTest::addColumn<bool>("tempLeft");
    QTest::addColumn<QString>("expected"); // old or new
    QTest::newRow("between the renames") << "none"
                                         << "old" << true << "old";
    QTest::newRow("after the renames") << "new"
                                       << "old" << false << "new";
    QTest::newRow("new file damaged") << "junk"
                                      << "old" << false << "old";
    QTest::newRow("copy left over") << "old"
                                    << "none" << true << "old";
}

void DatabaseMaintenanceTest::startUpRepairsAnInterruptedSwap() {
    QFETCH(QString, database);
    QFETCH(QString, bak);
    QFETCH(bool, tempLeft);
    QFETCH(QString, expected);
    // Two backups give the old content and the new content (5 more rows), from which each row's
    // files are copied into place.
    const QString oldFile = makeBackup("old.bak");
    const QString oldContent = sharedContent();
    addRows(5, "新");
    const QString newFile = makeBackup("new.bak");
    const QString newContent = sharedContent();
    // The connection is dropped before the database file is removed, so the file can be deleted
    // and replaced.
    DisconnectDatabase();
    const QString db = m_app->databasePath();
    QFile::remove(db);
    if (database == "old" || database == "new")
        QVERIFY(QFile::copy(database == "old" ? oldFile : newFile, db));
    else if (database == "junk")
        writeFile(DatabaseFileName, "not a database");
    if (bak == "old")
        QVERIFY(QFile::copy(oldFile, file("bak")));
    if (tempLeft)
        writeFile("temp.mdb", "half a copy");

    // Whatever the row's files, the repair must leave the expected content and neither "bak" nor
    // "temp.mdb".
    RecoverDatabaseFiles(db, TestAppDir::password());

    QCOMPARE(contentOf(db), expected == "old" ? oldContent : newContent);
    QVERIFY(!QFileInfo::exists(file("bak")));
    QVERIFY(!QFileInfo::exists(file("temp.mdb")));
}

void DatabaseMaintenanceTest::killedMidwayLeavesAUsableDatabase_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("newContent"); // the restored rows are in place after the repair
    // The loops take the step constants as an ordered range. A compaction never changes rows, so
    // every compaction row expects the current rows.
    for (int step = StepCopyWritten; step <= StepBakDeleted; ++step)
        QTest::addRow("compaction, step %d", step) << "compact" << step << false;
    for (int step = StepCopyStarted; step <= StepBakDeleted; ++step)
        QTest::addRow("restore, step %d", step) << "restore" << step << (step >= StepCopyToDatabase);
}

void DatabaseMaintenanceTest::killedMidwayLeavesAUsableDatabase() {
    QFETCH(QString, op);
    QFETCH(int, step);
    QFETCH(bool, newContent);
    addRows(600, "多"); // over a megabyte, so that a restore's copy has a middle
    const QString backup = makeBackup("restore.bak");
    const QString backedUp = sharedContent();
    addRows(20, "后");
    const QString current = sharedContent();
    // Disconnecting first leaves the database file free for the child to work on.
    DisconnectDatabase();

    killChildAt(op, step, backup);
    // The QVERIFYs in killChildAt only return from that helper, so the test checks the failure
    // flag itself before going on.
    if (QTest::currentTestFailed())
        return;

    // What the next start of the program does before it connects.
    RecoverDatabaseFiles(m_app->databasePath(), TestAppDir::password());
    // After the repair, the file must pass the full check and hold the content this row expects,
    // and the working files must be gone.
    CheckDatabaseFile(m_app->databasePath(), TestAppDir::password(), CheckDepth::Full);
    QCOMPARE(contentOf(m_app->databasePath()), newContent ? backedUp : current);
    QVERIFY(!QFileInfo::exists(file("bak")));
    QVERIFY(!QFileInfo::exists(file("temp.mdb")));
}

void DatabaseMaintenanceTest::killedBackupKeepsTheEarlierOne_data() {
    QTest::addColumn<int>("step");
    // Every step here comes before the copy is renamed over the target.
    QTest::newRow("copy begun") << int(StepCopyStarted);
    QTest::newRow("copy written") << int(StepCopyWritten);
    QTest::newRow("copy checked") << int(StepCopyChecked);
}

// A backup killed at any point before its rename leaves the earlier backup under the target's
// name as it was, and the database untouched; the next backup goes through.
void DatabaseMaintenanceTest::killedBackupKeepsTheEarlierOne() {
    QFETCH(int, step);
    addRows(600, "多"); // over a megabyte, so that the copy has a middle
    const QString target = makeBackup("x.bak");
    const QByteArray before = hashOf(target);
    const QString backedUp = sharedContent();
    addRows(20, "后");
    const QString current = sharedContent();
    DisconnectDatabase();

    killChildAt("backup", step, target);
    if (QTest::currentTestFailed())
        return;

    // The earlier backup must be byte for byte as it was, and it still holds the rows from before
    // the 20 added ones.
    QCOMPARE(hashOf(target), before);
    QCOMPARE(contentOf(target), backedUp);
    RecoverDatabaseFiles(m_app->databasePath(), TestAppDir::password());
    CheckDatabaseFile(m_app->databasePath(), TestAppDir::password(), CheckDepth::Full);
    QCOMPARE(contentOf(m_app->databasePath()), current);
    // makeBackup uses the shared connection, which was dropped before the child ran, so it is
    // connected again.
    ConnectDatabase();
    makeBackup("x.bak");
    QCOMPARE(contentOf(target), current);
    // The next backup must replace the earlier one with the current rows and leave no ".part"
    // copy.
    QVERIFY(!QFileInfo::exists(target + ".part"));
}

void DatabaseMaintenanceTest::fullDiskKeepsTheDatabase() {
    addRows(600, "多");
    const QString content = sharedContent();
    DisconnectDatabase();
    const QByteArray before = hashOf(m_app->databasePath());
    // Every file the child writes stops at 64 KB, as if the disk were full.
    QProcess child;
    child.start(QStringLiteral(MAINTENANCE_CHILD),
                {"compact", m_app->databasePath(), TestAppDir::password(), "0", QString(), "65536"});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray said = child.readAllStandardOutput();
    QVERIFY2(said.startsWith("FAILED"), said.constData());
    // The child must report FAILED and exit with 1. The database hash, the absence of working
    // files and the content are then checked.
    QCOMPARE(child.exitCode(), 1);
    QCOMPARE(hashOf(m_app->databasePath()), before);
    QVERIFY(!QFileInfo::exists(file("temp.mdb")));
    QVERIFY(!QFileInfo::exists(file("bak")));
    QCOMPARE(contentOf(m_app->databasePath()), content);
}

namespace {
// Starts a child that saves receipts and waits until it is connected.
void startSaver(QProcess &child, const QString &connString, int count, const QString &mode, int firstId) {
    // The child gets "save", the connection string, the number of receipts, the mode and the first
    // receipt id.
    child.start(QStringLiteral(MAINTENANCE_CHILD),
                {"save", connString, QString::number(count), mode, QString::number(firstId)});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains("READY") && child.waitForReadyRead(10000))
        said += child.peek(1 << 16);
    QVERIFY2(said.contains("READY"), said.constData());
}

// The receipts a saver said it saved.
int savedBy(QProcess &child) {
    // Only the last "SAVED n" line counts. For lines "SAVED 1" and "SAVED 2" it returns 2, and
    // with no such line it returns 0. Other lines such as READY are ignored.
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    int saved = 0;
    for (const QByteArray &line : lines)
        if (line.startsWith("SAVED "))
            saved = line.mid(6).toInt();
    return saved;
}
} // namespace

// Another process saving receipts while this one compacts: while it holds its connection the
// compaction is refused with the reason; when it opens the file for each save, compactions and
// saves take turns, and every receipt it was told was saved is in the database afterwards.
void DatabaseMaintenanceTest::compactionRacingSavesOfAnotherProcessLosesNothing() {
    addRows(50, "多");
    // The connection string is taken before closing, so the children open the same database file.
    const QString connString = ShareDM1->ShareConn.connectionString();
    const QString db = m_app->databasePath();
    ShareDM1->ShareConn.close();

    QProcess holder;
    startSaver(holder, connString, 100000, "hold", 800000);
    // The 100 ms pause lets the holder save some receipts while keeping its connection open.
    QTest::qWait(100);
    try {
        CompactDatabaseFile(db, TestAppDir::password());
        QFAIL("the file was compacted under another program's connection");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains("正被另一个程序") &&
                     error.message().contains(QDir::toNativeSeparators(db)),
                 qPrintable(error.message()));
    }
    // A compaction refused because the file is in use must not leave its temp.mdb behind.
    QVERIFY(!QFileInfo::exists(file("temp.mdb")));
    holder.kill();
    QVERIFY(holder.waitForFinished());
    const int heldSaves = savedBy(holder);
    // The holder must have reported at least one save before it was killed; this is compared with
    // the table afterwards.
    QVERIFY(heldSaves > 0);

    QProcess saver;
    startSaver(saver, connString, 100, "reopen", 900000);
    int compactions = 0;
    int refusals = 0;
    // Compaction attempts and 20 ms waits take turns until the saver exits. Each attempt either
    // succeeds or is refused for the in-use reason; any other DbError fails the test.
    while (saver.state() != QProcess::NotRunning) {
        try {
            CompactDatabaseFile(db, TestAppDir::password());
            ++compactions;
        } catch (const DbError &error) {
            QVERIFY2(error.message().contains("正被另一个程序"), qPrintable(error.message()));
            ++refusals;
        }
        saver.waitForFinished(20); // the saver gets its turns
    }
    QCOMPARE(saver.exitCode(), 0);
    QCOMPARE(savedBy(saver), 100);
    qInfo("%d compactions, %d refused while a save held the file", compactions, refusals);
    // Every one of the 100 announced saves must be done, with at least one compaction between
    // them.
    QVERIFY(compactions > 0);

    ShareDM1->ShareConn.open();
    // Ids above 900000 belong to the reopening saver, and all 100 must be in the table.
    QCOMPARE(TestAppDir::value("select count(*) from ss_sale where saleid>900000"), QString("100"));
    // The holder was killed at any moment: a receipt committed but not yet announced may be there.
    const int held =
        TestAppDir::value("select count(*) from ss_sale where saleid>800000 and saleid<900000").toInt();
    QVERIFY2(held == heldSaves || held == heldSaves + 1, qPrintable(QString::number(held)));
    CheckDatabaseFile(db, TestAppDir::password(), CheckDepth::Full);
}

void DatabaseMaintenanceTest::fullDiskIsSaidInChineseNamingTheChosenFile_data() {
    QTest::addColumn<QString>("op");
    QTest::newRow("backup") << "backup";
    QTest::newRow("compaction") << "compact";
    QTest::newRow("restore") << "restore";
}

// On a full disk (here: every file stops growing at 64 KB) the operator reads the reason in Chinese, naming
// the file chosen (the backup's target, the backup restored, the database compacted), never a temporary file;
// the engine's or the system's words may only follow in brackets.
void DatabaseMaintenanceTest::fullDiskIsSaidInChineseNamingTheChosenFile() {
    QFETCH(QString, op);
    addRows(600, "多");
    const QString backup = makeBackup("restore.bak");
    const QString target = file("x.bak");
    DisconnectDatabase();
    const QString chosen = op == "backup" ? target : op == "restore" ? backup : m_app->databasePath();
    QProcess child;
    child.start(QStringLiteral(MAINTENANCE_CHILD), {op, m_app->databasePath(), TestAppDir::password(), "0",
                                                    op == "backup" ? target : backup, "65536"});
    QVERIFY(child.waitForFinished(60000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    // The output must start with "FAILED ", name the chosen file in native separators and name no
    // temporary file.
    QVERIFY2(said.startsWith("FAILED "), qPrintable(said));
    QVERIFY2(said.contains(QDir::toNativeSeparators(chosen)), qPrintable(said));
    QVERIFY2(!said.contains(".part") && !said.contains("temp.mdb"), qPrintable(said));
    // Without the file names and what is in brackets, no English words are left.
    QString rest = said.mid(7);
    for (const QString &path : {chosen, m_app->databasePath(), backup, target})
        rest.remove(QDir::toNativeSeparators(path));
    // Full-width and ASCII brackets are both removed, along with what they hold.
    rest.remove(QRegularExpression("（[^）]*）|\\([^)]*\\)"));
    // Any run of three or more Latin letters fails. "（disk full）" is removed by the step before,
    // but "disk full" outside brackets would fail.
    QVERIFY2(!rest.contains(QRegularExpression("[A-Za-z]{3,}")), qPrintable(said));
    QVERIFY(!QFileInfo::exists(target + ".part"));
}

// Builds a main function on QCoreApplication. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(DatabaseMaintenanceTest)
#include "DatabaseMaintenanceTest.moc"
