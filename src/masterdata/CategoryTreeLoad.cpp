/*
 * Reads a category table with one ordered select on the shared query and feeds it into a tree
 * view's model. ReadCategoryRows maps each row to a NODEDATA and reports failures through the
 * optional failure text. LoadCategoryTree hands the rows to setRows, so the tree is replaced only
 * after a read that succeeded.
 */
#include "masterdata/CategoryTreeLoad.h"

#include "data/DbError.h"
#include "data/DbFailureReason.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "masterdata/CategoryTreeModel.h"
#include "masterdata/CategoryTreeView.h"

std::optional<std::vector<NODEDATA>> ReadCategoryRows(const QString &table, const QString &keyColumn,
                                                      QString *failure) {
    // tablecode order matters because setRows keeps the row order among siblings.
    if (!SelectRows(table, QStringLiteral("*"), QStringLiteral("tablecode asc"), QString())) {
        if (failure)
            *failure = LastStatementFailure();
        return std::nullopt;
    }
    DbQuery &query = ShareDM1->ShareQuery1;
    std::vector<NODEDATA> rows;
    try {
        const int key = query.fieldIndex(keyColumn);
        const int parent = query.fieldIndex(u"parentid");
        const int name = query.fieldIndex(u"name");
        const int level = query.fieldIndex(u"levelcode");
        const int code = query.fieldIndex(u"tablecode");
        // A missing column throws into the catch below, so the caller gets one failure text
        // instead of a tree built from wrong fields.
        if (key < 0 || parent < 0 || name < 0 || level < 0 || code < 0)
            throw DbError(QStringLiteral("分类表缺少字段。"), QString());
        for (; !query.eof(); query.next())
            rows.push_back(NODEDATA{static_cast<int>(query.integerAt(key)),
                                    static_cast<int>(query.integerAt(parent)), query.textAt(name),
                                    query.textAt(level), query.textAt(code)});
    } catch (const std::exception &error) {
        // The select left the shared query open, so it is closed here before reporting.
        query.close();
        if (failure)
            *failure = FailureReason(error);
        return std::nullopt;
    }
    query.close();
    return rows;
}

bool LoadCategoryTree(bool withRoot, CategoryTreeView *tree, const QString &table, const QString &keyColumn,
                      QString *failure) {
    const std::optional<std::vector<NODEDATA>> rows = ReadCategoryRows(table, keyColumn, failure);
    if (!rows)
        return false;
    tree->treeModel()->setRows(*rows, withRoot);
    // Collapsed after the reset; with the root, expanding it shows the top-level categories and
    // nothing deeper.
    tree->collapseAll();
    if (withRoot)
        tree->expand(tree->treeModel()->indexOfId(-1));
    return true;
}
