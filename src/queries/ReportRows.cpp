#include "queries/ReportRows.h"

#include "data/DbFailureReason.h"
#include "data/DbQuery.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "queries/ReportTotals.h"
#include "ui/UiServices.h"

#include <functional>

namespace {

// A read that failed, at the start or halfway: the operator is told, and no total is shown,
// since a total of the rows read so far would pass for the report's.
void reportReadFailed(const std::exception &error) {
    ShowInfo(FailureMessage(ReportReadFailedText, error));
}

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
    } catch (const std::exception &error) {
        q.close();
        reportReadFailed(error);
        return rows;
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

namespace {

// The value of each of the twenty detail columns: the receipt's fields come from b, which a.*
// is followed by, so a name both tables have is taken from the end for the receipt.
struct DetailSource {
    const char *name;
    bool receipt;
};
constexpr DetailSource detailSources[] = {
    {"billcode", true},   {"billdate", true}, {"opname", true},      {"companyname", true},
    {"linkman", true},    {"phone", true},    {"adr", true},         {"zgname", true},
    {"kjname", true},     {"skrname", true},  {"skfsname", true},    {"remark", true},
    {"tablecode", false}, {"name", false},    {"goodsmodal", false}, {"unit_name", false},
    {"qty", false},       {"price", false},   {"amt", false},        {"remark", false},
};
constexpr int detailColumns = static_cast<int>(std::size(detailSources));

struct DetailFields {
    QList<int> cells;
    int saleId = -1;
};

DetailFields detailFieldsOf(const DbQuery &q) {
    DetailFields fields;
    for (const DetailSource &source : detailSources)
        fields.cells.append(fieldIndex(q, QString::fromLatin1(source.name), source.receipt));
    fields.saleId = fieldIndex(q, QStringLiteral("saleid"), true);
    return fields;
}

ListRow detailRowOf(const DbQuery &q, const DetailFields &fields) {
    ListRow row;
    row.cells.reserve(detailColumns);
    for (const int index : fields.cells)
        row.cells.append(textAt(q, index));
    row.hidden.append(textAt(q, fields.saleId));
    return row;
}

const QString detailJoin = QStringLiteral("ss_saledetail a left join ss_sale b on a.saleid=b.saleid");
const QString detailOrder = QStringLiteral("b.billcode,a.tablecode");

} // namespace

std::vector<ListRow> ReadDetailRows(const QString &condition) {
    DetailFields fields;
    return readRows(
        DetailStatement(condition), detailColumns, {DetailQtyColumn, DetailAmountColumn},
        [&](DbQuery &q) { fields = detailFieldsOf(q); },
        [&](const DbQuery &q) { return detailRowOf(q, fields); });
}

TableListShape DetailListShape() {
    TableListShape shape;
    shape.table = detailJoin;
    shape.key = QStringLiteral("a.saledetailid");
    shape.order = detailOrder;
    for (const DetailSource &source : detailSources)
        shape.fields.append((source.receipt ? QStringLiteral("b.") : QStringLiteral("a.")) +
                            QString::fromLatin1(source.name));
    shape.rowOf = [](const DbQuery &q) { return detailRowOf(q, detailFieldsOf(q)); };
    return shape;
}

DetailKeys ReadDetailKeys(const QString &condition) {
    DetailKeys read;
    ReportTotals totals;
    // The totals add up the cells as the rows show them, in list order.
    ListRow cells;
    for (int i = 0; i < detailColumns; ++i)
        cells.cells.append(QString());
    DbQuery &q = ShareDM1->ShareQuery1;
    try {
        q.open(SelectStatement(detailJoin, QStringLiteral("a.saledetailid,a.qty,a.amt"), detailOrder,
                               QStringLiteral(" ") + condition));
        for (; !q.eof(); q.next()) {
            read.keys.push_back(q.integerAt(0));
            cells.cells[DetailQtyColumn] = q.textAt(1);
            cells.cells[DetailAmountColumn] = q.textAt(2);
            totals.add(cells, {DetailQtyColumn, DetailAmountColumn}, detailColumns);
        }
    } catch (const std::exception &error) {
        q.close();
        reportReadFailed(error);
        return read;
    }
    q.close();
    if (!read.keys.empty()) {
        read.totals = totals.row(detailColumns);
        read.keys.push_back(DetailPages::TotalsKey);
    }
    return read;
}

DetailPages::DetailPages(const QString &condition, ListRow totals)
    : TablePages(DetailListShape(), QStringLiteral("1=1 ") + condition)
    , m_totals(std::move(totals)) {}

std::vector<ListRow> DetailPages::rowsOf(const std::vector<qint64> &keys) {
    std::vector<ListRow> rows = TablePages::rowsOf(keys);
    for (size_t i = 0; i < keys.size() && i < rows.size(); ++i)
        if (keys[i] == TotalsKey)
            rows[i] = m_totals;
    return rows;
}

void DetailPages::columnOf(int column, const std::vector<qint64> &keys,
                           const std::function<void(size_t place, const QString &text)> &text) {
    TablePages::columnOf(column, keys, text);
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == TotalsKey)
            text(i, m_totals.cells.value(column));
}
