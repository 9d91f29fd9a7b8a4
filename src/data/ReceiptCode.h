#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// The verification text printed on a receipt (as a QR code):
//   QL1|<receipt number>|<date yyyymmdd>|<total in fen>|<MAC>
// where the MAC is the first 80 bits of HMAC-SHA-256 under the book secret over the text
// before the last "|", written in Base32 (16 characters, A-Z and 2-7). The receipt number
// may itself hold "|": the date, total and MAC are taken from the right.

inline const QString ReceiptCodePrefix = QStringLiteral("QL1");
inline constexpr int ReceiptMacLength = 16;
inline constexpr int ReceiptCheckLength = 8; // the 校验码 printed under the code
inline constexpr int ReceiptCodeMaxLength = 512;

struct ReceiptCodeFields {
    QString billCode;
    QDate date;
    qint64 totalFen = 0;
    QString mac; // as read; empty when made by ReceiptVerificationText
};

// An amount in yuan as whole fen, rounded half away from zero.
qint64 AmountFen(double amount);

// RFC 4648 Base32 without padding.
QString Base32(const QByteArray &bytes);

// The MAC of the fields under the secret.
QString ReceiptCodeMac(const QByteArray &secret, const QString &billCode, const QDate &date, qint64 totalFen);

// The whole verification text; empty when the secret is empty or the date invalid.
QString ReceiptVerificationText(const QByteArray &secret, const QString &billCode, const QDate &date,
                                qint64 totalFen);

// The 校验码: the last eight characters of the text (empty for an empty text).
QString ReceiptCheckCode(const QString &verificationText);

// Reads a verification text (surrounding blanks and line breaks ignored, the MAC in either
// letter case); nothing when it is not one.
std::optional<ReceiptCodeFields> ParseReceiptCode(const QString &text);
