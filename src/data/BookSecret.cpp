#include "data/BookSecret.h"

#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/Sharedm2.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <array>

QString NewBookSecretHex() {
    std::array<quint32, BookSecretBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), BookSecretBytes).toHex());
}

QByteArray BookSecret() {
    if (!ShareDM1)
        return {};
    DbQuery query(ShareDM1->ShareConn);
    try {
        query.open(QStringLiteral("select secret from xt_booksecret where secretid=1"));
    } catch (const DbError &) {
        return {}; // a database the upgrade has not reached yet
    }
    const QByteArray secret = QByteArray::fromHex(query.asText("secret").toLatin1());
    return secret.size() == BookSecretBytes ? secret : QByteArray();
}

QByteArray BookMac(const QByteArray &secret, const QByteArray &message) {
    return QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256);
}
