#pragma once

#include <QString>
#include <stdexcept>

// A spreadsheet file that cannot be read, whatever the reason: what the user is told is the
// same for every damaged file, and says so when the file is merely more than the import can
// take; the detail names the reason for logs and tests.
class SpreadsheetError : public std::runtime_error {
public:
    // ReaderFailed: the reader program ended without an answer (crashed, killed, a limit);
    // its message is given.
    enum class Kind { Damaged, TooLarge, ReaderFailed };

    explicit SpreadsheetError(const QString &detail, Kind kind = Kind::Damaged,
                              const QString &message = QString())
        : std::runtime_error(detail.toStdString())
        , m_detail(detail)
        , m_kind(kind)
        , m_message(message) {}

    static QString userText() { return QStringLiteral("您要导入的文件错误，请重新选择！"); }
    static QString tooLargeText() {
        return QStringLiteral("您要导入的文件太大（超出了可以导入的行数、单元格或文字的上限），"
                              "请拆分成几个文件后重新选择！");
    }
    QString message() const {
        if (!m_message.isEmpty())
            return m_message;
        return m_kind == Kind::TooLarge ? tooLargeText() : userText();
    }
    QString detail() const { return m_detail; }
    Kind kind() const { return m_kind; }

private:
    QString m_detail;
    Kind m_kind;
    QString m_message;
};
