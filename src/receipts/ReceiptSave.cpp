#include "receipts/ReceiptSave.h"

#include "data/BillNumbering.h"
#include "data/BookSecret.h"
#include "data/BookWriteLock.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/DbTransaction.h"
#include "data/Globals.h"
#include "data/OperationLog.h"
#include "data/Sharedm2.h"
#include "data/SpellCode.h"
#include "data/StatementRoutines.h"
#include "receipts/SharedQuery.h"
#include "receipts/core/AmountConversionError.h"
#include "receipts/core/AmountRules.h"
#include "receipts/core/TextToNumber.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

qint64 countOf(const QString &statement) {
    DbQuery &query = OpenSharedQuery(statement);
    const qint64 count = query.asInteger("iCnt");
    query.close();
    return count;
}

QString namedRowCount(const QString &table, const QString &keyColumn, const QString &name) {
    return QStringLiteral("select count(") + keyColumn + QStringLiteral(") as iCnt from ") + table +
           QStringLiteral(" where name=") + QuotedText(name);
}

QString companyCount(const QString &name) {
    return namedRowCount(QStringLiteral("aa_company"), QStringLiteral("companyid"), name);
}

QString chargeTypeCount(const QString &name) {
    return namedRowCount(QStringLiteral("aa_chargetype"), QStringLiteral("chargetypeid"), name);
}

QString goodsCount(const QString &code) {
    return QStringLiteral("select count(goodsid) as iCnt from aa_goods where tablecode=") + QuotedText(code);
}

QString lineInsert(int saleId, const ReceiptLine &line, int key) {
    static const QString columns =
        QStringLiteral("saleid,saledetailid,tablecode,name,goodsmodal,unit_name,qty,price,amt,remark,"
                       "f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1");
    const QString values =
        QString::number(saleId) + u',' + QString::number(key) + u',' + QuotedText(line.code) + u',' +
        QuotedText(line.name) + u',' + QuotedText(line.model) + u',' + QuotedText(line.unit) + u',' +
        BareNumber(line.quantity) + u',' + BareNumber(line.price) + u',' + BareNumber(line.amount) + u',' +
        QuotedText(line.remark) + u',' + DigitValues(NumberOf(line.amount));
    return QStringLiteral("insert into ss_saledetail(") + columns + QStringLiteral(")values(") + values +
           u')';
}

// The count statements of master data a save has counted ahead in one round trip
// (DbConnection::runBatch) inside its transaction, each with whether its row is stored. A save
// never deletes master data, so a row found stays found to the commit; a row the save adds is
// noted as found from then on.
QHash<QString, bool> *countedAhead = nullptr;

class CountedAhead {
public:
    explicit CountedAhead(QHash<QString, bool> &counted) { countedAhead = &counted; }
    ~CountedAhead() { countedAhead = nullptr; }
    CountedAhead(const CountedAhead &) = delete;
    CountedAhead &operator=(const CountedAhead &) = delete;
};

// Whether the row a count statement looks for is not stored yet. On a server another seat may
// be adding the same row at this moment: one not found is counted again under the book's write
// lock, which every seat adding master data holds until its commit. The row's spell code is
// made before that (the first one in a process loads the reading tables, a tenth of a second
// that no other seat should wait for).
bool isNew(const QString &countStatement, const QString &name, QString &spellCode) {
    const auto ahead = countedAhead ? countedAhead->find(countStatement) : QHash<QString, bool>::iterator();
    const bool known = countedAhead && ahead != countedAhead->end();
    if (known ? *ahead : countOf(countStatement) != 0)
        return false;
    spellCode = GetSpellCode(name);
    bool added = true;
    if (ShareDM1->ShareConn.isServer()) {
        LockBookForWriting();
        added = countOf(countStatement) == 0;
    }
    if (known)
        *ahead = true; // added now, or by another seat before the lock
    return added;
}

void addNamedRowIfNew(const QString &table, const QString &keyColumn, const QString &name) {
    QString spellCode;
    if (!isNew(namedRowCount(table, keyColumn, name), name, spellCode))
        return;
    const int key = NextKey(table);
    ExecuteStatement(QStringLiteral("insert into ") + table + QStringLiteral("(name,namecode,") + keyColumn +
                     QStringLiteral(")values(") + QuotedText(name) + u',' + QuotedText(spellCode) + u',' +
                     QString::number(key) + u')');
}

