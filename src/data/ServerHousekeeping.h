#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class DbConnection;
struct ConnectionParams;

// Backups, restores and compaction of a book on a server, through PostgreSQL's own client
// programs (pg_dump, pg_restore). Failures raise DbError with the reason.

// Writes a dump of the database (pg_dump -Fc) to file, then has pg_restore --list read it
// through; a dump that does not read back is removed and reported.
void BackupServerDatabase(const ConnectionParams &db, const QString &file);

// The day's dump at the end of the program: the path of DailyBackupPath, replaced when the
// day's exists.
void WriteDailyServerBackup(const ConnectionParams &db, const QString &appDir, const QDate &day);

// The other sessions on the connection's database, one "user@address (program)" each; the
// connection's own (and its reading connection) are not among them.
QStringList OtherServerSeats(DbConnection &connection);

// Restores a dump of BackupServerDatabase into the database in one transaction: every table
// of the book is dropped and made again from the dump, or nothing changes. The dump is read
// through first (pg_restore --list).
void RestoreServerDatabase(const ConnectionParams &db, const QString &file);

// VACUUM ANALYZE of the database (vacuumdb --analyze).
void CompactServerDatabase(const ConnectionParams &db);
