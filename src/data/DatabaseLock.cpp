/*
 * Takes and releases the locks described in the header through fcntl open-file-description locks
 * on a descriptor each DatabaseLock owns, and keeps a process-wide set of the databases whose
 * maintenance lock this process holds. The lock file is named from the database's canonical path,
 * so two spellings of one path share one lock.
 */
#include "data/DatabaseLock.h"

#include "data/DbError.h"
#include "data/DbFailureReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The canonical paths of the databases this process holds the maintenance lock of.
QSet<QString> &maintainedHere() {
    static QSet<QString> paths;
    return paths;
}

QString canonical(const QString &database) {
    const QFileInfo info(database);
    const QString path = info.canonicalFilePath();
    // A database that does not exist yet has no canonical path, so its cleaned absolute path is
    // used.
    return path.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : path;
}

QString busyText(DatabaseLock::Kind kind, const QString &database) {
    const QString shown = QDir::toNativeSeparators(database);
    switch (kind) {
    case DatabaseLock::Kind::Instance:
        return QStringLiteral("数据库文件 %1 正被本程序的另一个副本使用，不能同时运行两个副本。").arg(shown);
    case DatabaseLock::Kind::Connection:
        return QStringLiteral("数据库文件 %1 正在压缩或恢复，暂时不能使用，请稍后再试。").arg(shown);
    case DatabaseLock::Kind::Maintenance:
        break;
    }
    // Maintenance, and any other kind, falls through to the general message about another program
    // holding the file.
    return QStringLiteral("数据库文件 %1 正被另一个程序（或本程序的另一个副本）使用，"
                          "请先关闭它再试。")
        .arg(shown);
}
} // namespace

QString DatabaseLock::lockFileOf(const QString &database) {
    return canonical(database) + QStringLiteral(".lock");
}

DatabaseLock::DatabaseLock(const QString &database, Kind kind) {
    const QString lockFile = lockFileOf(database);
    // O_CLOEXEC keeps the descriptor, and so the lock, from passing to child processes.
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw DbError(QStringLiteral("无法建立数据库的锁文件 %1：%2")
                          .arg(QDir::toNativeSeparators(lockFile), SystemFailureReason(errno)));
    struct flock lock {};
    lock.l_type = kind == Kind::Connection ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Instance takes byte 0 exclusively; Connection shares byte 1 and Maintenance takes it
    // exclusively, so a compaction fails while any connection is open and blocks new ones.
    lock.l_start = kind == Kind::Instance ? 0 : 1;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        ::close(fd);
        // EAGAIN and EACCES mean another holder has the byte; any other error is a system failure
        // reported with its reason.
        if (error == EAGAIN || error == EACCES)
            throw DbError(busyText(kind, database));
        throw DbError(QStringLiteral("无法锁定数据库文件 %1：%2")
                          .arg(QDir::toNativeSeparators(database), SystemFailureReason(error)));
    }
    m_fd = fd;
    // Only the maintenance lock is recorded, and the key stays empty otherwise, so the destructor
    // removes nothing for the other kinds.
    if (kind == Kind::Maintenance) {
        m_key = canonical(database);
        maintainedHere().insert(m_key);
    }
}

DatabaseLock::~DatabaseLock() {
    if (!m_key.isEmpty())
        maintainedHere().remove(m_key);
    if (m_fd >= 0)
        ::close(m_fd); // closing the description releases its locks
}

bool MaintenanceLockHeldHere(const QString &database) {
    return !maintainedHere().isEmpty() && maintainedHere().contains(canonical(database));
}
