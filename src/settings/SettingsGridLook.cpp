/*
 * Stripes a settings grid's data rows and sets its selection colours; heading rows are left as
 * they are.
 */
#include "settings/SettingsGridLook.h"

#include <QApplication>
#include <QPalette>
#include <QTableWidget>

void PaintSettingsGrid(QTableWidget *grid, int headingRows) {
    static const QColor stripe(231, 242, 245);
    // The button face comes from the application palette, not the grid's.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Highlight, QColor(49, 106, 197));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    grid->setPalette(palette);
    for (int row = headingRows; row < grid->rowCount(); ++row) {
        // Counted from the first data row: with one heading row, row 1 stays plain, row 2 is
        // striped, row 3 plain.
        const bool striped = (row - headingRows) % 2 == 1;
        for (int column = 0; column < grid->columnCount(); ++column) {
            QTableWidgetItem *item = grid->item(row, column);
            // Cells without an item are skipped.
            if (!item)
                continue;
            if (!striped)
                item->setData(Qt::BackgroundRole, QVariant());
            else
                item->setBackground(item->flags() & Qt::ItemIsEditable ? stripe : buttonFace);
        }
    }
}
