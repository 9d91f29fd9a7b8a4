#pragma once

#include <QString>

// Which receipt book the program opens: the file in the program folder (the default), or a
// database on a server named in quillo-connection.ini beside the program. The file holds the
// server's connection string without its password; it is written only when the operator
// chooses a server and removed when he chooses the file again.

// The path of quillo-connection.ini in the program folder.
QString BookChoicePath(const QString &appDir);
// The connection string start-up opens: the chosen server's, else the file's (BuildConnString).
QString ChosenConnString(const QString &appDir);
// Keeps the choice of a server (its password left out), or, for a file's string, removes the
// file. Returns false with the reason in *error when the file cannot be written.
bool SaveBookChoice(const QString &appDir, const QString &connString, QString *error);

// The parts of a server's connection string the dialog shows.
struct ServerChoice {
    QString host;
    QString port = QStringLiteral("5432");
    QString database;
    QString user;
    QString password; // typed for this run; never written
    QString sslMode;  // libpq's sslmode; empty: libpq's default
};
QString ServerConnString(const ServerChoice &choice, bool withPassword = true);
ServerChoice ServerChoiceOf(const QString &connString);

// How the status bar names the open book: the file's name, or "服务器 HOST/DATABASE".
QString BookCaption(const QString &connString);
