#pragma once

#include <QDate>
#include <QString>

// Checks a receipt's verification text (the QR code printed on it) against the open book.

inline const QString VerdictGenuine = QStringLiteral("真实");        // the book holds it unchanged
inline const QString VerdictChanged = QStringLiteral("已修改");      // genuine, but date or total differ now
inline const QString VerdictDeleted = QStringLiteral("已删除");      // genuine, the receipt is gone
inline const QString VerdictForged = QStringLiteral("伪造");         // not made by this book
inline const QString VerdictUnreadable = QStringLiteral("无法识别"); // not a verification text

struct ReceiptVerification {
    QString verdict; // one of the five above
    QString message; // the sentence the operator reads
    // What the text says (empty or 0 when it was not readable).
    QString billCode;
    QDate printedDate;
    qint64 printedFen = 0;
    // The receipt the book holds under that number (saleId 0 when none).
    int saleId = 0;
    QDate storedDate;
    qint64 storedFen = 0;
    QString companyName;
    QString opName;
};

// Parses the text, checks its MAC under the book secret, finds the receipt by its number and
// compares date and total. Never raises: a database failure reads as a message.
ReceiptVerification VerifyReceiptText(const QString &text);

// Logs a verification ("【验证】单据") in a transaction of its own; never fails the caller.
void LogReceiptVerification(const ReceiptVerification &result);

// Amounts in fen as yuan with two decimals ("1234.50", "-0.05").
QString FenText(qint64 fen);
