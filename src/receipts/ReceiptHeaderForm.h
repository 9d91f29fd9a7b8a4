#pragma once

#include "receipts/ReceiptDraft.h"

#include <QWidget>

class LookupComboBox;
class LookupField;
class LookupGrid;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;

// The top of a receipt form: the title strip (date, number, operator) and the header panel
// with the paying party and its live lookup, contact, signers, payment method and remark.
// Enter walks through the fields; Enter in the remark goes on into the line grid.
class ReceiptHeaderForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiptHeaderForm)

public:
    // The paying-party lookup floats over overlay, so that it may drop over the grid below.
    ReceiptHeaderForm(const QString &title, QWidget *overlay, QWidget *parent);

    // Fills the signer and payment-method lists; what the boxes show is kept.
    void loadPickLists();
    // Shows a receipt's header fields.
    void setHeader(const ReceiptDraft &receipt);
    // The header fields as shown, into receipt.
    void readHeader(ReceiptDraft &receipt) const;
    void setBillCode(const QString &code);
    // Focus to the number box, caret at the end.
    void focusBillCode();
    // Focus to the paying-party box, caret at the end.
    void focusCompany();
    // The last field of the Tab order (the remark).
    QWidget *lastField() const;

signals:
    // Enter in the remark: the walk goes on into the grid.
    void walkedPastRemark();

private slots:
    void PickCompany();

private:
    void buildTitleStrip(const QString &title);
    void buildPanel();

    QWidget *m_overlay;
    // Title strip.
    QLabel *Label1;
    QDateEdit *DateTimePicker1;
    QLineEdit *Edit1;  // receipt number
    QLineEdit *EditOP; // operator, read-only
    // Header panel.
    QFrame *Panel2;
    LookupComboBox *BoxCompany;
    QLineEdit *Edit7; // contact
    QLineEdit *Edit8; // telephone
    QLineEdit *Edit2; // address
    QComboBox *BoxZG;
    QComboBox *BoxKJ;
    QComboBox *BoxSKR;
    QComboBox *BoxSKFS;
    QLineEdit *Edit9; // remark
    LookupGrid *CompanyDB;
    LookupField *CompanyLookup; // BoxCompany with CompanyDB
};
