#include "import/SheetBuilder.h"

#include "import/SpreadsheetError.h"
#include "import/SpreadsheetReader.h"

#include <QSet>

void SheetBuilder::setCell(qint64 row, qint64 column, const QString &text) {
    if (row < 0 || column < 0 || row >= MaxRows || column >= MaxColumns)
        throw SpreadsheetError(QStringLiteral("cell outside the sheet: %1,%2").arg(row).arg(column));
    if (text.isEmpty())
        return;
    if (++m_cells > SpreadsheetReader::MaxCells)
        throw SpreadsheetError(QStringLiteral("too many cells"));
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
    m_cells = 0;
    return table;
}
