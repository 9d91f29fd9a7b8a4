#include "data/BookWriteLock.h"

#include "data/Sharedm2.h"

#include <QElapsedTimer>

namespace {
// The advisory lock's key; advisory locks belong to one database, so one key serves every book.
constexpr const char *BookLockStatement = "select pg_advisory_xact_lock(20240517)";

qint64 totalWait = 0;
// The transaction that holds the lock already (DbConnection::workSerial: a rollback to a
// savepoint taken before the lock gives the lock back, and gives a new number).
quint64 lockedIn = 0;
} // namespace

void LockBookForWriting() {
    DbConnection &connection = ShareDM1->ShareConn;
    if (!connection.isServer() || !connection.inTransaction() || connection.workSerial() == lockedIn)
        return;
    QElapsedTimer waited;
    waited.start();
    connection.executeNative(QString::fromLatin1(BookLockStatement));
    lockedIn = connection.workSerial();
    NoteLockWait(waited.nsecsElapsed() / 1000);
}

void NoteLockWait(qint64 microseconds) {
    totalWait += microseconds;
}

qint64 TotalBookLockWait() {
    return totalWait;
}
