#pragma once

#include <QString>

// Creates a fresh, password-protected database file: the twelve tables every database holds
// before its first login (the schema upgrade adds the rest), their indexes, and the rows a
// new installation needs: the remembered-login row, the administrator 管理员 without a
// password, the default company row, and the receipt print style.
// The file is written under a temporary name beside it and renamed into place once complete,
// so that a creation broken off (an error, or the process killed) leaves no file under the
// name; a creation that was killed before is cleaned up by the next. An empty (0-byte) file
// under the name holds nothing and is replaced.
// Raises DbError when a file exists already or cannot be written; leaves no file then.
void CreateDatabase(const QString &path, const QString &password);

class DbConnection;

// The same tables, indexes and rows in the empty database on a server that connection is
// connected to, with the functions the translator's statements call there, in one
// transaction. Raises DbError when the database holds tables already (another program's).
void CreateServerDatabase(DbConnection &connection);
// A server database takes this system's books only if it folds letter case as the file does:
// the Latin letters a–z alone. PostgreSQL folds by the database's character classification
// (LC_CTYPE), and a UTF-8 one would also take Ä for ä or Ａ for ａ. Raises DbError saying how
// to make a database that fits.
void CheckServerLetterCase(DbConnection &connection);

// Raises DbError, with the message for a file that is not a database of this program, when
// the open connection lacks one of the tables every database holds from its creation on (an
// empty file opens as a database without tables). Other errors of the engine raise as they are.
void CheckProgramTables(DbConnection &connection);
