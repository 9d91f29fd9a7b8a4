/*
 * Wraps the server housekeeping calls in the wait banner and message boxes, and turns every
 * DbError into a shown message instead of letting it escape. The connection parameters are parsed
 * from ConnString again on each call. Restore also uses the shared connection to look for other
 * seats, and closes that connection for the duration of the restore.
 */
#include "app/ServerDatabaseCommands.h"

#include "data/Clock.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/ServerHousekeeping.h"
#include "data/Sharedm2.h"
#include "ui/UiServices.h"
#include "ui/Xt_myhint.h"

namespace {
ConnectionParams database() {
    return DbConnection::parseConnectionString(ConnString);
}

DbConnection &connection() {
    return ShareDM1->ShareConn;
}
} // namespace

void BackupServerDatabaseCommand(const QString &target) {
    try {
        // The banner lives only inside the try block, so it is already gone when either message
        // appears.
        const WaitBannerShown banner(QStringLiteral("正在备份数据，请稍候......"));
        BackupServerDatabase(database(), target);
    } catch (const DbError &error) {
        ShowInfo(QStringLiteral("备份失败！\r\n原因：") + error.message());
        return;
    }
    ShowInfo(QStringLiteral("备份成功！"));
}

bool RestoreServerDatabaseCommand(const QString &chosen) {
    QStringList others;
    try {
        // If the seat query fails, the restore stops before anything is touched.
        others = OtherServerSeats(connection());
    } catch (const DbError &error) {
        ShowInfo(QStringLiteral("恢复失败！\r\n原因：") + error.message() +
                 QStringLiteral("\r\n现有数据没有任何改动。"));
        return false;
    }
    if (!others.isEmpty()) {
        ShowInfo(QStringLiteral("恢复失败！\r\n原因：其他工作站正在使用数据库：") +
                 others.join(QStringLiteral("、")) + QStringLiteral("\r\n现有数据没有任何改动。"));
        return false;
    }
    {
        WaitBannerShown banner(QStringLiteral("正在恢复数据，请稍候......"));
        // The restore drops and makes again every table: no statement of this seat in the way.
        connection().close();
        QString failure;
        try {
            RestoreServerDatabase(database(), chosen);
        } catch (const DbError &error) {
            failure = error.message();
        }
        // Reopened whether or not the restore worked, so the rest of the program keeps a usable
        // connection.
        connection().open();
        if (!failure.isEmpty()) {
            // The banner object is still in scope here, so it is hidden by hand before the message
            // is shown.
            HideWaitBanner();
            // One transaction: a failed restore has changed nothing.
            ShowInfo(QStringLiteral("恢复失败！所选文件不能用来恢复。\r\n原因：") + failure +
                     QStringLiteral("\r\n现有数据没有任何改动。"));
            return false;
        }
    }
    ShowInfo(QStringLiteral("恢复成功！系统将退出，请重新登录！"));
    return true;
}

void CompactServerDatabaseCommand() {
    // An empty failure text stands for success when the message is chosen below.
    QString failure;
    {
        const WaitBannerShown banner(QStringLiteral("正在压缩数据，请稍候......"));
        try {
            CompactServerDatabase(database());
        } catch (const DbError &error) {
            failure = error.message();
        }
    }
    ShowInfo(failure.isEmpty() ? QStringLiteral("压缩成功！")
                               : QStringLiteral("压缩失败！\r\n原因：") + failure);
}

bool WriteServerExitBackup() {
    try {
        const WaitBannerShown banner(QStringLiteral("正在备份数据，请稍候......"));
        // The dump is written under AppDir for Clock's today.
        WriteDailyServerBackup(database(), AppDir, Clock::today());
        return true;
    } catch (const DbError &error) {
        ShowInfo(QStringLiteral("自动备份数据失败！\r\n原因：") + error.message());
        return false;
    }
}
