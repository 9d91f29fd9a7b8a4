#pragma once

#include "data/DatabaseLock.h"

#include <QString>
#include <memory>

// The single-instance rule, per database file: a lock in the lock file beside the database,
// held for the life of the process, so that two copies never work on one file whatever their
// user, temporary folder or way of reaching the file. The system releases it when the process
// ends, however it ends. A lock that cannot be taken is never waived: the copy says why.
class SingleInstance {
public:
    explicit SingleInstance(const QString &database);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process holds the lock; false when another copy holds it or the lock
    // file cannot be made, with the reason in reason.
    bool acquire(QString *reason = nullptr);
    void release();

    // Gives up the lock this process holds, if any (before a new copy is started).
    static void releaseHeld();

private:
    QString m_database;
    std::unique_ptr<DatabaseLock> m_lock;
};
