#pragma once

#include "import/ImportCategory.h"
#include "import/SheetTable.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

// The goods import without its window: the rows of a worksheet, each with the matched
// columns, go into aa_goods (and new units into aa_unit) on the shared connection. The work is
// done in steps, so that the caller can keep its window painting between them: each step is
// one transaction holding up to BatchRows rows; a step ends early when its time is spent. No
// transaction stays open between steps, and a process that ends during a step loses that
// step's rows whole and nothing else.
//
// Each row is checked before anything of it is written (a code already held or repeated in
// the file, the widths of its texts, its category and unit looked up), so a row that would
// fail is never started and listed instead. Should the database still refuse a checked row
// halfway, the step is rolled back and done again with a savepoint per row, so that row is
// undone alone as before: every row goes in whole or not at all.
class GoodsImport {
public:
    GoodsImport(const SheetTable &sheet, const FieldMap &map);

    static constexpr int BatchRows = 500;

    // Imports rows until BatchRows rows are done, budgetMs milliseconds have passed, or the
    // sheet ends, then commits. Rows are listed once their step has committed.
    void step(int budgetMs);
    // All steps at once (tools and tests).
    void runAll();

    bool atEnd() const { return m_next >= m_sheet.rows.size(); }
    qsizetype rowCount() const { return m_sheet.rows.size(); }
    qsizetype rowsDone() const { return m_next; }

    const QStringList &successLines() const { return m_success; }
    const QStringList &errorLines() const { return m_errors; }

    // The spreadsheet row number of a data row (the header is row 1).
    static qsizetype sheetRowNumber(qsizetype dataRow) { return dataRow + 2; }

private:
    struct Values {
        QString code, name, model, unit, barcode, category;
        double price = 0;
    };
    // A row that passed its checks: the values to write, and whether its unit is new.
    struct Checked {
        Values values;
        QString spell;
        bool newUnit = false;
    };
    Values readRow(qsizetype row) const;
    // The row's failure text, or an empty text when the row may be written (into *checked).
    // Writes nothing.
    QString checkRow(qsizetype row, Checked *checked);
    // Writes a checked row under the given keys (a unit key only for a new unit).
    void writeRow(const Checked &checked, int key, int unitKey);
    // The codes among the next rows up to BatchRows that aa_goods already holds, read at once.
    void readHeldCodes();
    // The next key of a table within the step: the first one taken through the key table,
    // the later ones counted here and written back by storeStepKeys().
    int stepKey(const QString &table);
    void storeStepKeys();
    // One try at the step; false when it has to be done again guarded.
    bool tryStep(const QElapsedTimer &clock, int budgetMs);
    // Puts the step's work back: rolled back, its rows to be done again with savepoints.
    void restartGuarded(qsizetype stepStart);
    // After the engine gave up a step or its commit failed: each row of the step is listed by
    // what the database holds (its key there or not), a missing one with reason.
    void settlePending(const QString &reason);

    static QString failedLine(qsizetype row, const QString &reason);

    const SheetTable &m_sheet;
    QList<QPair<QString, qsizetype>> m_columns; // system field, column index
    qsizetype m_next = 0;
    QStringList m_pending; // success lines of the step not yet committed
    QList<qsizetype> m_pendingRows;
    QList<int> m_pendingKeys;
    QStringList m_stepErrors; // error lines of the step not yet listed
    // Codes (case folded as the column compares them) held before the step or written in it.
    QSet<QString> m_heldCodes;
    QHash<QString, qint64> m_categories; // category name -> key, as looked up
    QHash<QString, bool> m_units;        // unit name -> held, as looked up or written
    struct StepKey {
        int first = 0;
        int last = 0;
    };
    QHash<QString, StepKey> m_stepKeys;
    bool m_guarded = false; // this step has a savepoint per row and takes keys one by one
    QStringList m_success;
    QStringList m_errors;
};
