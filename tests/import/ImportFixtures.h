#pragma once

#include <QFile>
#include <QString>

// The workbooks the build writes for the import tests, and the text files the import writes.
inline QString fixture(const QString &name) {
    return QStringLiteral(IMPORT_FIXTURES "/") + name;
}

// A file's UTF-8 text, or "<missing>".
inline QString readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}
