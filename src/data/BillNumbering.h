#pragma once

#include <QDate>
#include <QString>

// Receipt numbers and the codes of goods, paying parties and staff, from the four numbering
// rules of xt_billconfig: 1 goods (aa_goods), 2 paying parties (aa_company), 3 staff
// (aa_staff), 4 receipts (ss_sale).

namespace Numbering {
// A numbering rule by its billconfigid in xt_billconfig; None for a list without codes.
enum Rule : int { None = 0, Goods = 1, Company = 2, Staff = 3, Receipt = 4 };
} // namespace Numbering

// One numbering rule, as a row of xt_billconfig holds it.
struct BillRule {
    QString billMark;
    QString codeType;
    QString separator;
    QString startNo;
    QString tableName;
    bool dateSeparator = false;
    bool noType = false;
};

// The rule of billconfigid rule, read on ShareQuery1 (an empty rule when there is no such row).
BillRule ReadBillRule(int rule);

// What a rule's numbers begin with on a day: letters, separator, the date parts, separator
// (letters and separator only for "自定义").
QString BillCodePrefix(const BillRule &rule, const QDate &today);

// The next number of a rule as given (stored or still being edited), counted over the codes
// its table holds now. MakeBillCode(n) is NextBillCode(ReadBillRule(n)).
QString NextBillCode(const BillRule &rule);

// The first look-up NextBillCode makes for the rule today (a Jet statement giving one column
// "code"), so that a caller can read it together with other statements (DbConnection::runBatch,
// under the book's lock); NextBillCodeAfter then goes on from the code that look-up found
// (empty when none), and reads only what else it needs. It gives what NextBillCode gives; when
// the day has changed in between, the look-up is not the first one and is made again.
QString FirstBillCodeLookup(const BillRule &rule);
QString NextBillCodeAfter(const BillRule &rule, const QString &lookup, const QString &answer);

// The next number of a rule: its prefix (letters, separator, today's date parts from Clock)
// followed by the serial one higher than the highest stored under that prefix (notype yes) or
// under the prefix of any date (notype no), zero-padded to the width of startno. Only codes the
// rule could have made count: the prefix followed by digits. Codes typed by hand in another
// form ("2024-A", "0000002补") are skipped. Serials that have outgrown the width count by their
// value. The highest serial is found through the index of the code column, in a few look-ups
// whatever the size of the table.
// Stores and reserves nothing: two calls without a save in between give the same number. Runs
// on ShareQuery1 and opens no transaction, so callers that store the number call it inside
// their own; on a server it then takes the book's write lock (BookWriteLock.h) first, so that
// the number stays the next one until that transaction ends. Raises DbError when the rule or its table is
// missing.
QString MakeBillCode(Numbering::Rule rule);

// A serial zero-padded in front to width characters; wider serials keep all their digits.
QString PadSerial(qint64 serial, int width);
