#pragma once

#include "import/ImportCategory.h"
#include "import/SheetTable.h"

#include <QStringList>

// The goods import without its window: the rows of a worksheet, each with the matched
// columns, go into aa_goods (and new units into aa_unit) on the shared connection. The work is
// done in steps, so that the caller can keep its window painting between them: each step is
// one transaction holding up to BatchRows rows, each row under a savepoint of its own, so a
// failing row is undone alone and listed; a step ends early when its time is spent. No
// transaction stays open between steps, and a process that ends during a step loses that
// step's rows whole and nothing else.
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
    Values readRow(qsizetype row) const;
    // The row's failure text, or an empty text when it went in (its key then in *key).
    QString importRow(qsizetype row, int *key);
    int insertRow(Values &values);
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
    QStringList m_success;
    QStringList m_errors;
};
