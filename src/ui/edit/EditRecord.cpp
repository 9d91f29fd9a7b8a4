/*
 * Handles the database side of the master-data edit dialogs through ShareDM1's shared query,
 * update statement and connection. ReadEntityRows turns the list's select into ListRows, finding
 * each column's result position once; EntityRow builds the same kind of row from a dialog's texts
 * after a save. SaveEditRecord checks the fields and tests the unique value with
 * DuplicateStatement. Inside a DbTransaction it then either updates only the changed columns, once
 * the stored row still matches what was loaded, or takes a code and a key and inserts the row. Its
 * SaveOutcome carries the message and the field to focus when it fails.
 */
#include "ui/edit/EditRecord.h"

#include "data/BillNumbering.h"
#include "data/BookWriteLock.h"
#include "data/DbFailureReason.h"
#include "data/DbTransaction.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <algorithm>

namespace {

const QString EmptyCodeText = QStringLiteral("编号不能为空！");
const QString SaveFailedText = QStringLiteral("保存失败！");
const QString RecordChangedText =
    QStringLiteral("保存失败！\r\n原因：该记录已被其他操作员修改或删除，请关闭后重新打开。");

// Numeric fields go into a statement as they stand. Every other text is passed through QuoteSql
// and put in single quotes.
QString valueText(const EditField &field, const QString &text) {
    return field.numeric ? text : u'\'' + QuoteSql(text) + u'\'';
}

// The count of rows whose column holds value; -1 when the count could not be read, with the
// failure message in failed.
int countOf(const EditEntity &entity, const QString &column, const QString &value, QString &failed) {
    // ShareQuery1 is shared, so it is closed on both paths before returning. A -1 is refused by
    // every caller, because they all test count != 0.
    DbQuery &query = ShareDM1->ShareQuery1;
    try {
        query.open(DuplicateStatement(entity, column, value));
        const int count = static_cast<int>(query.asInteger("iCnt"));
        query.close();
        return count;
    } catch (const std::exception &error) {
        query.close();
        failed = FailureMessage(SaveFailedText, error);
        return -1;
    }
}

// Whether the stored row still holds what the dialog loaded into its fields; numbers compare
// by value (a list may show 25.50 for 25.5). Raises DbError when the row cannot be read; false
// when it is gone.
bool storedAsLoaded(const EditEntity &entity, const QStringList &loaded, int recordId) {
    // Selects the fields' columns in field order, so result position i matches field i and
    // loaded[i]. With fields name and memo, the list becomes "name,memo" once the trailing comma
    // is chopped.
    QString columns;
    for (const EditField &field : entity.fields)
        columns += field.column + u',';
    columns.chop(1);
    DbQuery &query = ShareDM1->ShareQuery1;
    query.open(QStringLiteral("select ") + columns + QStringLiteral(" from ") + entity.table +
               QStringLiteral(" where ") + entity.key + u'=' + QString::number(recordId));
    // A missing row leaves same false and skips the loop, so a deleted record counts as changed.
    bool same = !query.eof();
    for (int i = 0; same && i < static_cast<int>(entity.fields.size()); ++i) {
        const QString stored = query.textAt(i);
        const QString shown = loaded.value(i);
        // Numbers compare as doubles: stored "25.50" and loaded "25.5" both give 25.5 and count as
        // the same.
        same = entity.fields[i].numeric ? stored.toDouble() == shown.toDouble() : stored == shown;
    }
    query.close();
    return same;
}

// Builds a refused outcome: ok stays false and recordId stays 0.
SaveOutcome failure(const QString &message, int focus) {
    SaveOutcome outcome;
    outcome.message = message;
    outcome.focusField = focus;
    return outcome;
}

} // namespace

