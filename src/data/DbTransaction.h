#pragma once

#include "data/DbConnection.h"

// A transaction for one scope: begins in the constructor, rolls back in the destructor
// unless commit() ran.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection &connection)
        : m_conn(connection) {
        m_conn.beginTrans();
    }
    ~DbTransaction() {
        if (!m_done)
            m_conn.rollbackTrans();
    }
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void commit() {
        m_done = true;
        m_conn.commitTrans();
    }
    // Runs the statements and commits, on a server in one round trip (DbConnection::runBatch).
    // When a statement fails, the transaction stays open and still rolls back at the end of the
    // scope, unless the caller commits another way.
    QList<DbBatchRows> commitAfter(const QList<DbConnection::BatchStatement> &statements,
                                   int *failedAt = nullptr) {
        QList<DbBatchRows> rows = m_conn.runBatch(statements, true, failedAt);
        m_done = true;
        return rows;
    }

private:
    DbConnection &m_conn;
    bool m_done = false;
};
