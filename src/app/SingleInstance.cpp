/*
 * Holds a database instance lock through a DatabaseLock, and records the holding object in a
 * file-level pointer so the static releaseHeld can give it up.
 */
#include "app/SingleInstance.h"

#include "data/DbError.h"

namespace {
SingleInstance *held = nullptr;
}

SingleInstance::SingleInstance(const QString &database)
    : m_database(database) {}

SingleInstance::~SingleInstance() {
    release();
}

bool SingleInstance::acquire(QString *reason) {
    // Calling this twice does no harm: an already held lock returns true at once.
    if (m_lock)
        return true;
    try {
        m_lock = std::make_unique<DatabaseLock>(m_database, DatabaseLock::Kind::Instance);
    } catch (const DbError &error) {
        if (reason)
            *reason = error.message();
        return false;
    }
    held = this;
    return true;
}

void SingleInstance::releaseHeld() {
    if (held)
        held->release();
}

void SingleInstance::release() {
    // The record is cleared only when it names this object, so releasing some other instance
    // leaves the holder's record alone.
    if (held == this)
        held = nullptr;
    m_lock.reset();
}
