/*
 * Turns failures into reasons for the operator: file engine result codes, PostgreSQL SQLSTATEs,
 * errno values and any other exception. FailureReason picks the path: a DbError with an engine
 * code goes through the code tables, and one with a SQLSTATE through the server table, falling
 * back to its message. Other application errors give their message, and the rest give what().
 * FailureMessage puts the reason on a "原因：" line after a message. FailureReasonAbout rewrites
 * temporary file names in a reason to the file the operator chose.
 */
#include "data/DbFailureReason.h"

#include "data/DbError.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Defined before the SQLCipher header so it declares the codec parts of its API.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

QString EngineFailureReason(int engineCode, const QString &engineMessage) {
    // Extended codes come first: their primary codes (I/O error, read-only, constraint) would give
    // the wrong reason for these three.
    switch (engineCode) {
    case SQLITE_IOERR_NOMEM:
        return QStringLiteral("内存不足。");
    case SQLITE_READONLY_DBMOVED:
        return QStringLiteral("数据库文件已被移走或删除。");
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("要保存的编号或关键字已经存在。");
    default:
        break;
    }
    // The low byte of an extended result code is its primary code, so for example
    // SQLITE_BUSY_SNAPSHOT reads as SQLITE_BUSY.
    switch (engineCode & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，不能写入（请检查文件的只读属性和所在文件夹的写入权限）。");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间已满，数据库文件无法写入。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库文件已被其他程序锁定，请关闭正在使用它的程序后再试。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错（磁盘故障、网络中断或文件被移走）。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件或它的临时文件（请检查所在文件夹的写入权限）。");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有访问数据库文件的权限。");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足。");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太长，超出了数据库的限制。");
    case SQLITE_CONSTRAINT:
        // The constraint reason carries the text it is given, since it alone names which
        // constraint failed.
        return QStringLiteral("数据不符合数据库的约束条件（%1）").arg(engineMessage);
    case SQLITE_ABORT:
        return QStringLiteral("数据库中止了本次操作，所做的修改已全部撤销。");
    case SQLITE_SCHEMA:
        return QStringLiteral("数据库结构在操作中发生了变化，请重试。");
    default:
        return QStringLiteral("数据库出错（%1）").arg(engineMessage);
    }
}

namespace {

// The server's failures in the words the file's have (SQLSTATE classes of PostgreSQL); the
// data layer's own server errors already carry operator words and go unchanged.
QString ServerFailureReason(const QString &sqlState, const QString &engineText) {
    // 23505 is the unique violation, given the same words as the file's UNIQUE and PRIMARYKEY
    // codes; other class 23 codes are the remaining integrity violations.
    if (sqlState == QLatin1StringView("23505"))
        return QStringLiteral("要保存的编号或关键字已经存在。");
    if (sqlState.startsWith(QLatin1StringView("23")))
        return QStringLiteral("数据不符合数据库的约束条件（%1）").arg(engineText);
    if (sqlState == QLatin1StringView("53100"))
        return QStringLiteral("服务器的磁盘空间已满，数据库无法写入。");
    if (sqlState == QLatin1StringView("53200"))
        return QStringLiteral("内存不足。");
    // Empty means no table entry, and FailureReason then falls back to the error's message.
    return QString();
}

} // namespace

QString FailureReason(const std::exception &error) {
    if (const auto *dbError = dynamic_cast<const DbError *>(&error)) {
        // Checked before the SQLSTATE; server errors carry engine code 0, so they never take this
        // path.
        if (dbError->engineCode() != 0)
            return EngineFailureReason(dbError->engineCode(), dbError->message());
        if (!dbError->sqlState().isEmpty()) {
            const QString reason = ServerFailureReason(dbError->sqlState(), dbError->engineText());
            if (!reason.isEmpty())
                return reason;
        }
        return dbError->message();
    }
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return appError->message();
    return QString::fromUtf8(error.what());
}

QString FailureMessage(const QString &message, const std::exception &error) {
    return FailureMessage(message, FailureReason(error));
}

QString FailureMessage(const QString &message, const QString &reason) {
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n原因：") + reason;
}

QString SystemFailureReason(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("磁盘空间已满");
    case EDQUOT:
        return QStringLiteral("磁盘配额已用完");
    case EFBIG:
        return QStringLiteral("文件超出了系统允许的大小（磁盘空间或配额不足）");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限（请检查文件的只读属性和所在文件夹的写入权限）");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件");
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("同名的文件或文件夹已经存在");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被其他程序使用");
    case EIO:
        return QStringLiteral("读写磁盘时出错（磁盘故障或连接中断）");
    case EXDEV:
        return QStringLiteral("不能跨磁盘改名");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    default:
        // An unlisted number gives the number and the system's own text, decoded from the local
        // 8-bit encoding.
        return QStringLiteral("系统错误 %1（%2）")
            .arg(errorNumber)
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

QString FailureReasonAbout(const std::exception &error, const QString &chosenFile,
                           const QStringList &temporaryFiles, const QString &replacedBy) {
    QString reason = FailureReason(error);
    const QString chosen = QDir::toNativeSeparators(chosenFile);
    // With no replacement given, temporary names turn into the chosen file's name.
    const QString replacement = replacedBy.isEmpty() ? chosen : QDir::toNativeSeparators(replacedBy);
    QStringList temporaries;
    for (const QString &file : temporaryFiles)
        temporaries.append(QDir::toNativeSeparators(file));
    // Longer names first, so that "x.bak.part" is not half replaced through "x.bak".
    std::sort(temporaries.begin(), temporaries.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &temporary : std::as_const(temporaries))
        reason.replace(temporary, replacement);
    // Example: a reason that names none of the files becomes the chosen path, "：" and the reason.
    if (!reason.contains(chosen))
        reason = chosen + QStringLiteral("：") + reason;
    return reason;
}
