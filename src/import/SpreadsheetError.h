#pragma once

#include <QString>
#include <stdexcept>

// A spreadsheet file that cannot be read, whatever the reason: what the user is told is always
// the same; the detail names the reason for logs and tests.
class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString &detail)
        : std::runtime_error(detail.toStdString())
        , m_detail(detail) {}

    static QString userText() { return QStringLiteral("您要导入的文件错误，请重新选择！"); }
    QString message() const { return userText(); }
    QString detail() const { return m_detail; }

private:
    QString m_detail;
};
