#include "queries/ReportRows.h"

#include "data/DbError.h"
#include "data/Sharedm2.h"
#include "queries/ReportTotals.h"

#include <functional>

namespace {

// Runs the statement and turns every row into a list row, keeping the totals of the summed
// columns; the totals row follows when anything was read.
std::vector<ListRow> readRows(const QString &statement, int columnCount, const QList<int> &summed,
                              const std::function<void(DbQuery &)> &prepare,
                              const std::function<ListRow(const DbQuery &)> &rowOf) {
    std::vector<ListRow> rows;
    ReportTotals totals;
    DbQuery &q = ShareDM1->ShareQuery1;
    try {
        q.open(statement);
        prepare(q);
        for (; !q.eof(); q.next()) {
            rows.push_back(rowOf(q));
            totals.add(rows.back(), summed, columnCount);
        }
    } catch (const DbError &) {
        // The rows read so far are the list.
    }
    q.close();
    if (!rows.empty())
        rows.push_back(totals.row(columnCount));
    return rows;
}

// The index of a result column; the last one of that name when last is set (a.* then b.*
// give remark and saleid twice). -1 when there is none.
int fieldIndex(const DbQuery &q, const QString &name, bool last = false) {
    int found = -1;
    for (int i = 0; i < q.fieldCount(); ++i) {
        if (q.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) {
            found = i;
            if (!last)
                break;
        }
    }
    return found;
}

QString textAt(const DbQuery &q, int index) {
    return index < 0 ? QString() : q.textAt(index);
}

} // namespace

std::vector<ListRow> ReadSummaryRows(SummaryType type, const QString &condition) {
    const QStringList fields = SummaryFields(type);
    const int columns = static_cast<int>(fields.size());
    QList<int> indexes;
    return readRows(
        SummaryStatement(type, condition), columns, {columns - 2, columns - 1},
        [&](DbQuery &q) {
            for (const QString &field : fields)
                indexes.append(fieldIndex(q, field));
        },
        [&](const DbQuery &q) {
            ListRow row;
            row.cells.reserve(columns);
            for (const int index : indexes)
                row.cells.append(textAt(q, index));
            row.hidden.append(row.cells.value(0));
            return row;
        });
}

std::vector<ListRow> ReadDetailRows(const QString &condition) {
    // The value of each of the twenty columns: the receipt's fields come from b, which a.* is
    // followed by, so a name both tables have is taken from the end for the receipt.
    struct Source {
        const char *name;
        bool receipt;
    };
    static const Source sources[] = {
        {"billcode", true},   {"billdate", true}, {"opname", true},      {"companyname", true},
        {"linkman", true},    {"phone", true},    {"adr", true},         {"zgname", true},
        {"kjname", true},     {"skrname", true},  {"skfsname", true},    {"remark", true},
        {"tablecode", false}, {"name", false},    {"goodsmodal", false}, {"unit_name", false},
        {"qty", false},       {"price", false},   {"amt", false},        {"remark", false},
    };
    constexpr int columns = static_cast<int>(std::size(sources));
    QList<int> indexes;
    int saleId = -1;
    return readRows(
        DetailStatement(condition), columns, {DetailQtyColumn, DetailAmountColumn},
        [&](DbQuery &q) {
            for (const Source &source : sources)
                indexes.append(fieldIndex(q, QString::fromLatin1(source.name), source.receipt));
            saleId = fieldIndex(q, QStringLiteral("saleid"), true);
        },
        [&](const DbQuery &q) {
            ListRow row;
            row.cells.reserve(columns);
            for (const int index : indexes)
                row.cells.append(textAt(q, index));
            row.hidden.append(textAt(q, saleId));
            return row;
        });
}
