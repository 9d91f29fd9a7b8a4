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
    // The secret is made once and never changed, so it is read once per open connection (a
    // restore, a swapped file or another book comes with a new opening). An empty answer is
    // not kept: the upgrade may make the secret on this connection.
    static quint64 readOn = 0;
    static QByteArray kept;
    const quint64 opened = ShareDM1->ShareConn.openSerial();
    if (readOn == opened && !kept.isEmpty())
        return kept;
    DbQuery query(ShareDM1->ShareConn);
    try {
        query.open(QStringLiteral("select secret from xt_booksecret where secretid=1"));
    } catch (const DbError &) {
        return {}; // a database the upgrade has not reached yet
    }
    const QByteArray secret = QByteArray::fromHex(query.asText("secret").toLatin1());
    if (secret.size() != BookSecretBytes)
        return {};
    // Read inside a transaction that is later rolled back, the secret the upgrade was making
    // there would be gone: only a committed one is kept.
    if (!ShareDM1->ShareConn.inTransaction()) {
        readOn = opened;
        kept = secret;
    }
    return secret;
}

QByteArray BookMac(const QByteArray &secret, const QByteArray &message) {
    return QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256);
}
