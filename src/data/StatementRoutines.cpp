#include "data/StatementRoutines.h"

#include "data/BookWriteLock.h"
#include "data/DbFailureReason.h"
#include "data/DbTransaction.h"
#include "data/Sharedm2.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

namespace {
QString lastFailure;

bool succeeded() {
    lastFailure.clear();
    return true;
}

bool failed(const std::exception &error) {
    lastFailure = FailureReason(error);
    return false;
}

// Runs a statement in a transaction of its own; false (rolled back) on any error.
bool executeInTransaction(const QString &statement) {
    try {
        DbTransaction transaction(ShareDM1->ShareConn);
        ShareDM1->ShareUpdate1.execSql(statement);
        transaction.commit();
        return succeeded();
    } catch (const std::exception &error) {
        return failed(error);
    }
}
} // namespace

QString LastStatementFailure() {
    return lastFailure;
}

QString QuoteSql(const QString &text) {
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return quoted;
}

namespace {
const QString KeyCounterCondition = QStringLiteral(" where tablename='");

int takeKey(const QString &table) {
    LockBookForWriting();
    DbQuery &query = ShareDM1->ShareQuery1;
    const QString increment =
        QStringLiteral("update xt_tablekey set maxkey=maxkey+1") + KeyCounterCondition + table + u'\'';
    const bool server = ShareDM1->ShareConn.isServer();
    // On a server the counter row is written first: its row lock then keeps the value read
    // from another seat's reservation (ReserveKeys, which does not wait for the book's lock).
    if (server)
        ShareDM1->ShareUpdate1.execSql(increment);
    query.open(QStringLiteral("select maxkey from xt_tablekey") + KeyCounterCondition + table + u'\'');
    const bool counted = !query.eof();
    const int key = static_cast<int>(query.asInteger("maxkey")) + (server ? 0 : 1);
    query.close();
    if (!counted) {
        ShareDM1->ShareUpdate1.execSql(QStringLiteral("insert into xt_tablekey(tablename,maxkey)values('") +
                                       table + QStringLiteral("',1)"));
        return 1;
    }
    if (!server)
        ShareDM1->ShareUpdate1.execSql(increment);
    return key;
}
} // namespace

namespace {
// On a server every update of a row leaves a new version of it, and until the commit the
// transaction's later reads of the row walk all of them: a counter row written once per key
// would make a transaction that takes thousands of keys cost quadratic time. So a transaction
// takes the first key of a table from its counter row as above (the update locks the row for
// the rest of the transaction: no other seat takes keys of that table until the commit), counts
// the later keys here, and writes the row once more before the commit. A savepoint writes the
// counters first, so that a rollback to it leaves the row at the keys taken before it; the
// counting then starts again from the row. A rollback drops the counting with the rest.
struct CountedKeys {
    quint64 work = 0; // DbConnection::workSerial() of the transaction counted for
    struct Counter {
        QString table;
        int written = 0; // what the counter row holds
        int last = 0;    // the last key handed out
    };
    QHash<QString, Counter> counters; // by table name in lower case
};
CountedKeys counted;

void writeCountedKeys() {
    if (counted.work != ShareDM1->ShareConn.workSerial())
        return;
    for (CountedKeys::Counter &counter : counted.counters) {
        if (counter.last == counter.written)
            continue;
        ShareDM1->ShareUpdate1.execSql(QStringLiteral("update xt_tablekey set maxkey=") +
                                       QString::number(counter.last) + KeyCounterCondition + counter.table +
                                       u'\'');
        counter.written = counter.last;
    }
}

int countedKey(DbConnection &connection, const QString &table) {
    const QString name = table.toLower();
    if (counted.work == connection.workSerial()) {
        const auto counter = counted.counters.find(name);
        if (counter != counted.counters.end())
            return ++counter->last;
    } else {
        counted.counters.clear();
        counted.work = connection.workSerial();
        connection.writeBeforeCommit(writeCountedKeys);
    }
    const int key = takeKey(table);
    counted.counters.insert(name, {table, key, key});
    return key;
}
} // namespace

