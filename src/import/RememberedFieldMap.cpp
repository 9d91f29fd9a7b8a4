/*
 * Stores and recalls the confirmed field matching for each category and header row in
 * aa_importmap, using the shared queries of ShareDM1. Reading and writing build the same
 * where-condition from the category and the header's hash, so RememberedFieldMap reads back
 * exactly the row that RememberFieldMap wrote. OfferedFieldMap then lays the recalled matching
 * over the automatic one.
 */
#include "import/RememberedFieldMap.h"

#include "data/DbQuery.h"
#include "data/DbTransaction.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The hash holds only hex digits, yet it still goes through QuoteSql like any other text.
QString keyCondition(int category, const QStringList &columns) {
    return QStringLiteral("importtype=") + QString::number(category) + QStringLiteral(" and headerkey='") +
           QuoteSql(HeaderRowKey(columns)) + u'\'';
}
} // namespace

QString HeaderRowKey(const QStringList &columns) {
    // A JSON array keeps the boundaries between names: ["ab","c"] and ["a","bc"] give different
    // bytes and so different keys, which plain joining would not.
    const QByteArray names =
        QJsonDocument(QJsonArray::fromStringList(columns)).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(names, QCryptographicHash::Sha256).toHex());
}

FieldMap RememberedFieldMap(int category, const QStringList &columns) {
    DbQuery &query = ShareDM1->ShareQuery1;
    QString stored;
    try {
        query.open(QStringLiteral("select fieldmap from aa_importmap where ") +
                   keyCondition(category, columns));
        stored = query.asText("fieldmap");
        query.close();
    } catch (const std::exception &) {
        // A database whose upgrade stopped short has no such table: nothing is remembered.
        query.close();
        return {};
    }
    // A missing row, or text that is not a JSON object, yields an empty object and so an empty
    // map.
    const QJsonObject object = QJsonDocument::fromJson(stored.toUtf8()).object();
    FieldMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            continue;
        const QString column = it.value().toString();
        // A remembered column that the header no longer has is dropped, so that field falls back
        // to its automatic match; an empty column is kept, since it records a deliberate clearing.
        if (column.isEmpty() || columns.contains(column))
            map.append({it.key(), column});
    }
    return map;
}

FieldMap OfferedFieldMap(int category, const QStringList &fields, const QStringList &columns) {
    FieldMap offered = AutoMatchFields(fields, columns);
    const FieldMap remembered = RememberedFieldMap(category, columns);
    // Fields the remembered map does not name keep their automatic column, and remembered fields
    // that are not offered are ignored.
    for (auto &[field, column] : offered)
        for (const auto &[rememberedField, rememberedColumn] : remembered)
            if (rememberedField == field)
                column = rememberedColumn;
    return offered;
}

bool RememberFieldMap(int category, const QStringList &columns, const FieldMap &map) {
    QJsonObject object;
    for (const auto &[field, column] : map)
        object.insert(field, column);
    const QString value = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    DbQuery &update = ShareDM1->ShareUpdate1;
    try {
        DbTransaction transaction(ShareDM1->ShareConn);
        update.execSql(QStringLiteral("delete from aa_importmap where ") + keyCondition(category, columns));
        update.execSql(QStringLiteral("insert into aa_importmap(importtype,headerkey,fieldmap)values(") +
                       QString::number(category) + QStringLiteral(",'") + QuoteSql(HeaderRowKey(columns)) +
                       QStringLiteral("','") + QuoteSql(value) + QStringLiteral("')"));
        // Reached only after both the delete and the insert have succeeded; any exception from
        // either skips the commit and returns false.
        transaction.commit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
