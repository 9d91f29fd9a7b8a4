#include "import/ImportResultFiles.h"

#include "data/Globals.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString ImportErrorLogPath(const QDate &day) {
    return AppDir + QStringLiteral("/ErrorLog/") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".txt");
}

bool AppendImportErrorLog(const QStringList &errorLines, const QDateTime &now) {
    if (errorLines.isEmpty())
        return true;
    const QString stamp =
        QStringLiteral("【") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("】");
    QStringList stamped;
    for (const QString &line : errorLines)
        stamped.append(line + stamp);
    if (!QDir().mkpath(AppDir + QStringLiteral("/ErrorLog")))
        return false;
    QFile file(ImportErrorLogPath(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray text = stamped.join(QStringLiteral("\r\n")).toUtf8();
    return file.write(text) == text.size() && file.flush();
}

bool WriteImportResultList(const QString &path, const QStringList &lines) {
    QStringList ended;
    for (const QString &line : lines)
        ended.append(line + u'\r');
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ended.join(QStringLiteral("\r\n")).toUtf8());
    return file.commit();
}

QString ImportSuccessListPath() {
    return AppDir + QStringLiteral("/InDataSuccess.txt");
}

QString ImportErrorListPath() {
    return AppDir + QStringLiteral("/InDataError.txt");
}
