/*
 * Detects that the shared server connection has dropped and reopens it in place, checking the book
 * again before use.
 */
#include "data/BookReconnect.h"

#include "data/DatabaseFile.h"
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"

namespace {
// SQLSTATE of a connection that failed or is gone (class 08, connection exception).
constexpr QLatin1StringView LostConnectionState("08006");
} // namespace

bool BookConnectionLost() {
    if (!ShareDM1)
        return false;
    DbConnection &connection = ShareDM1->ShareConn;
    // Only the SQLSTATE of the last engine error tells that the link is gone; on the file, or with
    // no shared module, nothing is reported lost.
    return connection.isServer() && connection.engineError(QString()).sqlState() == LostConnectionState;
}

void ReconnectDatabase() {
    DbConnection &connection = ShareDM1->ShareConn;
    connection.setConnectionString(ConnString);
    connection.open();
    // Any failing check closes the connection again before rethrowing, so it is never left open
    // but unchecked.
    try {
        CheckProgramTables(connection);
        connection.checkWritable();
    } catch (...) {
        connection.close();
        throw;
    }
}
