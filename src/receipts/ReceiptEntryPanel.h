#pragma once

#include "receipts/ReceiptCheck.h"
#include "receipts/ReceiptDraft.h"

#include <QStyle>
#include <QWidget>

#include <optional>

class LookupComboBox;
class LookupGrid;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class ReceiptGridEditor;
class ReceiptHeaderForm;

// What the receipt entry and edit forms share: the header form above the grid editor (the line
// grid, the barcode box and the totals), with the two lookups floating over both. The forms add
// their buttons below and do the saving.
class ReceiptEntryPanel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiptEntryPanel)

public:
    explicit ReceiptEntryPanel(const QString &title, QWidget *parent = nullptr);

    // Fills the signer, payment-method, unit and remark lists; a list whose select fails stays
    // empty. What the boxes show is kept.
    void loadPickLists();
    // Columns from the configuration, RowCount - 1 empty lines, cell (1, 1) selected.
    void PrepareGrid();
    // Shows a receipt's header fields.
    void setHeader(const ReceiptDraft &receipt);
    // Puts lines into rows 1, 2, …; the grid grows when they are more than its rows.
    void setLines(const QList<ReceiptLine> &lines);
    // The receipt as shown.
    ReceiptDraft draft() const;
    // The receipt as shown when it passes the save's checks; otherwise the first fault is told
    // and shown (its box or cell focused) and there is none.
    std::optional<ReceiptDraft> checkedDraft();
    void setBillCode(const QString &code);
    void clearBarcode();
    // A command button of a receipt form's bar; Enter never presses it.
    static QPushButton *commandButton(QWidget *form, QStyle::StandardPixmap icon, const QString &caption,
                                      const QString &name);
    // Lays a receipt form out: this panel above the form's button bar.
    void layOutForm(QWidget *form, QHBoxLayout *buttonBar);
    // The last field of the panel's Tab order; the form's bar follows it.
    QWidget *lastField() const;
    // Moves to where a check failed: the paying-party box or the cell concerned.
    void showFault(const ReceiptFault &fault);
    // Focus to the paying-party box, caret at the end.
    void focusCompany();
    // Focus to the number box, caret at the end.
    void focusBillCode();
    // Selects a grid cell and opens its editor.
    void GoToCell(int col, int row);
    // The grid cell last selected (row from 1, column 0 to 8).
    int currentRow() const;
    int currentCol() const;

    // Reached by the tests of other windows (history, company) and by the entry benchmark,
    // which have not moved onto EntryPage yet; the forms use the calls above.
    LookupComboBox *BoxCompany;
    LookupGrid *CompanyDB;
    LookupComboBox *BoxGoods;
    LookupGrid *GoodsDB;
    QLineEdit *Edit6; // barcode
    QLineEdit *Edit3; // total

private:
    ReceiptHeaderForm *m_header;
    ReceiptGridEditor *m_grid;
};
