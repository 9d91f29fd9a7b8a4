#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The text files of an import, written in UTF-8 without a byte-order mark.

// Appends the error lines of one import to AppDir + "/ErrorLog/" + the day as yyyy-mm-dd +
// ".txt" (the folder and file are made when missing): each line followed by the stamp
// "【yyyy-mm-dd hh:mm:ss】", the lines joined by CR LF, no line break after the last one, so
// that the next import's first line follows directly. False when the file cannot be written;
// reason, when given, then says which file and why.
bool AppendImportErrorLog(const QStringList &errorLines, const QDateTime &now, QString *reason = nullptr);
QString ImportErrorLogPath(const QDate &day);

// Replaces a result list file: each line followed by a CR, the lines separated by CR LF.
// False (with the reason when asked for) when it cannot be written.
bool WriteImportResultList(const QString &path, const QStringList &lines, QString *reason = nullptr);
QString ImportSuccessListPath(); // AppDir + "/InDataSuccess.txt"
QString ImportErrorListPath();   // AppDir + "/InDataError.txt"
