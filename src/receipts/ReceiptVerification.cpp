/*
 * Checks a receipt's printed verification text against the open book. The text is parsed into a
 * number, a date, a total in fen and a MAC, and the MAC is recomputed under the book secret. The
 * ss_sale rows with that number are then read, and their date and total are compared with the
 * printed ones. The result is one of five verdicts, each with a sentence for the operator. When no
 * row is found, the newest deletion entry in xt_log for that number is added to the message. Any
 * std::exception raised after parsing becomes an unreadable verdict carrying the error text, and
 * logging a verification runs in a transaction of its own.
 */
#include "receipts/ReceiptVerification.h"

#include "data/BookSecret.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/DbTransaction.h"
#include "data/OperationLog.h"
#include "data/ReceiptCode.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

namespace {

// An invalid QDate is shown as a fixed placeholder text instead of going through DateText.
QString dateText(const QDate &date) {
    return date.isValid() ? DateText(date) : QStringLiteral("（无日期）");
}

// What the log holds about a receipt that is gone.
QString deletionNote(const QString &billCode) {
    DbQuery query(ShareDM1->ShareConn);
    // The top 1 with the highest logid is taken, so a number deleted more than once reports the
    // latest such entry; the number goes through QuoteSql, so a quote in it stays inside the
    // literal.
    query.open(QStringLiteral("select top 1 opname,opdate from xt_log where billcode='") +
               QuoteSql(billCode) + QStringLiteral("' and opcontent='") + LogDeletedReceipt +
               QStringLiteral("' order by logid desc"));
    if (query.eof())
        return QStringLiteral("日志中没有它的删除记录（日志可能已被删除）。");
    return QStringLiteral("日志记载：%1 由操作员“%2”删除。")
        .arg(query.asText("opdate"), query.asText("opname"));
}

} // namespace

QString FenText(qint64 fen) {
    // Sign and magnitude are handled apart so that small negatives keep their sign: for -5, the
    // magnitude is 5, 5/100 gives 0 and 5%100 pads to 05, giving -0.05, whereas -5/100 alone would
    // print 0.
    const qint64 magnitude = fen < 0 ? -fen : fen;
    return (fen < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u'.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar(u'0'));
}

ReceiptVerification VerifyReceiptText(const QString &text) {
    ReceiptVerification result;
    const std::optional<ReceiptCodeFields> fields = ParseReceiptCode(text);
    if (!fields) {
        result.verdict = VerdictUnreadable;
        result.message = QStringLiteral("这不是本系统的单据验证码，无法识别。");
        return result;
    }
    result.billCode = fields->billCode;
    result.printedDate = fields->date;
    result.printedFen = fields->totalFen;
    try {
        const QByteArray secret = BookSecret();
        // A book with no secret treats every code as forged, just as a MAC mismatch does; the MAC
        // covers number, date and fen total, so changing any printed field fails it.
        if (secret.isEmpty() ||
            ReceiptCodeMac(secret, fields->billCode, fields->date, fields->totalFen) != fields->mac) {
            result.verdict = VerdictForged;
            result.message = QStringLiteral("验证码不是本账套生成的：单据“%1”是伪造的，或不属于本账套。")
                                 .arg(fields->billCode);
            return result;
        }
        DbQuery query(ShareDM1->ShareConn);
        // Ordered by saleid so that the fallback row, the first one read, is the lowest saleid.
        query.open(QStringLiteral(
                       "select saleid,billdate,totalamt,companyname,opname from ss_sale where billcode='") +
                   QuoteSql(fields->billCode) + QStringLiteral("' order by saleid asc"));
        if (query.eof()) {
            result.verdict = VerdictDeleted;
            result.message = QStringLiteral("验证码真实，但单据“%1”（%2，金额%3）已不在账套中。")
                                 .arg(fields->billCode, dateText(fields->date), FenText(fields->totalFen)) +
                             deletionNote(fields->billCode);
            return result;
        }
        // Receipt numbers are unique; should an old book hold one twice, the matching one counts.
        bool first = true;
        for (; !query.eof(); query.next()) {
            const QDate date = query.asDate("billdate");
            // The stored double is turned into fen so that the comparison is between integers, not
            // floating values.
            const qint64 fen = AmountFen(query.asDouble("totalamt"));
            // The first row is the default; a later row replaces it only when both its date and
            // its fen match the code. With rows A (differs) then B (matches), A is taken, then B
            // overwrites it and the verdict is genuine.
            if (first || (date == fields->date && fen == fields->totalFen)) {
                result.saleId = int(query.asInteger("saleid"));
                result.storedDate = date;
                result.storedFen = fen;
                result.companyName = query.asText("companyname");
                result.opName = query.asText("opname");
                first = false;
            }
        }
        if (result.storedDate == fields->date && result.storedFen == fields->totalFen) {
            result.verdict = VerdictGenuine;
            result.message = QStringLiteral("单据“%1”真实：账套中的日期%2、金额%3与纸面一致。")
                                 .arg(fields->billCode, dateText(fields->date), FenText(fields->totalFen));
            return result;
        }
        // Only the fields that differ are listed, joined into one sentence after the
        // changed-receipt text.
        QStringList differences;
        if (result.storedDate != fields->date)
            differences << QStringLiteral("日期：纸面%1，账套中%2")
                               .arg(dateText(fields->date), dateText(result.storedDate));
        if (result.storedFen != fields->totalFen)
            differences << QStringLiteral("总金额：纸面%1，账套中%2")
                               .arg(FenText(fields->totalFen), FenText(result.storedFen));
        result.verdict = VerdictChanged;
        result.message = QStringLiteral("验证码真实，但单据“%1”打印后已被修改。").arg(fields->billCode) +
                         differences.join(QStringLiteral("；")) + QStringLiteral("。");
    } catch (const std::exception &error) {
        result.verdict = VerdictUnreadable;
        result.message = QStringLiteral("无法查询账套：%1").arg(QString::fromUtf8(error.what()));
    }
    return result;
}

// Every result is logged, forged or unreadable ones included, with whatever billCode and saleId (0
// when no row was found) they carry.
void LogReceiptVerification(const ReceiptVerification &result) {
    try {
        DbTransaction transaction(ShareDM1->ShareConn);
        AppendLogRow(LogVerifiedReceipt, result.billCode, result.saleId, LogFlagReceipt);
        transaction.commit();
    } catch (const std::exception &) {
        // a verification the log could not record is still answered
    }
}
