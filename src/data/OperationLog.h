#pragma once

#include "data/DbConnection.h"

#include <QByteArray>
#include <QString>

#include <exception>

#include <functional>

// Operation texts of the receipt log.
inline const QString LogNewReceipt = QStringLiteral("【新增】单据");
inline const QString LogChangedReceipt = QStringLiteral("【修改】单据");
inline const QString LogPrintedReceipt = QStringLiteral("【打印】单据");
inline const QString LogDeletedReceipt = QStringLiteral("【删除】单据");
inline const QString LogVerifiedReceipt = QStringLiteral("【验证】单据");
// Rows the log writes about itself.
inline const QString LogChainStart = QStringLiteral("【日志链开始】");
inline const QString LogRowsDeleted = QStringLiteral("【删除日志】");
// The kind of a log row, as its logflag column stores it: the operations on a receipt, or the
// rows the log writes about itself.
enum LogFlag : int { LogFlagReceipt = 1, LogFlagLog = 2 };

// Writes one row of xt_log inside the caller's transaction, before the operation's own
// statements, so that a rolled-back operation takes its log row and key with it.
// Never reports a failure and never interrupts the operation being logged.
//
// Once the upgrade has given the log its chain (column chainhash), every row carries
// HMAC-SHA-256 under the book secret over the previous row's hash and its own content, in
// logid order: a row changed, inserted or removed in the file breaks the chain from there on.
void WriteLog(const QString &content, const QString &billCode, int billId, int logFlag);
// Why the last WriteLog could not write its row, in the operator's words; empty when it could.
QString LastLogFailure();

// The same, raising DbError on failure (for callers whose own work must fail with it).
void AppendLogRow(const QString &content, const QString &billCode, int billId, int logFlag);
// The same under another name than the operator's (the rows the program writes by itself).
void AppendLogRowAs(const QString &opName, const QString &content, const QString &billCode, int billId,
                    int logFlag);
inline const QString LogSystemName = QStringLiteral("系统");

// A log row written at the end of a transaction with few round trips: its reads go in one
// batch with the caller's (DbConnection::runBatch, after the book's lock), its insert in the
// caller's next batch. The row is the one AppendLogRowAs would write.
class BatchedLogRow {
public:
    // Appends the reads: the log's key counter stepped on and read, and the chain's head before
    // the new key.
    void addReads(QList<DbConnection::BatchStatement> &batch);
    // After that batch ran: the row's insert (its key taken, its hash made). A log without a
    // key counter yet gets one here, as NextKey makes it.
    QString insertStatement(const QList<DbBatchRows> &results, const QString &opName, const QString &content,
                            const QString &billCode, int billId, int logFlag);
    // After the insert: it ran, or it failed (why, as LastLogFailure tells it).
    void written();
    void failed(const std::exception &error);

private:
    QByteArray m_secret;
    int m_keyAt = -1;
    int m_headAt = -1;
};

// The chain hash of a row (64 hex digits) after the previous row's hash.
struct LogRowContent {
    qint64 logId = 0;
    QString opName;
    QString opDate;
    QString opContent;
    QString billCode;
    qint64 billId = 0;
    qint64 logFlag = 0;
};
QString LogRowHash(const QByteArray &secret, const QString &previousHash, const LogRowContent &row);

// What a walk over the chain found. rows counts the chained rows checked; firstBrokenLogId is
// the first row whose hash does not follow (0 when intact); head is the last row's hash.
struct LogChainState {
    bool intact = true;
    qint64 rows = 0;
    qint64 firstBrokenLogId = 0;
    QString head;
    bool chained = false; // the database has a chain at all
};

// Walks xt_log in logid order, streaming (memory bounded by the number of recorded
// deletions). Rows older than the chain (before its "【日志链开始】" row) are not checked. A
// gap left by DeleteLogRow is accepted exactly as its "【删除日志】" rows describe it: each names
// the removed row, the hash it carried and the hash before it, so the removed rows of a gap
// must link the row before the gap to the row after it.
// progress, when given, is called every few thousand rows with the rows walked so far and
// the rows in the table.
LogChainState VerifyLogChain(const std::function<void(qint64 done, qint64 total)> &progress = {});

// The administrator's delete of one log row: in one transaction, a chained "【删除日志】" row
// naming the removed row's id, its hash and the hash it followed, then the delete. False
// when the database refused (the reason in failure, when given) or there is no such row.
bool DeleteLogRow(int logId, QString *failure = nullptr);

// The text of the "【删除日志】" row for a removed row ("-" stands for an empty previous hash).
QString DeletedLogRowText(qint64 logId, const QString &hash, const QString &previousHash);
