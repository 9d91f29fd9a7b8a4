#pragma once

#include "ui/edit/EditEntity.h"
#include "ui/list/ListModel.h"

#include <QStringList>
#include <optional>
#include <vector>

// What the edit dialogs do with the database, without widgets: reading a list, testing a
// value for a duplicate, and saving the fields of a dialog as a new row or into a row.

// The list row of a record: the texts the fields show as cells, then the hidden values: the
// key, the stored value of a field whose column is hidden (a code, a category id), or a cell
// the entity keeps once more behind its cells.
ListRow EntityRow(const EditEntity &entity, const QStringList &shown, const QStringList &stored, int key);

// The rows of the entity's list through SelectRows on ShareQuery1 (closed afterwards), in its
// order; condition is the where text after "where 1=1 " (" and " + filter, or empty).
// Nothing when the select fails.
std::optional<std::vector<ListRow>> ReadEntityRows(const EditEntity &entity, const QString &condition);

// "select count(key) as iCnt from table where column='value'".
QString DuplicateStatement(const EditEntity &entity, const QString &column, const QString &value);

struct SaveOutcome {
    bool ok = false;
    bool wrote = false;  // a statement ran (a save without change writes nothing)
    QString message;     // why it failed, as the user is told
    int focusField = -1; // the field to focus after a failure
    int recordId = 0;
    QStringList texts; // the texts as stored: the code trimmed, or generated for a new row
};

// Saves the dialog's texts. RecordMode::New inserts a new row; RecordMode::Edit writes the fields that differ
// from loaded into the row recordId (nothing at all when none does; the unique value is
// tested only when it changed), after checking under a row lock that the row still holds what
// was loaded: a row another seat changed or deleted meanwhile is refused with the reason. A
// failure leaves the table and xt_tablekey as they were.
SaveOutcome SaveEditRecord(const EditEntity &entity, RecordMode mode, const QStringList &texts,
                           const QStringList &loaded, int recordId);
