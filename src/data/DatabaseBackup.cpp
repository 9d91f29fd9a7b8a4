#include "data/DatabaseBackup.h"

#include "data/DatabaseCheck.h"
#include "data/DatabaseSwap.h"
#include "data/DbConnection.h"
#include "data/DbError.h"
#include "data/DbFailureReason.h"
#include "data/DbTransaction.h"
#include "data/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool sameFile(const QString &a, const QString &b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
} // namespace

void BackupDatabase(DbConnection &source, const QString &target, const QString &password) {
    if (!source.isOpen())
        throw DbError(QStringLiteral("数据库未连接。"));
    if (source.isServer())
        throw DbError(QStringLiteral("服务器上的数据库不能备份成文件。"));
    if (sameFile(source.fileName(), target))
        throw DbError(QStringLiteral("不能把数据库备份到它自己的文件上。"));
    const QString part = PartialNameOf(target);
    try {
        RemoveIfExists(part);
        FileDigest copied;
        {
            // While the transaction runs no writer can change the file, and everything
            // committed is in it (the rollback journal is gone after each commit). The copy
            // keeps the file's pages as they are, encrypted with the same key: nothing is
            // decrypted.
            DbTransaction transaction(source);
            bool started = false;
            copied = CopyFileSynced(source.fileName(), part, [&started](qint64) {
                if (!started) {
                    started = true;
                    ReachMaintenanceStep(StepCopyStarted);
                }
            });
        }
        ReachMaintenanceStep(StepCopyWritten);
        try {
            // The copy as it reads back holds the bytes read from the database, and it opens
            // with the password as this program's database.
            if (DigestOfFile(part) != copied)
                throw DbError(QStringLiteral("副本读回的内容与数据库文件不同。"));
            CheckDatabaseFile(part, password, CheckDepth::Schema);
        } catch (const DbError &error) {
            throw DbError(QStringLiteral("备份文件检查未通过：%1").arg(error.message()));
        }
        ReachMaintenanceStep(StepCopyChecked);
        RenameDurably(part, target);
    } catch (const std::exception &error) {
        try {
            RemoveIfExists(part);
        } catch (const DbError &) {
        }
        // The operator chose the target: the reason names it, never the temporary copy.
        throw DbError(FailureReasonAbout(error, target, {part}));
    }
}

void CopyDatabaseFile(DbConnection &source, const QString &target, const QString &password) {
    BackupDatabase(source, target, password);
}

QString BackupFileName(const QDate &day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("_data.bak");
}

QString DailyBackupPath(const QString &appDir, const QDate &day) {
    return appDir + QStringLiteral("/自动备份数据/") + BackupFileName(day);
}

void WriteDailyBackup(DbConnection &source, const QString &appDir, const QDate &day,
                      const QString &password) {
    const QString target = DailyBackupPath(appDir, day);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法建立文件夹 %1。").arg(QDir::toNativeSeparators(folder)));
    CopyDatabaseFile(source, target, password);
}
