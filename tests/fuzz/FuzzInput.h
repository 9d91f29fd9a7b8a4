#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

// The fuzzer's bytes as text (invalid UTF-8 becomes replacement characters, as a file read
// with the wrong encoding would).
inline QString FuzzText(const uint8_t *data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The fuzzer's bytes written to a file of this process (the spreadsheet libraries read files
// by name); the same file is rewritten for every input.
inline QString FuzzFile(const uint8_t *data, size_t size, const char *suffix) {
    static const QString path =
        QStringLiteral("/tmp/quillo-fuzz-%1%2").arg(getpid()).arg(QString::fromLatin1(suffix));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