int NextKey(const QString &table) {
    DbConnection &connection = ShareDM1->ShareConn;
    if (!connection.isServer())
        return takeKey(table);
    if (connection.inTransaction())
        return countedKey(connection, table);
    // On a server the read and the write of the counter must not be split by another seat's:
    // a transaction of their own that holds the book's write lock.
    DbTransaction transaction(connection);
    const int key = takeKey(table);
    transaction.commit();
    return key;
}

namespace {
// The select of the blocks' counters: tablename and maxkey.
QString countersStatement(const QList<KeyBlock> &blocks) {
    QStringList names;
    for (const KeyBlock &block : blocks)
        names.append(u'\'' + block.table + u'\'');
    return QStringLiteral("select tablename,maxkey from xt_tablekey where tablename in (") +
           names.join(u',') + u')';
}

// The update that steps a block's counter on by its count.
QString incrementStatement(const KeyBlock &block) {
    return QStringLiteral("update xt_tablekey set maxkey=maxkey+") + QString::number(block.count) +
           KeyCounterCondition + block.table + u'\'';
}

// The counters of the blocks' tables as they stand, by table name.
QHash<QString, qint64> readCounters(const QList<KeyBlock> &blocks) {
    DbQuery &query = ShareDM1->ShareQuery1;
    query.open(countersStatement(blocks));
    QHash<QString, qint64> counters;
    for (; !query.eof(); query.next())
        counters.insert(query.asText("tablename").toLower(), query.asInteger("maxkey"));
    query.close();
    return counters;
}

void incrementCounter(const KeyBlock &block) {
    ShareDM1->ShareUpdate1.execSql(incrementStatement(block));
}

// Counters read, stepped on and read again, statement by statement; a table without a counter
// gets one, with the book's lock.
void reserveStepByStep(QList<KeyBlock> &blocks) {
    DbTransaction transaction(ShareDM1->ShareConn);
    // The counters that exist are incremented, and their rows stay locked (other seats'
    // reservations wait) only until the commit a moment later.
    const QHash<QString, qint64> existing = readCounters(blocks);
    for (const KeyBlock &block : std::as_const(blocks))
        if (existing.contains(block.table.toLower()))
            incrementCounter(block);
    const QHash<QString, qint64> incremented = readCounters(blocks);
    for (KeyBlock &block : blocks) {
        const QString name = block.table.toLower();
        qint64 last = 0;
        if (existing.contains(name) && incremented.contains(name)) {
            last = incremented.value(name);
        } else {
            // A table's first keys: seats starting at once take turns creating its counter.
            LockBookForWriting();
            incrementCounter(block);
            const QHash<QString, qint64> now = readCounters({block});
            if (now.contains(name)) {
                last = now.value(name);
            } else {
                ShareDM1->ShareUpdate1.execSql(
                    QStringLiteral("insert into xt_tablekey(tablename,maxkey)values('") + block.table +
                    QStringLiteral("',") + QString::number(block.count) + u')');
                last = block.count;
                block.created = true;
            }
        }
        block.first = static_cast<int>(last) - block.count + 1;
    }
    transaction.commit();
}

// The blocks whose counters exist, in one round trip: the counters stepped on, read and
// committed together, so that their rows are locked (other seats' reservations wait) only for
// that moment. Returns the blocks left, whose tables have no counter yet.
QList<KeyBlock *> reserveFromCounters(QList<KeyBlock> &blocks) {
    QList<DbConnection::BatchStatement> batch;
    for (const KeyBlock &block : std::as_const(blocks))
        batch.append({incrementStatement(block)});
    batch.append({countersStatement(blocks)});
    DbTransaction transaction(ShareDM1->ShareConn);
    const QList<DbBatchRows> results = transaction.commitAfter(batch);
    QHash<QString, qint64> counters;
    for (const QStringList &row : results.last())
        counters.insert(row.value(0).toLower(), row.value(1).toLongLong());
    QList<KeyBlock *> left;
    for (KeyBlock &block : blocks) {
        const auto found = counters.constFind(block.table.toLower());
        if (found == counters.cend())
            left.append(&block);
        else
            block.first = static_cast<int>(*found) - block.count + 1;
    }
    return left;
}
} // namespace