// The keys of one new receipt: its own and its lines'. On a server they are reserved before the
// save's transaction (ReserveKeys), so that seats saving at the same time take turns only for
// the number and the commit; a save that fails gives them back. On the file they are taken
// inside the save's transaction, as every key is.
class ReceiptKeys {
public:
    explicit ReceiptKeys(const QList<ReceiptLine> &lines)
        : m_reserved(ShareDM1->ShareConn.isServer()) {
        if (!m_reserved)
            return;
        m_blocks.append({QStringLiteral("ss_sale"), 1});
        const auto lineCount =
            std::count_if(lines.begin(), lines.end(), [](const ReceiptLine &line) { return line.isLine(); });
        if (lineCount > 0)
            m_blocks.append({QStringLiteral("ss_saledetail"), static_cast<int>(lineCount)});
        ReserveKeys(m_blocks);
    }

    int saleId() const { return m_reserved ? m_blocks[0].first : NextKey(QStringLiteral("ss_sale")); }
    // The first line's key, or 0 when each line takes its own (NextKey).
    int firstLineKey() const { return m_reserved && m_blocks.size() > 1 ? m_blocks[1].first : 0; }
    void giveBack() const {
        if (m_reserved)
            ReturnKeys(m_blocks);
    }

private:
    bool m_reserved;
    QList<KeyBlock> m_blocks;
};

QString billCodeCountStatement(const QString &billCode, int exceptSaleId) {
    return QStringLiteral("select count(saleid) as iCnt from ss_sale where billcode=") +
           QuotedText(billCode) + QStringLiteral(" and saleid<>") + QString::number(exceptSaleId);
}

QString headerInsert(const ReceiptDraft &draft, const SavedReceipt &saved, const QString &fields,
                     const QString &values) {
    return QStringLiteral("insert into ss_sale(saleid,billdate,billcode,opname,") + fields +
           QStringLiteral(")values(") + QString::number(saved.saleId) + u',' +
           QuotedText(DateText(draft.billDate)) + u',' + QuotedText(saved.billCode) + u',' +
           QuotedText(OperatorName) + u',' + values + u')';
}

SavedReceipt finishStepByStep(const ReceiptDraft &draft, const BillRule &rule, const QString &fields,
                              const QString &values, SavedReceipt saved, DbTransaction &transaction) {
    LockBookForWriting();
    saved.billCode = draft.billCode.isEmpty() ? NextBillCode(rule) : draft.billCode;
    CheckBillCodeFree(saved.billCode, 0);
    WriteLog(LogNewReceipt, saved.billCode, saved.saleId, 1);
    ExecuteStatement(headerInsert(draft, saved, fields, values));
    transaction.commit();
    return saved;
}

