/*
 * Writes an import's text files under AppDir: the day's error log, which is appended to, and the
 * success and error result lists, which are replaced whole. Each writer returns false on failure.
 * Through the shared helpers it also gives a reason that names the native path and a cause taken
 * from the file's error.
 */
#include "import/ImportResultFiles.h"

#include "data/Globals.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString ImportErrorLogPath(const QDate &day) {
    return AppDir + QStringLiteral("/ErrorLog/") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".txt");
}

namespace {
// Always returns false, so a caller can return its result directly.
bool failed(QString *reason, const QString &path, const QString &why) {
    if (reason)
        *reason = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), why);
    return false;
}

QString fileReason(const QFileDevice &file) {
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return QStringLiteral("磁盘空间已满或系统资源不足");
    case QFileDevice::PermissionsError:
        return QStringLiteral("没有写入权限");
    case QFileDevice::OpenError:
        return QStringLiteral("文件无法打开（文件夹不存在、没有权限或文件被占用）");
    default:
        return QStringLiteral("写入失败（%1）").arg(file.errorString());
    }
}
} // namespace

bool AppendImportErrorLog(const QStringList &errorLines, const QDateTime &now, QString *reason) {
    if (errorLines.isEmpty())
        return true;
    const QString stamp =
        QStringLiteral("【") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("】");
    QStringList stamped;
    for (const QString &line : errorLines)
        stamped.append(line + stamp);
    const QString path = ImportErrorLogPath(now.date());
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(AppDir + QStringLiteral("/ErrorLog")))
        return failed(reason, path, QStringLiteral("无法建立文件夹 ErrorLog"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed(reason, path, fileReason(file));
    const QByteArray text = stamped.join(QStringLiteral("\r\n")).toUtf8();
    // A short write counts as a failure, just as a write error does; the flush brings a full disk
    // to light here rather than at close.
    if (file.write(text) != text.size() || !file.flush())
        return failed(reason, path, fileReason(file));
    return true;
}

bool WriteImportResultList(const QString &path, const QStringList &lines, QString *reason) {
    QStringList ended;
    for (const QString &line : lines)
        ended.append(line + u'\r');
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous list untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(reason, path, fileReason(file));
    // The result of write is not checked here, because a write error makes commit() return false.
    file.write(ended.join(QStringLiteral("\r\n")).toUtf8());
    if (!file.commit())
        return failed(reason, path, fileReason(file));
    return true;
}

QString ImportSuccessListPath() {
    return AppDir + QStringLiteral("/InDataSuccess.txt");
}

QString ImportErrorListPath() {
    return AppDir + QStringLiteral("/InDataError.txt");
}
