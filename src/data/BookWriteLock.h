#pragma once

#include <QtGlobal>

// Several seats share one book on a server. Taking a key (xt_tablekey) or a receipt number
// reads the highest value, then writes the next one; two seats doing that at once would take
// the same. Every write transaction that takes a key or a number therefore first takes the
// book's write lock: a transaction-scoped advisory lock of the server database, released by
// the commit or rollback. The next seat waits for it and then reads what the first committed,
// so keys stay unique and numbers follow one another without gaps.
// On the file nothing is done: a write transaction there holds the whole file already.
// Outside a transaction nothing is done either (a number shown before the save is taken again
// inside the save's transaction), nor in a transaction that holds the lock already.
void LockBookForWriting();

// The same lock taken in a batch of statements (DbConnection::runBatch) with the reads that
// follow it: BookLockNeeded says whether the open transaction must still take it, the
// statement (the server's own) goes first in the batch, and BookLockTaken notes it afterwards,
// with how long the batch waited.
bool BookLockNeeded();
QString BookLockStatement();
void BookLockTaken(qint64 waitedMicroseconds);
// When this process last took the book's lock (steady clock, in nanoseconds), so that a
// benchmark can tell how long a save held it.
qint64 LastBookLockTakenAt();

// How long this process has waited in all for the book's write lock and for counter rows
// (ReserveKeys), in microseconds.
qint64 TotalBookLockWait();
// Records a wait of that kind.
void NoteLockWait(qint64 microseconds);
