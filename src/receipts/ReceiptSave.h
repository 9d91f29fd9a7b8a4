#pragma once

#include "core/AppError.h"
#include "receipts/ReceiptDraft.h"

#include <QList>
#include <QString>

struct SavedReceipt {
    int saleId = 0;
    QString billCode;
};

// What the user is told when a receipt number is taken.
inline const QString DuplicateBillCodeText = QStringLiteral("单据编号已存在，请重新输入！");

// A save refused because another receipt holds the number: nothing was written.
class DuplicateBillCodeError : public AppError {
public:
    DuplicateBillCodeError()
        : AppError(DuplicateBillCodeText) {}
};

// Raises DuplicateBillCodeError when a receipt other than exceptSaleId holds billCode (compared
// as the database compares the column). Runs on ShareQuery1 inside the caller's transaction,
// which holds the write lock, so no other save can take the number before the commit.
void CheckBillCodeFree(const QString &billCode, int exceptSaleId);

// Writes a checked new receipt in one transaction on the shared connection: the paying party,
// payment method, goods, units and remark phrases not yet known, one ss_saledetail row per grid
// row with a code, then its number (the draft's as typed, or, when that is empty, the next of
// rule 4 made inside the transaction, so that a changed rule and receipts saved meanwhile
// elsewhere are taken into account), the log row "【新增】单据" and the ss_sale row. On a server
// the receipt's and its lines' keys are reserved before the transaction and only the number,
// the log row, the header and the commit hold the book's write lock. The operator stored is
// OperatorName. Every text reaches the statements through QuoteSql; quantity, price and amount
// go in bare as typed, and a text that is not a number fails the save. A number another receipt
// holds raises DuplicateBillCodeError. Any failure rolls everything back (master data and the
// log row included; the key counters too, or, on a server where another seat has taken keys
// since, a gap in the keys is left) and raises.
SavedReceipt SaveNewReceipt(const ReceiptDraft &draft);

// The pieces of a receipt save, for the callers' own transactions.

// Adds the paying party when no aa_company row has this name: a rule-2 code, its spell code and
// the contact details. An existing party is left as it is.
void AddPayingPartyIfNew(const QString &name, const QString &linkman, const QString &phone,
                         const QString &adr);
// Adds the payment method when no aa_chargetype row has this name.
void AddPaymentMethodIfNew(const QString &name);
// Inserts an ss_saledetail row, under a new key, for every line with a code, in order: the keys
// firstKey, firstKey + 1, … reserved before (ReserveKeys), or, when firstKey is 0, each from NextKey.
void InsertReceiptLines(int saleId, const QList<ReceiptLine> &lines, int firstKey = 0);
// Adds the goods (by code), units and remark phrases of the lines that are not yet known; a
// code, unit or phrase used on several lines is added once, from its first line.
void AddLineMasterData(const QList<ReceiptLine> &lines);
// The ten digit columns f1 … qw1 of an amount as quoted values: "'0','5','2','1','','',…".
QString DigitValues(double amount);
// The number a text holds; raises when it holds none.
double NumberOf(const QString &text);
// A text as a statement value: between single quotes, through QuoteSql.
QString QuotedText(const QString &text);
// A number cell or box as typed, for a bare number in a statement, once it has read as a
// number (raises otherwise), so that nothing else can reach the statement.
QString BareNumber(const QString &text);
// Runs a statement on the shared connection.
void ExecuteStatement(const QString &statement);
