#pragma once

#include "import/ImportCategory.h"

// The matching the user confirmed for a header row, kept in aa_importmap so that the next
// worksheet with the same header row (the same column names in the same order) is offered it
// again. A row is keyed by the import category and a hash of the header row; its value is the
// matching as a JSON object of system field to column name. A field matched to the empty text
// was cleared on purpose and is offered cleared again.

// The key of a header row: the SHA-256 (hex) of its column names as a JSON array, so that no
// name, however long and whatever it holds, runs into its neighbour or past the column width.
QString HeaderRowKey(const QStringList &columns);

// The remembered matching for the header row, holding only the fields whose column the
// header has (or that were cleared), in no particular order. Empty when nothing is remembered, or
// the table cannot be read.
FieldMap RememberedFieldMap(int category, const QStringList &columns);

// The matching to offer: the automatic one, with each field the remembered matching names
// taking its remembered column instead.
FieldMap OfferedFieldMap(int category, const QStringList &fields, const QStringList &columns);

// Keeps the matching for the header row, replacing what was kept for it, in a transaction of
// its own. False when that failed; nothing changed then.
bool RememberFieldMap(int category, const QStringList &columns, const FieldMap &map);
