#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One worksheet as texts: the names of its columns, taken from its first row, and the rows
// below that. A row holds no more cells than up to its last filled one; cell() reads the
// missing ones as empty.
struct SheetTable {
    QStringList columns;
    QList<QStringList> rows;

    QString cell(qsizetype row, qsizetype column) const { return rows.at(row).value(column); }
};
