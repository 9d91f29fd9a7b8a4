#pragma once

#include <QString>

#include <stdexcept>

// The one base of the program's errors. message() is what the operator reads (the first
// line of a failure box, or the "原因：" line after it); detail() is what only a log or a test
// needs: the engine's own text, the reader's reason, the statement. what() carries the
// message as UTF-8, so that a handler of std::exception still shows the operator's words.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message, const QString &detail = QString())
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_detail(detail) {}

    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};
