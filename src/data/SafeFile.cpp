/*
 * Copies, renames, syncs and deletes files through POSIX calls, turning each failure into a
 * DbError whose message fail builds from errno. CopyFileSynced and DigestOfFile both read
 * one-megabyte chunks through readFull into addToDigest, so a copy's digest equals the copied
 * file's digest read back in the same process. Before raising, descriptors are closed with errno
 * saved and restored, because fail reads errno afterwards.
 */
#include "data/SafeFile.h"

#include "data/DbError.h"
#include "data/DbFailureReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

QString systemReason() {
    return SystemFailureReason(errno);
}

[[noreturn]] void fail(const QString &what, const QString &path) {
    // The message is the action, the native path, then the system's reason in full-width
    // parentheses.
    throw DbError(QStringLiteral("%1%2（%3）").arg(what, shown(path), systemReason()));
}

void syncPath(const QString &path, int flags, const QString &what) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        fail(what, path);
    // Folders of some file systems cannot be synced; their entries are safe there anyway.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EBADF) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fail(what, path);
    }
    ::close(fd);
}

// Writes all of a buffer, going on after short writes and interrupted calls.
bool writeAll(int fd, const char *data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A short write advances past the n bytes taken, and the rest is written again.
        data += n;
        size -= n;
    }
    return true;
}

// Fills the buffer but at the end of the file, going on after short reads and interrupted
// calls, so that the digest's megabytes lie at the same places however the system reads.
// Returns the bytes read, or -1.
qint64 readFull(int fd, char *data, qint64 size) {
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, static_cast<size_t>(size - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Only end of file gives a short count, so a caller seeing fewer bytes than asked knows no
        // more follow.
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

constexpr qint64 DigestChunk = 1 << 20;

void addToDigest(FileDigest &digest, const char *data, qint64 size) {
    // The seed is never 0 at the start: 0 would leave Qt's AES hash unused.
    digest.hash =
        qHashBits(data, static_cast<size_t>(size), digest.hash ? digest.hash : 0x9e3779b97f4a7c15ULL);
    digest.size += size;
}
} // namespace

QString PartialNameOf(const QString &target) {
    return target + QStringLiteral(".part");
}

void SyncFile(const QString &path) {
    syncPath(path, O_RDONLY, QStringLiteral("无法把数据写入磁盘："));
}

void SyncFolderOf(const QString &path) {
    syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY, QStringLiteral("无法把数据写入磁盘："));
}

void RenameDurably(const QString &from, const QString &to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw DbError(
            QStringLiteral("无法把 %1 改名为 %2（%3）").arg(shown(from), shown(to), systemReason()));
    // Syncing the target's folder makes the renamed entry itself durable.
    SyncFolderOf(to);
}

void RemoveIfExists(const QString &path) {
    // A file that is already absent counts as removed.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        fail(QStringLiteral("无法删除文件："), path);
}

FileDigest CopyFileSynced(const QString &from, const QString &to,
                          const std::function<void(qint64)> &afterChunk) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(QStringLiteral("无法读取文件："), from);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        errno = saved;
        fail(QStringLiteral("无法写入文件："), to);
    }
    QByteArray buffer(DigestChunk, Qt::Uninitialized);
    FileDigest digest;
    for (;;) {
        const qint64 n = readFull(in, buffer.data(), DigestChunk);
        if (n < 0 || !writeAll(out, buffer.constData(), n)) {
            const int saved = errno;
            const bool reading = n < 0;
            ::close(in);
            ::close(out);
            errno = saved;
            fail(reading ? QStringLiteral("无法读取文件：") : QStringLiteral("无法写入文件："),
                 reading ? from : to);
        }
        // An empty source stops here: afterChunk never runs and the digest stays size 0, hash 0.
        if (n == 0)
            break;
        addToDigest(digest, buffer.constData(), n);
        if (afterChunk)
            afterChunk(digest.size);
        // A 2.5 MiB file gives chunks of 1, 1 and 0.5 MiB, and afterChunk sees 1048576, 2097152
        // and 2621440; an exactly 2 MiB file takes a third read that returns 0.
        if (n < DigestChunk)
            break;
    }
    ::close(in);
    const bool synced = ::fsync(out) == 0;
    // fsync's errno is kept because close may change it; when only close fails, close's own errno
    // is reported.
    const int saved = errno;
    if (::close(out) != 0 || !synced) {
        if (!synced)
            errno = saved;
        fail(QStringLiteral("无法把数据写入磁盘："), to);
    }
    return digest;
}

FileDigest DigestOfFile(const QString &path) {
    const int in = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(QStringLiteral("无法读取文件："), path);
    QByteArray buffer(DigestChunk, Qt::Uninitialized);
    FileDigest digest;
    for (;;) {
        const qint64 n = readFull(in, buffer.data(), DigestChunk);
        if (n < 0) {
            const int saved = errno;
            ::close(in);
            errno = saved;
            fail(QStringLiteral("无法读取文件："), path);
        }
        if (n > 0)
            addToDigest(digest, buffer.constData(), n);
        if (n < DigestChunk)
            break;
    }
    ::close(in);
    return digest;
}
