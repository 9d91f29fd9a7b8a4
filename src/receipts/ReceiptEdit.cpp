/*
 * Saves the edits of an already stored receipt. SaveEditedReceipt runs in one DbTransaction on
 * ShareDM1's connection: CheckReceiptUnchanged locks the row and reloads it to compare with the
 * copy the form loaded, CheckBillCodeFree checks the number, the log row is written, then ss_sale
 * is updated with the list EditAssignments builds and the lines in ss_saledetail are deleted and
 * inserted again. Every check runs before the first write, and commit comes last, so a throw from
 * any step leaves nothing committed.
 */
#include "receipts/ReceiptEdit.h"

#include "data/DateText.h"
#include "data/DbError.h"
#include "data/DbTransaction.h"
#include "data/OperationLog.h"
#include "data/Sharedm2.h"
#include "receipts/ReceiptLoad.h"
#include "receipts/ReceiptSave.h"
#include "receipts/core/AmountRules.h"

// Dates are compared through DateText, so two values that format to the same text count as
// unchanged.
QString EditAssignments(const ReceiptDraft &stored, const ReceiptDraft &edited) {
    QString set;
    // Every assignment ends in a comma, which the caller never sees: it is chopped once the list
    // is complete.
    const auto assign = [&set](const char *column, const QString &text) {
        set += QString::fromLatin1(column) + u'=' + QuotedText(text) + u',';
    };
    if (DateText(stored.billDate) != DateText(edited.billDate))
        assign("billdate", DateText(edited.billDate));
    if (stored.billCode != edited.billCode)
        assign("billcode", edited.billCode);
    if (stored.companyName != edited.companyName) {
        // The new party is added while the list is built, so inside SaveEditedReceipt it falls
        // under the same transaction as the update.
        AddPayingPartyIfNew(edited.companyName, edited.linkman, edited.phone, edited.adr);
        assign("companyname", edited.companyName);
    }
    // The entries hold references into stored and edited, so the table is only valid during this
    // call.
    const struct {
        const char *column;
        const QString &before;
        const QString &after;
    } contacts[] = {
        {"linkman", stored.linkman, edited.linkman},
        {"phone", stored.phone, edited.phone},
        {"adr", stored.adr, edited.adr},
        {"zgname", stored.zgName, edited.zgName},
        {"kjname", stored.kjName, edited.kjName},
        {"skrname", stored.skrName, edited.skrName},
    };
    for (const auto &field : contacts)
        if (field.before != field.after)
            assign(field.column, field.after);
    if (stored.skfsName != edited.skfsName) {
        // A cleared payment method adds nothing to the master list but is still written, as an
        // empty text.
        if (!edited.skfsName.isEmpty())
            AddPaymentMethodIfNew(edited.skfsName);
        assign("skfsname", edited.skfsName);
    }
    if (stored.remark != edited.remark)
        assign("remark", edited.remark);

    // The total, its capitals and the digit columns are written whether or not they changed; the
    // total goes in as a bare number, not quoted text.
    set += QStringLiteral("totalamt=") + BareNumber(edited.total) + u',';
    assign("cnamt", edited.capitals);
    const double total = NumberOf(edited.total);
    static const char *const digitColumns[] = {"f1", "j1", "y1", "s1", "b1", "q1", "w1", "sw1", "bw1", "qw1"};
    // Place 0 goes to f1, place 1 to j1, up to place 9 in qw1, each with the digit AmountDigit
    // gives for the total.
    for (int place = 0; place <= 9; ++place)
        assign(digitColumns[place], AmountDigit(place, total));
    // totalamt is always added above, so the list is never empty and there is always a comma to
    // chop.
    set.chop(1); // the last comma
    return set;
}

bool ReceiptExists(int saleId) {
    DbQuery &query = ShareDM1->ShareQuery1;
    query.open(QStringLiteral("select saleid from ss_sale where saleid=") + QString::number(saleId));
    const bool found = !query.eof();
    query.close();
    return found;
}

namespace {

// Only entries for which isLine() holds are compared, in order, so blank grid rows do not count:
// A, blank, B matches A, B.
bool sameLines(const QList<ReceiptLine> &a, const QList<ReceiptLine> &b) {
    QList<ReceiptLine> left;
    QList<ReceiptLine> right;
    for (const ReceiptLine &line : a)
        if (line.isLine())
            left.append(line);
    for (const ReceiptLine &line : b)
        if (line.isLine())
            right.append(line);
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        const ReceiptLine &x = left[i];
        const ReceiptLine &y = right[i];
        if (x.code != y.code || x.name != y.name || x.model != y.model || x.unit != y.unit ||
            x.quantity != y.quantity || x.price != y.price || x.amount != y.amount || x.remark != y.remark)
            return false;
    }
    return true;
}

// Whether two loads of a receipt read the same header and lines.
bool sameReceipt(const ReceiptDraft &a, const ReceiptDraft &b) {
    // opName is compared although the edit never writes it, so a change of operator by another
    // seat also counts as a change.
    return DateText(a.billDate) == DateText(b.billDate) && a.billCode == b.billCode && a.opName == b.opName &&
           a.companyName == b.companyName && a.linkman == b.linkman && a.phone == b.phone && a.adr == b.adr &&
           a.zgName == b.zgName && a.kjName == b.kjName && a.skrName == b.skrName &&
           a.skfsName == b.skfsName && a.remark == b.remark && sameLines(a.lines, b.lines);
}

} // namespace

void CheckReceiptUnchanged(int saleId, const ReceiptDraft &loaded) {
    // The row lock keeps another seat's save of this receipt out until this transaction ends
    // (on the file the transaction holds the whole file already).
    ExecuteStatement(QStringLiteral("update ss_sale set saleid=saleid where saleid=") +
                     QString::number(saleId));
    // Read after the row lock, so the comparison sees what any other seat's save committed.
    const std::optional<ReceiptDraft> now = LoadReceipt(saleId);
    // A receipt deleted elsewhere since it was loaded: its lines would be stored under a key
    // that no receipt has any more.
    if (!now)
        throw DbError(QStringLiteral("要修改的单据已被删除"));
    if (!sameReceipt(*now, loaded))
        throw DbError(ReceiptChangedText);
}

void SaveEditedReceipt(int saleId, const ReceiptDraft &stored, const ReceiptDraft &edited) {
    // If any step below throws, commit is never reached.
    DbTransaction transaction(ShareDM1->ShareConn);
    const QString key = QString::number(saleId);
    // The checks come before the log row and the update, so a refused save writes nothing.
    CheckReceiptUnchanged(saleId, stored);
    CheckBillCodeFree(edited.billCode, saleId);
    WriteLog(LogChangedReceipt, edited.billCode, saleId, 1);
    ExecuteStatement(QStringLiteral("update ss_sale set ") + EditAssignments(stored, edited) +
                     QStringLiteral(" where saleid=") + key);
    // Lines are replaced wholesale rather than matched one by one; InsertReceiptLines then stores
    // the edited lines under new keys.
    ExecuteStatement(QStringLiteral("delete from ss_saledetail where saleid=") + key);
    InsertReceiptLines(saleId, edited.lines);
    AddLineMasterData(edited.lines);
    transaction.commit();
}
