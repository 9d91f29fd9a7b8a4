/*
 * Decides which receipt book opens and keeps that choice in quillo-connection.ini in the program
 * folder. A saved string is used only if it parses as a server connection; otherwise the file's
 * own connection string is used. ServerConnString and ServerChoiceOf convert between the dialog's
 * fields and a PostgreSQL connection string. Saving strips the password, and choosing the file
 * again deletes the ini.
 */
#include "app/BookChoice.h"

#include "data/DbConnection.h"
#include "data/Sharedm2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
// Read as the ConnString entry in the [Connection] section of the ini.
const QString ChoiceKey = QStringLiteral("Connection/ConnString");
}

QString BookChoicePath(const QString &appDir) {
    return appDir + QStringLiteral("/quillo-connection.ini");
}

QString ChosenConnString(const QString &appDir) {
    const QString path = BookChoicePath(appDir);
    if (QFileInfo::exists(path)) {
        const QSettings settings(path, QSettings::IniFormat);
        const QString chosen = settings.value(ChoiceKey).toString();
        // A missing, empty or non-server value falls through to the file's connection string.
        if (DbConnection::parseConnectionString(chosen).server)
            return chosen;
    }
    return BuildConnString(appDir);
}

QString ServerConnString(const ServerChoice &choice, bool withPassword) {
    // Each value is passed through quoteConnectionValue and ends with ';'. The last ';' is chopped
    // off before returning.
    auto pair = [](const char *key, const QString &value) {
        return QLatin1StringView(key) + u'=' + DbConnection::quoteConnectionValue(value) + u';';
    };
    // The host and catalog are always written, even when empty. Port, user, password and SSL mode
    // are written only when non-empty. Every field except the password is trimmed first.
    QString text = QStringLiteral("Provider=PostgreSQL;") + pair("Data Source", choice.host.trimmed());
    if (!choice.port.trimmed().isEmpty())
        text += pair("Port", choice.port.trimmed());
    text += pair("Initial Catalog", choice.database.trimmed());
    if (!choice.user.trimmed().isEmpty())
        text += pair("User ID", choice.user.trimmed());
    if (withPassword && !choice.password.isEmpty())
        text += pair("Password", choice.password);
    if (!choice.sslMode.isEmpty())
        text += pair("SSL Mode", choice.sslMode);
    text.chop(1);
    return text;
}

ServerChoice ServerChoiceOf(const QString &connString) {
    const ConnectionParams params = DbConnection::parseConnectionString(connString);
    ServerChoice choice;
    // A non-server string gives the default choice: port "5432" and everything else empty.
    if (!params.server)
        return choice;
    choice.host = params.host;
    // A string without a port keeps the default 5432 instead of an empty field.
    if (!params.port.isEmpty())
        choice.port = params.port;
    choice.database = params.dataSource;
    choice.user = params.user;
    choice.password = params.password;
    choice.sslMode = params.sslMode;
    return choice;
}

bool SaveBookChoice(const QString &appDir, const QString &connString, QString *error) {
    const QString path = BookChoicePath(appDir);
    const ConnectionParams params = DbConnection::parseConnectionString(connString);
    // Choosing the file removes the ini. It is not an error if the ini is already absent.
    if (!params.server) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            *error = QStringLiteral("无法删除文件 %1。").arg(QDir::toNativeSeparators(path));
            return false;
        }
        return true;
    }
    ServerChoice choice = ServerChoiceOf(connString);
    // The password is kept out twice: it is cleared here, and withPassword is false below.
    choice.password.clear();
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(ChoiceKey, ServerConnString(choice, false));
    // sync() writes the file now, so status() reflects any write failure.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("无法写入文件 %1。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

QString BookCaption(const QString &connString) {
    const ConnectionParams params = DbConnection::parseConnectionString(connString);
    if (params.server)
        return QStringLiteral("服务器 %1/%2")
            .arg(params.host.isEmpty() ? QStringLiteral("localhost") : params.host, params.dataSource);
    // Only the file name is shown, so a full path ending in qlodata8.0.mdb shows as
    // "qlodata8.0.mdb".
    return QFileInfo(params.dataSource).fileName();
}
