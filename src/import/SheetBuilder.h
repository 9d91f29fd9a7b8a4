#pragma once

#include "import/SheetTable.h"

// Collects the cells of one worksheet in any order and makes its table: the first row gives
// the column names (an empty name becomes "F" and the column's number, a repeated name gets
// the column's number appended), rows and columns end at the last filled cell, and the rows
// between are kept, empty, so that row numbers stay those of the sheet.
class SheetBuilder {
public:
    // row and column count from 0. Empty texts are ignored. Raises SpreadsheetError when the
    // position lies outside the sheet limits, and (too large) before the table would hold more
    // than MaxSlots cells counted to each row's last filled one, or more than MaxTextChars
    // characters of text: a file cannot make the import allocate more than these.
    void setCell(qint64 row, qint64 column, const QString &text);
    SheetTable take();

    static constexpr qint64 MaxRows = 1048576;
    static constexpr qint64 MaxColumns = 16384;
    // 48 columns of 65,536 rows; the goods template needs 7 columns.
    static constexpr qint64 MaxSlots = qint64(3) * 1024 * 1024;
    static constexpr qint64 MaxTextChars = qint64(48) * 1024 * 1024;

private:
    QList<QStringList> m_rows;
    qsizetype m_columns = 0;
    qint64 m_slots = 0;
    qint64 m_chars = 0;
};
