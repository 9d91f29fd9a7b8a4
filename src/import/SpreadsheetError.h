#pragma once

#include "core/AppError.h"

// A spreadsheet file that cannot be read, whatever the reason: what the user is told is the
// same for every damaged file, and says so when the file is merely more than the import can
// take; the detail names the reason for logs and tests.
class SpreadsheetError : public AppError {
public:
    // ReaderFailed: the reader program ended without an answer (crashed, killed, a limit);
    // its message is given.
    enum class Kind { Damaged, TooLarge, ReaderFailed };

    explicit SpreadsheetError(const QString &detail, Kind kind = Kind::Damaged,
                              const QString &message = QString())
        : AppError(!message.isEmpty()       ? message
                   : kind == Kind::TooLarge ? tooLargeText()
                                            : userText(),
                   detail)
        , m_kind(kind) {}

    static QString userText() { return QStringLiteral("您要导入的文件错误，请重新选择！"); }
    static QString tooLargeText() {
        return QStringLiteral("您要导入的文件太大（超出了可以导入的行数、单元格或文字的上限），"
                              "请拆分成几个文件后重新选择！");
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
