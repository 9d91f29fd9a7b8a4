#pragma once

#include "import/SheetTable.h"

#include <QString>
#include <QStringList>
#include <memory>

// Reads the worksheets of a spreadsheet file. Every failure, whatever the file holds, raises
// SpreadsheetError.
class SpreadsheetReader {
public:
    virtual ~SpreadsheetReader() = default;

    // The reader the program uses: the file is read in a short-lived child process
    // (SheetReaderProcess), so that a fault of a spreadsheet library on a hostile file never
    // touches the process that holds the open database.
    static std::unique_ptr<SpreadsheetReader> open(const QString &path);
    // The readers themselves, in this process (the child program, tests, fuzzing): picked by
    // the file's first bytes (an .xls compound file or an .xlsx zip package), not its name.
    static std::unique_ptr<SpreadsheetReader> openInProcess(const QString &path);

    // The worksheet names in the workbook's order.
    virtual QStringList sheetNames() const = 0;
    // One worksheet by name: its first row as the column names, the rows below as data.
    virtual SheetTable readSheet(const QString &name) = 0;

    // The most cells a worksheet may hold (the .xls format's own limit, 65,536 × 256).
    static constexpr qint64 MaxCells = qint64(65536) * 256;
};
