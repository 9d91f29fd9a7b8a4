/*
 * Builds and reads receipt verification texts. ReceiptVerificationText joins the fields from
 * signedPart with a MAC that ReceiptCodeMac takes from BookMac and writes in Base32.
 * ParseReceiptCode splits a text back into its fields and checks their form only, not the MAC.
 */
#include "data/ReceiptCode.h"

#include "data/BookSecret.h"

#include <QStringList>

#include <cmath>

namespace {

const char Base32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// The exact text the MAC covers, so parsed fields must rebuild it character for character; 1230
// fen is written as "1230".
QString signedPart(const QString &billCode, const QDate &date, qint64 totalFen) {
    return ReceiptCodePrefix + u'|' + billCode + u'|' + date.toString(QStringLiteral("yyyyMMdd")) + u'|' +
           QString::number(totalFen);
}

bool allOf(const QString &text, bool (*accept)(char16_t)) {
    for (const QChar c : text)
        if (!accept(c.unicode()))
            return false;
    return true;
}

} // namespace

qint64 AmountFen(double amount) {
    // Not-a-number, infinities and amounts above 9e15 yuan give 0, so amount * 100 stays within
    // llround's range; 12.3 yuan gives 1230 fen.
    if (!std::isfinite(amount) || std::fabs(amount) > 9.0e15)
        return 0;
    return std::llround(amount * 100.0);
}

QString Base32(const QByteArray &bytes) {
    QString out;
    // Pending bits sit at the low end of buffer, at most 12 after a byte is added, so the bits
    // shifted out at the top are never read.
    quint32 buffer = 0;
    int bits = 0;
    for (const char byte : bytes) {
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            out.append(QLatin1Char(Base32Alphabet[(buffer >> (bits - 5)) & 31]));
            bits -= 5;
        }
    }
    // A tail under five bits is padded with zero bits; the MAC's 10 bytes make exactly 80 bits and
    // never reach here.
    if (bits > 0)
        out.append(QLatin1Char(Base32Alphabet[(buffer << (5 - bits)) & 31]));
    return out;
}

QString ReceiptCodeMac(const QByteArray &secret, const QString &billCode, const QDate &date,
                       qint64 totalFen) {
    const QByteArray mac = BookMac(secret, signedPart(billCode, date, totalFen).toUtf8());
    return Base32(mac.left(10)); // 80 bits: 16 characters
}

QString ReceiptVerificationText(const QByteArray &secret, const QString &billCode, const QDate &date,
                                qint64 totalFen) {
    if (secret.isEmpty() || !date.isValid())
        return {};
    return signedPart(billCode, date, totalFen) + u'|' + ReceiptCodeMac(secret, billCode, date, totalFen);
}

QString ReceiptCheckCode(const QString &verificationText) {
    // The text ends with the 16-character MAC, so this is the MAC's second half.
    return verificationText.right(ReceiptCheckLength);
}

std::optional<ReceiptCodeFields> ParseReceiptCode(const QString &text) {
    // The limit is checked on the untrimmed input, so surrounding blanks count toward it.
    if (text.size() > ReceiptCodeMaxLength)
        return std::nullopt;
    const QString t = text.trimmed();
    if (!t.startsWith(ReceiptCodePrefix + u'|'))
        return std::nullopt;
    // From the right: MAC, total, date; the receipt number is what lies between.
    const qsizetype macBar = t.lastIndexOf(u'|');
    const qsizetype totalBar = macBar > 0 ? t.lastIndexOf(u'|', macBar - 1) : -1;
    const qsizetype dateBar = totalBar > 0 ? t.lastIndexOf(u'|', totalBar - 1) : -1;
    const qsizetype numberStart = ReceiptCodePrefix.size() + 1;
    // "QL1|x|y|z|m" has bars at 3, 5, 7 and 9, so dateBar is 5 and the number is "x"; "QL1|y|z|m"
    // finds dateBar 3, below 4, and is refused for lacking a number.
    if (dateBar < numberStart)
        return std::nullopt;
    ReceiptCodeFields fields;
    fields.billCode = t.mid(numberStart, dateBar - numberStart);
    const QString dateText = t.mid(dateBar + 1, totalBar - dateBar - 1);
    const QString totalText = t.mid(totalBar + 1, macBar - totalBar - 1);
    fields.mac = t.mid(macBar + 1).toUpper();
    if (fields.billCode.isEmpty() || fields.billCode.contains(QChar(u'\n')) ||
        fields.billCode.contains(QChar(u'\r')))
        return std::nullopt;
    if (dateText.size() != 8 || !allOf(dateText, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    fields.date = QDate::fromString(dateText, QStringLiteral("yyyyMMdd"));
    if (!fields.date.isValid())
        return std::nullopt;
    const bool negative = totalText.startsWith(u'-');
    const QString digits = negative ? totalText.mid(1) : totalText;
    // At most 17 digits keep the value below 10^17, inside qint64; a lone "-" leaves no digits and
    // is refused.
    if (digits.isEmpty() || digits.size() > 17 ||
        !allOf(digits, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    fields.totalFen = digits.toLongLong() * (negative ? -1 : 1);
    if (fields.mac.size() != ReceiptMacLength ||
        !allOf(fields.mac, [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'2' && c <= u'7'); }))
        return std::nullopt;
    return fields;
}
