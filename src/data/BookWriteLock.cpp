#include "data/BookWriteLock.h"

#include "data/Sharedm2.h"

namespace {
// The advisory lock's key; advisory locks belong to one database, so one key serves every book.
constexpr const char *BookLockStatement = "select pg_advisory_xact_lock(20240517)";
} // namespace

void LockBookForWriting() {
    DbConnection &connection = ShareDM1->ShareConn;
    if (!connection.isServer() || !connection.inTransaction())
        return;
    connection.executeNative(QString::fromLatin1(BookLockStatement));
}
