#pragma once

#include "data/DbConnection.h"
#include "data/DbError.h"

#include <QString>

// A savepoint inside the connection's open transaction, for one scope: the work since the
// constructor is undone by the destructor unless release() ran; the transaction goes on
// either way. Used where one failing part of a batch must not take the others with it.
class DbSavepoint {
public:
    explicit DbSavepoint(DbConnection &connection, const QString &name = QStringLiteral("part"))
        : m_conn(connection)
        , m_name(name) {
        m_conn.executeNative(QStringLiteral("savepoint ") + m_name);
    }
    ~DbSavepoint() {
        if (m_done)
            return;
        try {
            m_conn.executeNative(QStringLiteral("rollback to ") + m_name);
            m_conn.executeNative(QStringLiteral("release ") + m_name);
        } catch (const DbError &) {
            // The engine has already undone the whole transaction, which is the error's whole
            // consequence: the caller sees it through DbConnection::inTransaction(). A
            // destructor cannot pass it on.
        }
    }
    DbSavepoint(const DbSavepoint &) = delete;
    DbSavepoint &operator=(const DbSavepoint &) = delete;

    void release() {
        m_conn.executeNative(QStringLiteral("release ") + m_name);
        m_done = true;
    }

private:
    DbConnection &m_conn;
    QString m_name;
    bool m_done = false;
};