void ReserveKeys(QList<KeyBlock> &blocks) {
    QElapsedTimer held;
    held.start();
    const qint64 waitedBefore = TotalBookLockWait(); // the book's lock, counted by itself
    if (ShareDM1->ShareConn.isServer()) {
        const QList<KeyBlock *> left = reserveFromCounters(blocks);
        if (!left.isEmpty()) {
            // A table's first keys: its counter is made with the book's lock.
            QList<KeyBlock> first;
            for (const KeyBlock *block : left)
                first.append(*block);
            try {
                reserveStepByStep(first);
            } catch (...) {
                ReturnKeys(blocks); // those taken already; the others hold no key
                throw;
            }
            for (qsizetype i = 0; i < left.size(); ++i)
                *left[i] = first[i];
        }
    } else {
        reserveStepByStep(blocks);
    }
    NoteLockWait(held.nsecsElapsed() / 1000 - (TotalBookLockWait() - waitedBefore));
}

void ReturnKeys(const QList<KeyBlock> &blocks) noexcept {
    try {
        DbTransaction transaction(ShareDM1->ShareConn);
        for (const KeyBlock &block : blocks) {
            if (block.first < 1)
                continue;
            const QString last = QString::number(block.first + block.count - 1);
            // Only while the block is still the last one handed out; otherwise it is a gap. A
            // counter the block created goes again, under the lock its creation took.
            if (block.created) {
                LockBookForWriting();
                ShareDM1->ShareUpdate1.execSql(QStringLiteral("delete from xt_tablekey") +
                                               KeyCounterCondition + block.table +
                                               QStringLiteral("' and maxkey=") + last);
            } else {
                ShareDM1->ShareUpdate1.execSql(QStringLiteral("update xt_tablekey set maxkey=") +
                                               QString::number(block.first - 1) + KeyCounterCondition +
                                               block.table + QStringLiteral("' and maxkey=") + last);
            }
        }
        transaction.commit();
    } catch (const std::exception &) {
        // The keys stay taken: a gap, nothing else.
    }
}

int InsertRow(const QString &table, const QString &fields, const QString &values) {
    try {
        DbTransaction transaction(ShareDM1->ShareConn);
        const int key = NextKey(table);
        ShareDM1->ShareUpdate1.execSql(QStringLiteral("insert into ") + table + u'(' + fields +
                                       QStringLiteral(")values(") + values + u',' + QString::number(key) +
                                       u')');
        transaction.commit();
        succeeded();
        return key;
    } catch (const std::exception &error) {
        failed(error);
        return 0;
    }
}

QString SelectStatement(const QString &table, const QString &fields, const QString &order,
                        const QString &condition) {
    return QStringLiteral("select ") + fields + QStringLiteral(" from ") + table +
           QStringLiteral(" where 1=1 ") + condition + QStringLiteral(" order by ") + order;
}

bool SelectRows(const QString &table, const QString &fields, const QString &order, const QString &condition) {
    DbQuery &query = ShareDM1->ShareQuery1;
    try {
        query.open(SelectStatement(table, fields, order, condition));
        return succeeded();
    } catch (const std::exception &error) {
        query.close();
        return failed(error);
    }
}

bool UpdateRows(const QString &table, const QString &assignments, const QString &condition) {
    return executeInTransaction(QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments +
                                QStringLiteral(" where ") + condition);
}

bool DeleteRows(const QString &table, const QString &condition) {
    QString statement = QStringLiteral("delete from ") + table;
    if (!condition.isEmpty())
        statement += QStringLiteral(" where ") + condition;
    return executeInTransaction(statement);
}
