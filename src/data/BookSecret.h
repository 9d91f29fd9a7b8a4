#pragma once

#include <QByteArray>
#include <QString>

// The book's secret: 32 random bytes made once per database by the schema upgrade and kept
// in xt_booksecret, so that every copy of the file (backups, restores) carries it. It keys
// the verification codes of printed receipts and the chain of the operation log. It is never
// shown to anyone.

inline constexpr int BookSecretBytes = 32;

// 32 bytes from the system's secure generator, as 64 lower-case hex digits.
QString NewBookSecretHex();

// The secret of the open database; empty when the database has none yet (not upgraded).
QByteArray BookSecret();

// HMAC-SHA-256 of the message under the secret.
QByteArray BookMac(const QByteArray &secret, const QByteArray &message);
