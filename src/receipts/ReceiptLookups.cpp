/*
 * Builds the SQL text for the company and goods lookups and reads goods and pick lists through
 * shared queries. Each read closes its query once the rows are taken.
 */
#include "receipts/ReceiptLookups.h"

#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"
#include "receipts/SharedQuery.h"

QString LookupStatement(const QString &table, const QString &typed) {
    const QString q = QuoteSql(typed);
    // With nothing typed, this gives the first ten rows by code. Otherwise it gives up to ten rows
    // whose code, name or namecode contains the text.
    if (q.isEmpty())
        return QStringLiteral("select top 10 * from ") + table + QStringLiteral(" order by tablecode");
    return QStringLiteral("select top 10 * from ") + table + QStringLiteral(" where tablecode like '%") + q +
           QStringLiteral("%' or name like '%") + q + QStringLiteral("%' or namecode like '%") + q +
           QStringLiteral("%' order by tablecode");
}

QString BarcodeStatement(const QString &barcode) {
    // Matches the barcode exactly, not by substring as LookupStatement does.
    return QStringLiteral("select * from aa_goods where barcode='") + QuoteSql(barcode) + u'\'';
}

std::optional<ReceiptLine> GoodsOfBarcode(const QString &barcode) {
    DbQuery &query = OpenSharedQuery(BarcodeStatement(barcode));
    // An unknown barcode closes the query and yields nullopt, so the caller can tell "not found"
    // from a line with empty fields.
    if (query.eof()) {
        query.close();
        return std::nullopt;
    }
    // Only code, name, model, unit and price come from the row; the fifth, seventh and eighth
    // fields stay empty.
    const ReceiptLine goods{query.asText("tablecode"),
                            query.asText("name"),
                            query.asText("goodsmodal"),
                            query.asText("unit_name"),
                            QString(),
                            query.asText("price"),
                            QString(),
                            QString()};
    query.close();
    return goods;
}

QList<QStringList> ReadPickList(const PickList &list) {
    QList<QStringList> rows;
    // If SelectRows fails, this returns an empty list and does not touch or close ShareQuery1.
    if (!SelectRows(list.table, list.fields, list.order, list.condition))
        return rows;
    DbQuery &query = ShareDM1->ShareQuery1;
    try {
        // Each row keeps every field of the query in field order, so a PickList's fields decide
        // the column order of the result.
        for (; !query.eof(); query.next()) {
            QStringList row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row.append(query.textAt(i));
            rows.append(row);
        }
    } catch (const std::exception &) {
        // An exception partway through yields an empty list, not the rows read so far; the query
        // is closed in both cases.
        rows.clear();
    }
    query.close();
    return rows;
}