SavedReceipt writeNewReceipt(const ReceiptDraft &draft, const ReceiptKeys &keys) {
    DbTransaction transaction(ShareDM1->ShareConn);
    SavedReceipt saved;
    saved.saleId = keys.saleId();

    QString fields;
    QString values;
    fields += QStringLiteral("companyname,");
    values += QuotedText(draft.companyName) + u',';
    const struct {
        const char *column;
        const QString &text;
    } optional[] = {{"linkman", draft.linkman}, {"phone", draft.phone},   {"adr", draft.adr},
                    {"zgname", draft.zgName},   {"kjname", draft.kjName}, {"skrname", draft.skrName}};
    for (const auto &pair : optional) {
        if (pair.text.isEmpty())
            continue;
        fields += QString::fromLatin1(pair.column) + u',';
        values += QuotedText(pair.text) + u',';
    }
    if (!draft.skfsName.isEmpty()) {
        fields += QStringLiteral("skfsname,");
        values += QuotedText(draft.skfsName) + u',';
    }
    if (!draft.remark.isEmpty()) {
        fields += QStringLiteral("remark,");
        values += QuotedText(draft.remark) + u',';
    }
    fields += QStringLiteral("totalamt,cnamt,");
    values += BareNumber(draft.total) + u',' + QuotedText(draft.capitals) + u',';
    fields += QStringLiteral("f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1");
    values += DigitValues(NumberOf(draft.total));

    // The lines (their keys reserved on a server) and the counts of the master data they name go
    // in one round trip; on the file each line takes its key as it is written.
    QList<DbConnection::BatchStatement> ahead;
    if (int key = keys.firstLineKey(); key > 0) {
        for (const ReceiptLine &line : draft.lines)
            if (line.isLine())
                ahead.append({lineInsert(saved.saleId, line, key++)});
    } else {
        InsertReceiptLines(saved.saleId, draft.lines);
    }
    const qsizetype countsFrom = ahead.size();
    QStringList counts = {companyCount(draft.companyName)};
    if (!draft.skfsName.isEmpty())
        counts.append(chargeTypeCount(draft.skfsName));
    for (const ReceiptLine &line : draft.lines) {
        if (!line.isLine())
            continue;
        counts.append(goodsCount(line.code));
        if (!line.unit.isEmpty())
            counts.append(namedRowCount(QStringLiteral("aa_unit"), QStringLiteral("unitid"), line.unit));
        if (!line.remark.isEmpty())
            counts.append(
                namedRowCount(QStringLiteral("aa_remark"), QStringLiteral("remarkid"), line.remark));
    }
    counts.removeDuplicates();
    for (const QString &count : std::as_const(counts))
        ahead.append({count});
    const QList<DbBatchRows> counted = ShareDM1->ShareConn.runBatch(ahead);
    QHash<QString, bool> stored;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const DbBatchRows &rows = counted.value(countsFrom + i);
        stored.insert(counts[i], !rows.isEmpty() && rows.first().value(0).toLongLong() != 0);
    }
    const CountedAhead countedScope(stored);
    const BillRule rule = draft.billCode.isEmpty() ? ReadBillRule(Numbering::Receipt) : BillRule();
    // Master data not known yet is added under the book's lock (on a server), which is then held
    // to the commit: it comes after everything that needs no lock.
    AddPayingPartyIfNew(draft.companyName, draft.linkman, draft.phone, draft.adr);
    if (!draft.skfsName.isEmpty())
        AddPaymentMethodIfNew(draft.skfsName);
    AddLineMasterData(draft.lines);

    // The number last: from here to the commit the seats on a server take turns, so that each
    // number follows the one committed before it; everything else is written already. The turn
    // is kept short: the lock and everything read under it go in one round trip, the number is
    // checked, and the log row, the header and the commit go in one more.
    DbConnection &connection = ShareDM1->ShareConn;
    QList<DbConnection::BatchStatement> reads;
    const bool locking = BookLockNeeded();
    if (locking)
        reads.append({BookLockStatement(), true});
    BatchedLogRow log;
    log.addReads(reads);
    const qsizetype codeAt = reads.size();
    const QString lookup = draft.billCode.isEmpty() ? FirstBillCodeLookup(rule) : QString();
    reads.append({draft.billCode.isEmpty() ? lookup : billCodeCountStatement(draft.billCode, 0)});
    QElapsedTimer waited;
    waited.start();
    QList<DbBatchRows> read;
    try {
        read = connection.runBatch(reads);
    } catch (const DbError &) {
        // Nothing of the batch stayed: the same step by step, where every odd case (a log
        // without its chain column) is met as it always was.
        return finishStepByStep(draft, rule, fields, values, saved, transaction);
    }
    if (locking)
        BookLockTaken(waited.nsecsElapsed() / 1000);
    const QString firstCell = read[codeAt].isEmpty() ? QString() : read[codeAt].first().value(0);
    if (draft.billCode.isEmpty()) {
        saved.billCode = NextBillCodeAfter(rule, lookup, firstCell);
        CheckBillCodeFree(saved.billCode, 0);
    } else {
        saved.billCode = draft.billCode;
        if (firstCell.toLongLong() != 0)
            throw DuplicateBillCodeError();
    }
    const QString logRow =
        log.insertStatement(read, OperatorName, LogNewReceipt, saved.billCode, saved.saleId, 1);
    const QString header = headerInsert(draft, saved, fields, values);
    int failedAt = -1;
    try {
        transaction.commitAfter({{logRow}, {header}}, &failedAt);
        log.written();
    } catch (const std::exception &error) {
        // The log never interrupts the save it records: without its row, as WriteLog would.
        if (failedAt != 0 || !connection.inTransaction())
            throw;
        log.failed(error);
        transaction.commitAfter({{header}});
    }
    return saved;
}

} // namespace

