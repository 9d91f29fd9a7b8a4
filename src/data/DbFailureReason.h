#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// Why a database operation failed, in the operator's words: the one place where the engine's
// result codes become texts such as "磁盘空间已满" or "数据库文件是只读的". An error of the
// data layer's own (no engine code) and any other error give their own message.
QString FailureReason(const std::exception &error);

// The same for an engine result code (extended or primary) and the engine's message.
QString EngineFailureReason(int engineCode, const QString &engineMessage);

// The reason of a failed system call (an errno value) in the operator's words; the system's
// own text follows in brackets where no Chinese text is known for it.
QString SystemFailureReason(int errorNumber);

// The reason of error as the operator reads it, naming the file the operator chose: the names
// of the program's temporary files (a ".part" copy, temp.mdb, bak) become replacedBy (by
// default chosenFile), and a reason that does not name chosenFile is put after it.
QString FailureReasonAbout(const std::exception &error, const QString &chosenFile,
                           const QStringList &temporaryFiles, const QString &replacedBy = QString());

// A failure message with its reason on a line of its own: "保存失败！\r\n原因：磁盘空间已满".
QString FailureMessage(const QString &message, const std::exception &error);
// The same with a reason already in the operator's words; the message alone when it is empty.
QString FailureMessage(const QString &message, const QString &reason);
