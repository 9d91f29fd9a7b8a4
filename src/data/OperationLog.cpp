#include "data/OperationLog.h"

#include "data/BookSecret.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/DbFailureReason.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <map>

namespace {

const QString ChainColumns =
    QStringLiteral("logid,opname,opdate,opcontent,billcode,billid,logflag,chainhash");

// The previous row's hash, or nothing when the log has no chain column yet.
std::optional<QString> previousHash(int key) {
    DbQuery query(ShareDM1->ShareConn);
    try {
        query.open(QStringLiteral("select top 1 chainhash from xt_log where logid<") + QString::number(key) +
                   QStringLiteral(" order by logid desc"));
    } catch (const DbError &) {
        return std::nullopt;
    }
    return query.asText("chainhash");
}

// The last row this program wrote in the open transaction, so that a run of log rows in one
// transaction reads the secret and the chain's head once, not once per row. It holds while the
// transaction's work can only have grown (DbConnection::workSerial); the next key after it is
// the next row, since keys are taken in order under the transaction's write lock.
struct ChainHead {
    quint64 workSerial = 0; // 0: nothing noted
    int key = 0;
    QString hash;
    QByteArray secret;
};

ChainHead &chainHead() {
    static ChainHead head;
    return head;
}

LogRowContent rowAt(const DbQuery &query) {
    LogRowContent row;
    row.logId = query.integerAt(0);
    row.opName = query.textAt(1);
    row.opDate = query.textAt(2);
    row.opContent = query.textAt(3);
    row.billCode = query.textAt(4);
    row.billId = query.integerAt(5);
    row.logFlag = query.integerAt(6);
    return row;
}

QByteArray hashMessage(const QString &previousHash, const LogRowContent &row) {
    const QChar unit(0x1f);
    return (previousHash + u'\n' + QString::number(row.logId) + unit + row.opName + unit + row.opDate + unit +
            row.opContent + unit + row.billCode + unit + QString::number(row.billId) + unit +
            QString::number(row.logFlag))
        .toUtf8();
}

const QRegularExpression &deletedRowPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^【删除日志】第(\\d+)条 ([0-9a-f]{64}) ([0-9a-f]{64}|-)$"));
    return pattern;
}

struct RemovedRow {
    QString hash;
    QString previousHash;
};

// The rows DeleteLogRow removed, by id, as their "【删除日志】" rows name them.
std::map<qint64, RemovedRow> removedRows() {
    std::map<qint64, RemovedRow> removed;
    DbQuery query(ShareDM1->ShareConn);
    query.open(QStringLiteral("select opcontent from xt_log where opcontent like '") + LogRowsDeleted +
               QStringLiteral("%'"));
    for (; !query.eof(); query.next()) {
        const QRegularExpressionMatch m = deletedRowPattern().match(query.textAt(0));
        if (m.hasMatch())
            removed[m.captured(1).toLongLong()] = {m.captured(2),
                                                   m.captured(3) == u'-' ? QString() : m.captured(3)};
    }
    return removed;
}

} // namespace

QString LogRowHash(const QByteArray &secret, const QString &previousHash, const LogRowContent &row) {
    return QString::fromLatin1(BookMac(secret, hashMessage(previousHash, row)).toHex());
}

QString DeletedLogRowText(qint64 logId, const QString &hash, const QString &previousHash) {
    return LogRowsDeleted + QStringLiteral("第%1条 %2 %3")
                                .arg(logId)
                                .arg(hash, previousHash.isEmpty() ? QStringLiteral("-") : previousHash);
}

void AppendLogRow(const QString &content, const QString &billCode, int billId, int logFlag) {
    AppendLogRowAs(OperatorName, content, billCode, billId, logFlag);
}