// The hidden values follow entity.hiddenColumns. The key column gets key, and a column some field
// writes gets that field's stored value. Any other column repeats the shown cell of the same
// column, or an empty text when no cell shows it, since value(-1) gives an empty text. Example:
// hiddenColumns {"unitid","categoryid"}, where field 2 writes categoryid, with key 17, gives
// hidden {"17", stored[2]}.
ListRow EntityRow(const EditEntity &entity, const QStringList &shown, const QStringList &stored, int key) {
    ListRow row;
    row.cells = shown;
    for (const QString &column : entity.hiddenColumns) {
        if (column == entity.key) {
            row.hidden.append(QString::number(key));
            continue;
        }
        const auto written =
            std::find_if(entity.fields.cbegin(), entity.fields.cend(),
                         [&column](const EditField &field) { return field.column == column; });
        if (written != entity.fields.cend())
            row.hidden.append(stored.value(static_cast<int>(written - entity.fields.cbegin())));
        else
            row.hidden.append(shown.value(static_cast<int>(entity.cellColumns.indexOf(column))));
    }
    return row;
}

// Returns nothing when SelectRows refuses; otherwise it walks the open result on ShareQuery1 row
// by row.
std::optional<std::vector<ListRow>> ReadEntityRows(const EditEntity &entity, const QString &condition) {
    if (!SelectRows(entity.listSource(), entity.listFields, entity.listOrder, condition))
        return std::nullopt;
    DbQuery &query = ShareDM1->ShareQuery1;
    std::vector<ListRow> rows;
    try {
        // Column names are turned into result positions once, before the loop. A name the select
        // does not return gets a negative index and gives an empty text in every row.
        std::vector<int> cells, hidden;
        for (const QString &column : entity.cellColumns)
            cells.push_back(query.fieldIndex(column));
        for (const QString &column : entity.hiddenColumns)
            hidden.push_back(query.fieldIndex(column));
        for (; !query.eof(); query.next()) {
            ListRow row;
            row.cells.reserve(static_cast<qsizetype>(cells.size()));
            for (const int index : cells)
                row.cells.append(index < 0 ? QString() : query.textAt(index));
            for (const int index : hidden)
                row.hidden.append(index < 0 ? QString() : query.textAt(index));
            rows.push_back(std::move(row));
        }
    } catch (const std::exception &) {
        query.close();
        return std::nullopt;
    }
    query.close();
    return rows;
}

QString DuplicateStatement(const EditEntity &entity, const QString &column, const QString &value) {
    return QStringLiteral("select count(") + entity.key + QStringLiteral(") as iCnt from ") + entity.table +
           QStringLiteral(" where ") + column + QStringLiteral("='") + QuoteSql(value) + u'\'';
}

