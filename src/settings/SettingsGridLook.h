#pragma once

class QTableWidget;

// The look of the settings grids: every second data row (the 2nd, 4th, ... after the
// heading rows) gets RGB(231, 242, 245) behind its editable cells and the button face behind
// its read-only ones; the selected cell is white on RGB(49, 106, 197). Call after a fill.
void PaintSettingsGrid(QTableWidget *grid, int headingRows = 0);
