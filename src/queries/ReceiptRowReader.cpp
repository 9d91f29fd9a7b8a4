/*
 * Turns rows of ss_sale or ss_saledetail into list rows. open runs a statement and resolves, once,
 * the column indexes that each cell and hidden value is read from. read and readAll then build
 * rows from the open query in chunks, so open must come first. receiptListShape describes the same
 * receipt rows to the generic paged list.
 */
#include "queries/ReceiptRowReader.h"

#include "data/DbQuery.h"
#include "data/Sharedm2.h"
#include "queries/HistoryColumns.h"

#include <limits>

ReceiptRowReader::ReceiptRowReader(Kind kind)
    : m_kind(kind)
    , m_query(std::make_unique<DbQuery>(ShareDM1->ShareConn)) {}

ReceiptRowReader::~ReceiptRowReader() = default;

bool ReceiptRowReader::open(const QString &statement) {
    try {
        m_query->open(statement);
    } catch (const std::exception &) {
        m_query->close();
        return false;
    }
    // Indexes are looked up once per statement and kept in m_fields for every read that follows.
    m_fields = fieldsOf(m_kind, *m_query);
    return true;
}

ReceiptRowReader::Fields ReceiptRowReader::fieldsOf(Kind kind, const DbQuery &query) {
    const QList<HistoryColumn> &columns = kind == Kind::Receipts ? ReceiptColumns : LineColumns;
    Fields fields;
    for (const HistoryColumn &column : columns)
        fields.cells.push_back(query.fieldIndex(column.field));
    // These are looked up for both kinds; rowOf uses only the ones its kind needs.
    fields.saleId = query.fieldIndex(u"saleid");
    fields.billCode = query.fieldIndex(u"billcode");
    fields.printQty = query.fieldIndex(u"printqty");
    fields.lineId = query.fieldIndex(u"saledetailid");
    return fields;
}

TableListShape ReceiptRowReader::receiptListShape() {
    TableListShape shape;
    shape.table = QStringLiteral("ss_sale");
    shape.key = QStringLiteral("saleid");
    shape.order = QStringLiteral("saleid desc");
    // Every column of the list is a column of ss_sale; the number and the date have an index,
    // which gives their order without a sort. An index per column would make the book half as
    // large again and every save slower, for a sort that is quick enough over the texts.
    for (const HistoryColumn &column : ReceiptColumns) {
        shape.fields.append(column.field);
        shape.indexed.append(column.field == u"billcode" || column.field == u"billdate");
    }
    shape.rowOf = [](const DbQuery &query) {
        // This closure looks the field indexes up again for every row it makes.
        return rowOf(Kind::Receipts, fieldsOf(Kind::Receipts, query), query);
    };
    return shape;
}

bool ReceiptRowReader::atEnd() const {
    return !m_query->isOpen() || m_query->eof();
}

void ReceiptRowReader::close() {
    m_query->close();
}

ListRow ReceiptRowReader::rowOf(Kind kind, const Fields &fields, const DbQuery &query) {
    ListRow row;
    row.cells.reserve(static_cast<qsizetype>(fields.cells.size()));
    for (const int index : fields.cells)
        row.cells.append(index < 0 ? QString() : query.textAt(index));
    if (kind == Kind::Receipts) {
        row.hidden = {query.textAt(fields.billCode), query.textAt(fields.saleId)};
        // Any positive print count sets the printed mark; 0 leaves the row without an image.
        if (query.integerAt(fields.printQty) > 0)
            row.image = PrintedImage;
    } else {
        row.hidden = {query.textAt(fields.saleId), query.textAt(fields.lineId)};
    }
    return row;
}

std::vector<ListRow> ReceiptRowReader::read(int maxRows, int budgetMs) {
    // The lambda reads m_kind and m_fields of this reader, which stay as the last open set them.
    return ReadChunk<ListRow>(*m_query, maxRows, budgetMs,
                              [this](const DbQuery &query) { return rowOf(m_kind, m_fields, query); });
}
