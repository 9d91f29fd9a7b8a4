#pragma once

#include "receipts/ReceiptDraft.h"

#include <QDate>
#include <QRect>
#include <QString>
#include <QStringList>

class LookupGrid;
class QWidget;
class ReceiptGridModel;

// The receipt entry window, or the edit dialog with the same panel, as an operator works it:
// header fields by what they hold, the grid by column key and row, the commands by what they
// do. Every control is found by its objectName; a missing control fails the test.
class EntryPage {
public:
    explicit EntryPage(QWidget *form);

    QWidget *form() const { return m_form; }
    // The panel with the header, the grid and the totals.
    QWidget *panel() const;
    // A control of the window by objectName (nullptr, after failing the test, when absent).
    template <typename T = QWidget> T *control(const QString &name) const {
        return qobject_cast<T *>(find(name));
    }

    // The objectName of the control that has the focus, "<outside>" when it is not in the window.
    QString focusedField() const;
    // Puts the focus into a control, as a click would.
    void focus(const QString &name) const;
    // What a text box or an editable combo box shows.
    QString fieldText(const QString &name) const;
    // The items of a combo box's list.
    QStringList pickList(const QString &name) const;

    // The title strip and the header.
    QString title() const { return fieldText(QStringLiteral("Label1")); }
    QDate billDate() const;
    void setBillDate(const QDate &date) const;
    QString billCode() const { return fieldText(QStringLiteral("Edit1")); }
    void clearBillCode() const;
    QString operatorName() const { return fieldText(QStringLiteral("EditOP")); }
    QString payingParty() const { return fieldText(QStringLiteral("BoxCompany")); }
    // The paying party's drop-down button.
    void dropDownPayingParty() const;
    QString contact() const { return fieldText(QStringLiteral("Edit7")); }
    QString phone() const { return fieldText(QStringLiteral("Edit8")); }
    QString address() const { return fieldText(QStringLiteral("Edit2")); }
    void setAddress(const QString &text) const;
    QString supervisor() const { return fieldText(QStringLiteral("BoxZG")); }
    QString accountant() const { return fieldText(QStringLiteral("BoxKJ")); }
    QString payee() const { return fieldText(QStringLiteral("BoxSKR")); }
    QString paymentMethod() const { return fieldText(QStringLiteral("BoxSKFS")); }
    QString remark() const { return fieldText(QStringLiteral("Edit9")); }

    // Under the grid.
    QString barcode() const { return fieldText(QStringLiteral("Edit6")); }
    // Types a barcode into its box and presses Enter, as a scanner does.
    void scan(const QString &code) const;
    QString total() const { return fieldText(QStringLiteral("Edit3")); }
    QString capitals() const { return fieldText(QStringLiteral("Edit5")); }

    // The line grid: rows from 1, columns by key or by position (1 to 8).
    ReceiptGridModel *gridModel() const;
    int column(const QString &key) const;
    QString cell(const QString &key, int row) const;
    // Sets a cell as the program does, not through its editor.
    void setCell(const QString &key, int row, const QString &text) const;
    ReceiptLine line(int row) const;
    int lineCount() const;
    QString heading(int col) const;
    bool isColumnHidden(int col) const;
    // The cell's place in the grid's viewport.
    QRect cellRect(int col, int row) const;
    // Selects a cell and opens its editor.
    void goToCell(int col, int row) const;
    int currentRow() const;
    int currentCol() const;
    // "清空当前行数据" of the grid's pop-up menu.
    void clearRow() const;

    // The two live lookups.
    LookupGrid *companyLookup() const;
    LookupGrid *goodsLookup() const;

    // The commands of the button bar (the edit dialog has save and cancel only).
    void newReceipt() const;
    void save() const;
    bool canSave() const;
    void preview() const;
    void reloadLists() const;
    QString printStyle() const { return fieldText(QStringLiteral("BoxPrintStyle")); }
    bool previewAfterSaving() const;
    void setPreviewAfterSaving(bool on) const;
    // "复制单据" of the entry window's pop-up menu.
    void copyReceipt() const;

    // The entry window's saved receipt: its key (0 while unsaved) and number.
    int savedSaleId() const;
    QString savedBillCode() const;
    // The edit dialog saved its receipt.
    bool saved() const;

private:
    QWidget *find(const QString &name) const;

    QWidget *m_form;
};
