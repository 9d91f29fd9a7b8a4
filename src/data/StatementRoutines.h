#pragma once

#include <QList>
#include <QString>

// Small statement routines over the shared data module. User text reaches a statement only
// through QuoteSql, between single quotes; numbers go in bare.

// Doubles every single quote.
QString QuoteSql(const QString &text);

// Hands out the next key of a table from xt_tablekey, inside the caller's transaction (on a
// server, outside one, in a transaction of its own), holding the book's write lock there.
// Raises DbError on failure. Reads on ShareQuery1 and closes it.
// On a server a transaction writes a table's counter row at its first key of that table (which
// locks the row until the commit) and then once more before the commit or a savepoint, not
// per key: in between, the transaction's own reads of the row show it as at that first key,
// and the transaction may write the row itself only after its last key of that table.
int NextKey(const QString &table);

// A run of keys of one table taken at once: first, first + 1, … first + count - 1.
struct KeyBlock {
    QString table;
    int count = 1;
    int first = 0;        // set by ReserveKeys
    bool created = false; // ReserveKeys created the table's counter
};
// Takes the blocks from xt_tablekey in one short transaction of its own (outside the caller's),
// so that the counters are held only for that moment and not for the caller's whole save; the
// counters then stay where they are when the save fails, unless the keys are given back.
// Raises DbError on failure (nothing taken then).
void ReserveKeys(QList<KeyBlock> &blocks);
// Gives reserved blocks back after the save that took them failed: each counter returns to
// where it was, as long as no other seat has taken keys of that table since (a gap is left
// then). Outside a transaction; never raises.
void ReturnKeys(const QList<KeyBlock> &blocks) noexcept;

// In a transaction of its own: a new key, then "insert into table(fields)values(values,key)".
// fields names the key column last; values stops before it. Returns the key, or 0 when
// anything failed (nothing changed then).
int InsertRow(const QString &table, const QString &fields, const QString &values);

// The statement of SelectRows: "select fields from table where 1=1 condition order by order",
// for the lists that read it on a query object of their own.
QString SelectStatement(const QString &table, const QString &fields, const QString &order,
                        const QString &condition);

// Opens ShareQuery1 on "select fields from table where 1=1 condition order by order".
// The condition starts with "and" or is empty. Returns false (query closed) on any error.
bool SelectRows(const QString &table, const QString &fields, const QString &order, const QString &condition);

// In a transaction of its own: "update table set assignments where condition". False on error.
bool UpdateRows(const QString &table, const QString &assignments, const QString &condition);

// In a transaction of its own: "delete from table [where condition]". False on error.
bool DeleteRows(const QString &table, const QString &condition);

// Why the last of InsertRow, SelectRows, UpdateRows and DeleteRows failed, in the operator's
// words (the "原因：" line of its caller's message); empty when the last one succeeded.
QString LastStatementFailure();
