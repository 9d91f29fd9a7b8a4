#include "data/BookWriteLock.h"

#include "data/Sharedm2.h"

#include <QElapsedTimer>

#include <chrono>

namespace {
// The advisory lock's key; advisory locks belong to one database, so one key serves every book.
constexpr const char *BookLockText = "select pg_advisory_xact_lock(20240517)";

qint64 totalWait = 0;
// The transaction that holds the lock already (DbConnection::workSerial: a rollback to a
// savepoint taken before the lock gives the lock back, and gives a new number).
quint64 lockedIn = 0;

qint64 takenAt = 0;

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

bool BookLockNeeded() {
    const DbConnection &connection = ShareDM1->ShareConn;
    return connection.isServer() && connection.inTransaction() && connection.workSerial() != lockedIn;
}

QString BookLockStatement() {
    return QString::fromLatin1(BookLockText);
}

void BookLockTaken(qint64 waitedMicroseconds) {
    lockedIn = ShareDM1->ShareConn.workSerial();
    takenAt = steadyNanoseconds();
    NoteLockWait(waitedMicroseconds);
}

qint64 LastBookLockTakenAt() {
    return takenAt;
}

void LockBookForWriting() {
    if (!BookLockNeeded())
        return;
    QElapsedTimer waited;
    waited.start();
    ShareDM1->ShareConn.executeNative(BookLockStatement());
    BookLockTaken(waited.nsecsElapsed() / 1000);
}

void NoteLockWait(qint64 microseconds) {
    totalWait += microseconds;
}

qint64 TotalBookLockWait() {
    return totalWait;
}
