#pragma once

#include <QString>

// The database commands when the book is on a server: the same questions, banners and
// messages as on the file, the work done by the server's client programs.

// Writes a dump to target and says how it went.
void BackupServerDatabaseCommand(const QString &target);
// Restores the chosen dump, refused while another seat is connected. True when the book was
// restored (the program then starts again, as after a restore of the file).
bool RestoreServerDatabaseCommand(const QString &chosen);
void CompactServerDatabaseCommand();
// The day's dump at the end of the program; false (and said) when it failed.
bool WriteServerExitBackup();