SaveOutcome SaveEditRecord(const EditEntity &entity, RecordMode mode, const QStringList &texts,
                           const QStringList &loaded, int recordId) {
    // Works on a copy, so the trimmed or generated code can be returned in outcome.texts while
    // texts stays as the dialog showed it.
    QStringList values = texts;
    const int codeField = entity.fieldOf(EditField::Role::Code);
    const int nameField = entity.fieldOf(EditField::Role::Name);
    const int unique = entity.uniqueField();
    // An edit may not clear the code, but a new row may leave it empty to have it generated below.
    // The trim comes before the test, so a code of blanks counts as empty.
    if (codeField >= 0) {
        values[codeField] = values[codeField].trimmed();
        if (values[codeField].isEmpty() && mode == RecordMode::Edit)
            return failure(EmptyCodeText, codeField);
    }
    // A name of blanks is no name.
    if (nameField >= 0 && values[nameField].trimmed().isEmpty())
        return failure(entity.emptyNameText, nameField);

    // Needs a field of the unique role: uniqueField returns -1 when there is none, which would
    // index outside fields.
    const QString uniqueColumn = entity.fields[unique].column;
    if (mode == RecordMode::Edit) {
        bool changed = false;
        for (int i = 0; i < values.size(); ++i)
            changed = changed || values[i] != loaded.value(i);
        SaveOutcome outcome;
        outcome.recordId = recordId;
        outcome.texts = values;
        // An unchanged record succeeds with wrote false, and no statement runs, not even the
        // stored-row check.
        if (!changed) {
            outcome.ok = true;
            return outcome;
        }
        QString set;
        // Only the fields that differ are written. Example: loaded {"个","a"} and values {"箱","a"},
        // with columns name and memo, give set "name='箱'". The duplicate test runs only when the
        // changed field is the unique one, and a count of -1 reports the read failure instead of
        // duplicateText.
        for (int i = 0; i < values.size(); ++i) {
            if (values[i] == loaded.value(i))
                continue;
            if (i == unique) {
                QString failed;
                const int count = countOf(entity, uniqueColumn, values[i], failed);
                if (count != 0)
                    return failure(count < 0 ? failed : entity.duplicateText, unique);
            }
            set += entity.fields[i].column + u'=' + valueText(entity.fields[i], values[i]) + u',';
        }
        set.chop(1);
        const QString where = QStringLiteral(" where ") + entity.key + u'=' + QString::number(recordId);
        try {
            DbTransaction transaction(ShareDM1->ShareConn);
            // On a server the book's write lock keeps another seat's save of a record out until
            // the commit (on the file the transaction holds the whole file already), without a
            // write of its own: what another seat saved since the dialog loaded the row is not
            // overwritten.
            LockBookForWriting();
            // Returning here leaves the transaction uncommitted. A row that was changed or deleted
            // since loading is refused with RecordChangedText, focusing the name field (-1 when
            // the entity has none).
            if (!storedAsLoaded(entity, loaded, recordId))
                return failure(RecordChangedText, nameField);
            ShareDM1->ShareUpdate1.execSql(QStringLiteral("update ") + entity.table +
                                           QStringLiteral(" set ") + set + where);
            transaction.commit();
        } catch (const std::exception &error) {
            return failure(FailureMessage(SaveFailedText, error), nameField);
        }
        outcome.ok = outcome.wrote = true;
        return outcome;
    }

    // A new row. An empty code is to be generated: no stored code can stand in its way.
    if (!(entity.coded() && values[unique].isEmpty())) {
        // For an entity without a code, the unique field is the name, which was refused above when
        // blank. A failure or a duplicate focuses newDuplicateFocus when it is set, otherwise the
        // unique field.
        QString failed;
        const int count = countOf(entity, uniqueColumn, values[unique], failed);
        if (count != 0)
            return failure(count < 0 ? failed : entity.duplicateText,
                           entity.newDuplicateFocus >= 0 ? entity.newDuplicateFocus : unique);
    }
    SaveOutcome outcome;
    try {
        DbTransaction transaction(ShareDM1->ShareConn);
        // The code and the key are taken inside the insert's transaction, after every check, so a
        // failed insert leaves them uncommitted along with the row.
        if (entity.coded() && values[codeField].isEmpty())
            values[codeField] = MakeBillCode(entity.codeRule);
        const int key = NextKey(entity.table);
        QString fields, list;
        // Every column and value is followed by a comma and the key comes last, so no trailing
        // comma is left. Example: columns name and memo with values 箱 and 大, key 8, give "insert
        // into aa_unit(name,memo,unitid)values('箱','大',8)".
        for (int i = 0; i < values.size(); ++i) {
            fields += entity.fields[i].column + u',';
            list += valueText(entity.fields[i], values[i]) + u',';
        }
        ShareDM1->ShareUpdate1.execSql(QStringLiteral("insert into ") + entity.insertName() + u'(' + fields +
                                       entity.key + QStringLiteral(")values(") + list + QString::number(key) +
                                       u')');
        transaction.commit();
        outcome.recordId = key;
    } catch (const std::exception &error) {
        // A failure of the code, the key or the insert is reported with its reason against the
        // name field.
        return failure(FailureMessage(SaveFailedText, error), nameField);
    }
    outcome.ok = outcome.wrote = true;
    // texts carries the trimmed or generated code, so the caller sees what was stored.
    outcome.texts = values;
    return outcome;
}
