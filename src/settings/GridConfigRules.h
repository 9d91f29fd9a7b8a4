#pragma once

#include <QString>
#include <vector>

// The column layout of the receipt line grid ("单据录入明细" in g_config) as the grid
// configuration window edits it: one row per column, every value as typed.

inline const QString LineGridName = QStringLiteral("单据录入明细");

struct GridConfigRow {
    QString defaultCaption; // the column's identity
    QString caption;
    QString width;
    QString position;
};

// The rows in display order (position, then recid). Raises DbError.
std::vector<GridConfigRow> ReadGridConfig();

// The first fault of the rows in order, as the message that names it; empty when they can
// be saved. Widths and positions must be whole numbers; 编号 needs a width of at least 1 and
// position 1, 序 position 0, every other column a position of at least 1.
QString CheckGridConfig(const std::vector<GridConfigRow> &rows);

// Writes checked rows in one transaction on the shared connection; false (nothing written)
// when the database refused, with the reason in the operator's words in failure (when given).
bool SaveGridConfig(const std::vector<GridConfigRow> &rows, QString *failure = nullptr);

// Gives every configured column its factory caption, width and position. Raises DbError.
void RestoreGridDefaults();
