#pragma once

#include <QString>

#include <memory>

// The locks that keep a database file to one program and its maintenance safe, held in a
// small lock file beside the database ("<database>.lock", never swapped with it) through
// open-file-description locks, so that they hold between processes and between two holders in
// one process, and go whenever their holder ends, however it ends:
//  - byte 0, exclusive: the program that works on this database (the single-instance rule);
//  - byte 1, shared by every connection the program opens on the database, exclusive for a
//    compaction or restore from its export to its rename, so that no connection can write to
//    a file that is about to be replaced.
// Failures raise DbError with the reason in the operator's words.

class DatabaseLock {
public:
    enum class Kind { Instance, Connection, Maintenance };

    // Takes the lock without waiting. Raises DbError when another holder has it, or when the
    // lock file cannot be made (the reason names the database).
    DatabaseLock(const QString &database, Kind kind);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // "<database>.lock".
    static QString lockFileOf(const QString &database);

private:
    int m_fd = -1;
    QString m_key; // the canonical database path, while this holds the maintenance lock
};

// Whether this process holds the maintenance lock of database (its own connections inside a
// compaction then need no connection lock).
bool MaintenanceLockHeldHere(const QString &database);
