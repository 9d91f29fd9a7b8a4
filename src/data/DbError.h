#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the data layer: a failing statement, connection or conversion.
// what() carries the message as UTF-8; message() the same as text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &statement = QString(), int engineCode = 0)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_statement(statement)
        , m_engineCode(engineCode) {}
    // An engine's failure: its result code (0 on a server), its SQLSTATE (five characters, on a
    // server), and the engine's own text of the failure.
    DbError(const QString &message, const QString &statement, int engineCode, const QString &sqlState,
            const QString &engineText)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_statement(statement)
        , m_engineCode(engineCode)
        , m_sqlState(sqlState)
        , m_engineText(engineText) {}

    QString message() const { return m_message; }
    // The statement that failed, as the program wrote it (empty when none).
    QString statement() const { return m_statement; }
    // The engine's extended result code of the failure; 0 for the data layer's own errors.
    int engineCode() const { return m_engineCode; }
    // The server's SQLSTATE of the failure ("23505", "08006"); empty for the file and for the
    // data layer's own errors.
    QString sqlState() const { return m_sqlState; }
    // The engine's own text of the failure, as the engine gave it; empty when none.
    QString engineText() const { return m_engineText; }

private:
    QString m_message;
    QString m_statement;
    int m_engineCode = 0;
    QString m_sqlState;
    QString m_engineText;
};