namespace {

// The insert of a log row, with its chain hash after previous when the secret and the previous
// hash are known; hash is left empty otherwise.
QString logInsert(const LogRowContent &row, const QByteArray &secret, const std::optional<QString> &previous,
                  QString &hash) {
    // The operator name and the receipt number are user text: quoted, so that a quote in them
    // cannot lose the log row.
    QString statement =
        QStringLiteral("insert into xt_log(opname,opdate,opcontent,billcode,billid,logflag,logid");
    QString values = QStringLiteral(")values('") + QuoteSql(row.opName) + QStringLiteral("','") + row.opDate +
                     QStringLiteral("','") + QuoteSql(row.opContent) + QStringLiteral("','") +
                     QuoteSql(row.billCode) + QStringLiteral("',") + QString::number(row.billId) + u',' +
                     QString::number(row.logFlag) + u',' + QString::number(row.logId);
    hash.clear();
    if (!secret.isEmpty() && previous) {
        hash = LogRowHash(secret, *previous, row);
        statement += QStringLiteral(",chainhash");
        values += QStringLiteral(",'") + hash + u'\'';
    }
    return statement + values + u')';
}

} // namespace

void AppendLogRowAs(const QString &opName, const QString &content, const QString &billCode, int billId,
                    int logFlag) {
    const int key = NextKey(QStringLiteral("xt_log"));
    const LogRowContent row{key, opName, DateTimeText(Clock::now()), content, billCode, billId, logFlag};
    DbConnection &connection = ShareDM1->ShareConn;
    ChainHead &head = chainHead();
    const bool noted =
        head.workSerial != 0 && connection.inTransaction() && head.workSerial == connection.workSerial();
    const QByteArray secret = noted ? head.secret : BookSecret();
    std::optional<QString> previous;
    if (!secret.isEmpty())
        previous = noted && head.key + 1 == key ? std::optional<QString>(head.hash) : previousHash(key);
    QString hash;
    const QString statement = logInsert(row, secret, previous, hash);
    head.workSerial = 0;
    ShareDM1->ShareUpdate1.execSql(statement);
    if (!hash.isEmpty() && connection.inTransaction())
        head = {connection.workSerial(), key, hash, secret};
}

namespace {
const QString LogKeyCounter = QStringLiteral(" from xt_tablekey where tablename='xt_log'");
} // namespace

void BatchedLogRow::addReads(QList<DbConnection::BatchStatement> &batch) {
    m_secret = BookSecret();
    // The counter first stepped on, then read (its row stays locked to this transaction), as
    // NextKey does on a server.
    batch.append({QStringLiteral("update xt_tablekey set maxkey=maxkey+1 where tablename='xt_log'")});
    m_keyAt = static_cast<int>(batch.size());
    batch.append({QStringLiteral("select maxkey") + LogKeyCounter});
    m_headAt = -1;
    if (!m_secret.isEmpty()) {
        m_headAt = static_cast<int>(batch.size());
        batch.append({QStringLiteral("select top 1 chainhash from xt_log where logid<(select maxkey") +
                      LogKeyCounter + QStringLiteral(") order by logid desc")});
    }
}

QString BatchedLogRow::insertStatement(const QList<DbBatchRows> &results, const QString &opName,
                                       const QString &content, const QString &billCode, int billId,
                                       int logFlag) {
    const DbBatchRows &counter = results.value(m_keyAt);
    int key = 0;
    std::optional<QString> previous;
    if (counter.isEmpty()) {
        // The log's first key: its counter is made as NextKey makes it.
        key = NextKey(QStringLiteral("xt_log"));
        if (!m_secret.isEmpty())
            previous = previousHash(key);
    } else {
        key = counter.first().value(0).toInt();
        if (m_headAt >= 0) {
            const DbBatchRows &head = results.value(m_headAt);
            previous = head.isEmpty() ? QString() : head.first().value(0);
        }
    }
    const LogRowContent row{key, opName, DateTimeText(Clock::now()), content, billCode, billId, logFlag};
    QString hash;
    chainHead().workSerial = 0;
    return logInsert(row, m_secret, previous, hash);
}

namespace {
QString lastLogFailure;
}

void BatchedLogRow::written() {
    lastLogFailure.clear();
}

void BatchedLogRow::failed(const std::exception &error) {
    lastLogFailure = FailureReason(error);
    qWarning("operation log row not written: %s", qUtf8Printable(lastLogFailure));
}

