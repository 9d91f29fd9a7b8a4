#pragma once

#include "receipts/ReceiptDraft.h"

#include <QWidget>

class LookupComboBox;
class LookupField;
class LookupGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class ReceiptGridLayout;
class ReceiptGridModel;
class ReceiptGridView;

// The line grid of a receipt form with what works on it: the editors that float over the
// current cell (the goods box with its live lookup over the code column, the unit and remark
// lists over theirs, a plain text box elsewhere), the Enter walk from cell to cell, the barcode
// box, and the total with its capitals under the grid.
//
// The editors are kept shown over the current cell rather than opened by item delegates: the
// cell follows every keystroke (the amount and the total at once), the goods box keeps its
// lookup open while typing and fills the line when it is left, and the focus stays in one
// editor widget per column kind, as the Enter walk expects.
class ReceiptGridEditor : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiptGridEditor)

public:
    // The goods lookup floats over overlay, so that it may open above the grid's lower rows.
    ReceiptGridEditor(QWidget *overlay, QWidget *parent);

    // Fills the unit and remark lists; what the boxes show is kept.
    void loadPickLists();
    // Columns from the configuration, RowCount - 1 empty lines, cell (1, 1) selected.
    void PrepareGrid();
    // Puts lines into rows 1, 2, …; the grid grows when they are more than its rows.
    void setLines(const QList<ReceiptLine> &lines);
    // The lines, the total and its capitals as shown, into receipt.
    void readLines(ReceiptDraft &receipt) const;
    const ReceiptGridLayout &gridLayout() const;
    void clearBarcode();
    // The grid cell last selected (row from 1, column 0 to 8).
    int currentRow() const { return CurrentRow; }
    int currentCol() const { return CurrentCol; }
    // The first and last fields of the Tab order (the grid and the barcode box).
    QWidget *firstField() const;
    QWidget *lastField() const;
    // Where Shift+Tab before the first cell goes.
    void setFieldBefore(QWidget *field) { m_fieldBefore = field; }
    // "1" when the amount formula uses the quantity, "0" otherwise.
    static QString defaultQuantity();

public slots:
    void StringGrid1SelectCell(int col, int row);
    void StringGrid1SetEditText(int col, int row, const QString &text);
    void RecomputeLine(int col, int row);
    void PickGoods();
    void BoxGoodsExit();
    void AdvanceCell();
    void GoToCell(int col, int row);
    // The header's Enter walk arrives: column 1 of the current row.
    void enterFromHeader();
    void Edit6KeyPress();
    void N4Click();
    void BoxGoodsChange(const QString &text);
    void BoxUnitChange();
    void BoxRemarkChange();
    // The total and its capitals from the lines (an amount that is not a number is reported).
    void refreshTotal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrid();
    void buildFooter();
    void connectEditors();
    QWidget *editorOf(int col) const;
    void placeEditor(QWidget *editor);
    void placeGoodsLookup();
    void onCurrentChanged(int col, int row);
    void focusCurrentEditor();
    void syncEditor(int col, int row);
    void moveToCell(int col, int row);
    void moveRow(int delta);
    void moveAcross(int delta, bool wrapRows);
    bool gridKey(QWidget *editor, int key, Qt::KeyboardModifiers modifiers);
    int columnOf(const QString &key) const;

    QWidget *m_overlay;
    QWidget *m_fieldBefore = nullptr;
    ReceiptGridView *StringGrid1;
    ReceiptGridModel *GridModel;
    QLineEdit *InplaceEditor; // editor of the columns without a box of their own
    LookupComboBox *BoxGoods;
    QComboBox *BoxUnit;
    QComboBox *BoxRemark;
    LookupGrid *GoodsDB;
    LookupField *GoodsLookup; // BoxGoods with GoodsDB
    QMenu *PopupMenu2;
    QAction *N4; // "清空当前行数据"
    // Under the grid.
    QLineEdit *Edit6; // barcode
    QLineEdit *Edit3; // total, read-only
    QLineEdit *Edit5; // total in capitals, read-only

    int CurrentRow = 1;
    int CurrentCol = 1;
    bool m_goodsFocused = false; // BoxGoods holds the focus: leaving it runs BoxGoodsExit
    bool m_syncing = false;      // the program is setting an editor's text
    bool m_moving = false;       // a cell is being selected by the program
};