void ExecuteStatement(const QString &statement) {
    ShareDM1->ShareConn.execute(statement);
}

QString QuotedText(const QString &text) {
    return u'\'' + QuoteSql(text) + u'\'';
}

QString BareNumber(const QString &text) {
    NumberOf(text);
    return text;
}

double NumberOf(const QString &text) {
    const auto value = TextToNumber(text);
    if (!value)
        throw AmountConversionError(QStringLiteral("“%1”不是有效的数字！").arg(text));
    return *value;
}

QString DigitValues(double amount) {
    QStringList values;
    for (int place = 0; place <= 9; ++place)
        values.append(QuotedText(AmountDigit(place, amount)));
    return values.join(u',');
}

void AddPayingPartyIfNew(const QString &name, const QString &linkman, const QString &phone,
                         const QString &adr) {
    QString spellCode;
    if (!isNew(companyCount(name), name, spellCode))
        return;
    const int key = NextKey(QStringLiteral("aa_company"));
    const QString code = MakeBillCode(Numbering::Company);
    ExecuteStatement(
        QStringLiteral("insert into aa_company(tablecode,name,namecode,linkman,phone,adr,companyid)values(") +
        QuotedText(code) + u',' + QuotedText(name) + u',' + QuotedText(spellCode) + u',' +
        QuotedText(linkman) + u',' + QuotedText(phone) + u',' + QuotedText(adr) + u',' +
        QString::number(key) + u')');
}

void AddPaymentMethodIfNew(const QString &name) {
    addNamedRowIfNew(QStringLiteral("aa_chargetype"), QStringLiteral("chargetypeid"), name);
}

void InsertReceiptLines(int saleId, const QList<ReceiptLine> &lines, int firstKey) {
    for (const ReceiptLine &line : lines) {
        if (!line.isLine())
            continue;
        const int key = firstKey > 0 ? firstKey++ : NextKey(QStringLiteral("ss_saledetail"));
        ExecuteStatement(lineInsert(saleId, line, key));
    }
}

void AddLineMasterData(const QList<ReceiptLine> &lines) {
    for (const ReceiptLine &line : lines) {
        if (!line.isLine())
            continue;
        QString spellCode;
        if (isNew(goodsCount(line.code), line.name, spellCode)) {
            const int key = NextKey(QStringLiteral("aa_goods"));
            ExecuteStatement(
                QStringLiteral(
                    "insert into "
                    "aa_goods(tablecode,name,namecode,goodsmodal,unit_name,price,goodsid)values(") +
                QuotedText(line.code) + u',' + QuotedText(line.name) + u',' + QuotedText(spellCode) + u',' +
                QuotedText(line.model) + u',' + QuotedText(line.unit) + u',' + BareNumber(line.price) + u',' +
                QString::number(key) + u')');
        }
        if (!line.unit.isEmpty())
            addNamedRowIfNew(QStringLiteral("aa_unit"), QStringLiteral("unitid"), line.unit);
        if (!line.remark.isEmpty())
            addNamedRowIfNew(QStringLiteral("aa_remark"), QStringLiteral("remarkid"), line.remark);
    }
}

void CheckBillCodeFree(const QString &billCode, int exceptSaleId) {
    if (countOf(billCodeCountStatement(billCode, exceptSaleId)) != 0)
        throw DuplicateBillCodeError();
}

SavedReceipt SaveNewReceipt(const ReceiptDraft &draft) {
    BookSecret(); // read outside the save's transaction, it is kept for the connection
    const ReceiptKeys keys(draft.lines);
    try {
        return writeNewReceipt(draft, keys);
    } catch (...) {
        keys.giveBack();
        throw;
    }
}