void WriteLog(const QString &content, const QString &billCode, int billId, int logFlag) {
    try {
        AppendLogRow(content, billCode, billId, logFlag);
        lastLogFailure.clear();
    } catch (const std::exception &error) {
        // The log never interrupts the operation it records; why it could not is kept.
        lastLogFailure = FailureReason(error);
        qWarning("operation log row not written: %s", qUtf8Printable(lastLogFailure));
    }
}

QString LastLogFailure() {
    return lastLogFailure;
}

bool DeleteLogRow(int logId, QString *failure) {
    try {
        DbTransaction transaction(ShareDM1->ShareConn);
        DbQuery row(ShareDM1->ShareConn);
        const QString id = QString::number(logId);
        QString hash;
        try {
            row.open(QStringLiteral("select billcode,chainhash from xt_log where logid=") + id);
            hash = row.asText("chainhash");
        } catch (const DbError &) {
            row.open(QStringLiteral("select billcode from xt_log where logid=") + id);
        }
        if (row.eof())
            return false;
        const QString billCode = row.asText("billcode");
        // A row without a hash (older than the chain) leaves no gap in it to account for.
        if (!hash.isEmpty()) {
            // The hash this row followed: the row before it, still there or removed before.
            row.open(QStringLiteral("select top 1 logid,chainhash from xt_log where logid<") + id +
                     QStringLiteral(" order by logid desc"));
            qint64 previousId = row.eof() ? 0 : row.asInteger("logid");
            QString previous = row.asText("chainhash");
            const std::map<qint64, RemovedRow> removed = removedRows();
            auto before = removed.lower_bound(logId);
            if (before != removed.begin() && (--before)->first > previousId) {
                previousId = before->first;
                previous = before->second.hash;
            }
            AppendLogRowAs(OperatorName, DeletedLogRowText(logId, hash, previous), billCode, 0, LogFlagLog);
        }
        row.close();
        ShareDM1->ShareUpdate1.execSql(QStringLiteral("delete from xt_log where logid=") + id);
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        if (failure)
            *failure = FailureReason(error);
        return false;
    }
}

LogChainState VerifyLogChain(const std::function<void(qint64, qint64)> &progress) {
    LogChainState state;
    const QByteArray secret = BookSecret();
    DbQuery query(ShareDM1->ShareConn);
    try {
        query.open(QStringLiteral("select top 1 chainhash from xt_log"));
    } catch (const DbError &) {
        return state; // no chain yet
    }
    if (secret.isEmpty())
        return state;
    state.chained = true;

    // The gaps the administrator made.
    const std::map<qint64, RemovedRow> removed = removedRows();
    qint64 total = 0;
    if (progress) {
        query.open(QStringLiteral("select count(logid) as iCnt from xt_log"));
        total = query.integerAt(0);
    }

    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, secret);
    auto hashOf = [&mac](const QString &previous, const LogRowContent &row) {
        mac.reset();
        mac.addData(hashMessage(previous, row));
        return QString::fromLatin1(mac.result().toHex());
    };

    query.open(QStringLiteral("select ") + ChainColumns + QStringLiteral(" from xt_log order by logid asc"));
    QString previous;
    qint64 previousId = 0;
    bool started = false;
    qint64 walked = 0;
    for (; !query.eof(); query.next()) {
        if (progress && ++walked % 4096 == 0)
            progress(walked, total);
        const QString stored = query.textAt(7);
        const LogRowContent row = rowAt(query);
        if (stored.isEmpty() && !started)
            continue; // older than the chain
        started = true;
        // Rows removed between the previous row and this one must link the two, one by one.
        QString expected = previous;
        bool follows = true;
        for (auto it = removed.upper_bound(previousId); it != removed.end() && it->first < row.logId; ++it) {
            follows = follows && it->second.previousHash == expected;
            expected = it->second.hash;
        }
        follows = follows && stored == hashOf(expected, row);
        if (!follows) {
            state.intact = false;
            state.firstBrokenLogId = row.logId;
            break;
        }
        ++state.rows;
        previous = stored;
        previousId = row.logId;
    }
    state.head = previous;
    if (progress)
        progress(total, total);
    return state;
}
