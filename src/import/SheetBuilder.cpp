/*
 * setCell checks each cell against the sheet limits and against running counts of characters and
 * cell slots before storing it, so a file cannot grow the table past those limits. take() names
 * the columns from the first row, hands over the rows below it and resets all state, so the
 * builder can be used again.
 */
#include "import/SheetBuilder.h"

#include "import/SpreadsheetError.h"

#include <QSet>

void SheetBuilder::setCell(qint64 row, qint64 column, const QString &text) {
    if (row < 0 || column < 0 || row >= MaxRows || column >= MaxColumns)
        throw SpreadsheetError(QStringLiteral("cell outside the sheet: %1,%2").arg(row).arg(column));
    if (text.isEmpty())
        return;
    // Characters are counted as they are given, even when a later cell overwrites the same
    // position.
    m_chars += text.size();
    if (m_chars > MaxTextChars)
        throw SpreadsheetError(QStringLiteral("more than %1 characters of text").arg(MaxTextChars),
                               SpreadsheetError::Kind::TooLarge);
    // The rows up to this one cost a list entry each (bounded by MaxRows); the cells up to
    // this column are counted before they are made.
    const qsizetype width = row < m_rows.size() ? m_rows.at(row).size() : 0;
    // Example: a row 3 cells wide that receives a cell at column 6 adds 6 + 1 - 3 = 4 slots, while
    // a cell inside the row adds none.
    if (column >= width) {
        m_slots += column + 1 - width;
        if (m_slots > MaxSlots)
            throw SpreadsheetError(QStringLiteral("more than %1 cells").arg(MaxSlots),
                                   SpreadsheetError::Kind::TooLarge);
    }
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QStringList &cells = m_rows[row];
    if (column >= cells.size())
        cells.resize(column + 1);
    cells[column] = text;
    m_columns = qMax(m_columns, cells.size());
}

SheetTable SheetBuilder::take() {
    SheetTable table;
    const QStringList header = m_rows.isEmpty() ? QStringList() : m_rows.first();
    QSet<QString> taken;
    for (qsizetype c = 0; c < m_columns; ++c) {
        const QString number = QString::number(c + 1);
        QString name = header.value(c);
        if (name.trimmed().isEmpty())
            name = QStringLiteral("F") + number;
        // A repeated name gets its column's number appended; if that is taken too, _2, _3 and so
        // on follow. Example: a repeated "Price" in column 5, finding "Price5" already taken,
        // becomes "Price5_2".
        if (taken.contains(name)) {
            const QString base = name + number;
            name = base;
            for (int k = 2; taken.contains(name); ++k)
                name = base + u'_' + QString::number(k);
        }
        taken.insert(name);
        table.columns.append(name);
    }
    if (m_rows.size() > 1)
        table.rows = m_rows.mid(1);
    m_rows.clear();
    m_columns = 0;
    m_slots = 0;
    m_chars = 0;
    return table;
}
