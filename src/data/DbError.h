#pragma once

#include "core/AppError.h"

// The error of the data layer: a failing statement, connection or conversion. message() is
// the operator's text; detail() is the engine's own text of the failure (engineText()).
class DbError : public AppError {
public:
    explicit DbError(const QString &message, const QString &statement = QString(), int engineCode = 0)
        : AppError(message)
        , m_statement(statement)
        , m_engineCode(engineCode) {}
    // An engine's failure: its result code (0 on a server), its SQLSTATE (five characters, on a
    // server), and the engine's own text of the failure.
    DbError(const QString &message, const QString &statement, int engineCode, const QString &sqlState,
            const QString &engineText)
        : AppError(message, engineText)
        , m_statement(statement)
        , m_engineCode(engineCode)
        , m_sqlState(sqlState) {}

    // The statement that failed, as the program wrote it (empty when none).
    QString statement() const { return m_statement; }
    // The engine's extended result code of the failure; 0 for the data layer's own errors.
    int engineCode() const { return m_engineCode; }
    // The server's SQLSTATE of the failure ("23505", "08006"); empty for the file and for the
    // data layer's own errors.
    QString sqlState() const { return m_sqlState; }
    // The engine's own text of the failure, as the engine gave it; empty when none.
    QString engineText() const { return detail(); }

private:
    QString m_statement;
    int m_engineCode = 0;
    QString m_sqlState;
};
