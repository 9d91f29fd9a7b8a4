/*
 * Finds what a report refers to that the given data sets lack: unknown data sets across the whole
 * report, or unknown fields of one object. Both functions parse each object's text with
 * ParseMemoText and keep only the field parts. Data-set names are matched without letter case.
 * Each name is reported once, with the spelling and position of its first appearance.
 */
#include "printing/report/ReportDataCheck.h"

#include "printing/report/MemoText.h"

namespace {

// Linear search returning the first data set whose name matches without case, or nullptr.
const ReportDataSet *dataSetNamed(const QList<ReportDataSet> &dataSets, const QString &name) {
    for (const ReportDataSet &data : dataSets)
        if (data.name.compare(name, Qt::CaseInsensitive) == 0)
            return &data;
    return nullptr;
}

// Keeps the first spelling: after "Orders" is added, a later "orders" is dropped.
void addOnce(QStringList &names, const QString &name) {
    if (!names.contains(name, Qt::CaseInsensitive))
        names.append(name);
}

// The text an object reads its fields from: none for a memo that prints its text as it stands.
QString expressionText(const ReportObject &object) {
    // Hands ParseMemoText an empty text in place of a plain memo's own text, so brackets in that
    // text are never read as field references.
    const auto *memo = std::get_if<MemoObject>(&object);
    return memo && !memo->allowExpressions ? QString() : ObjectText(object);
}

} // namespace

// A band's own data set is recorded before the references of its objects, which keeps the result
// in report order.
QStringList UnknownDataSets(const Report &report, const QList<ReportDataSet> &dataSets) {
    QStringList unknown;
    for (const ReportPage &page : report.pages)
        for (const ReportBand &band : page.bands) {
            if (!band.dataSet.isEmpty() && !dataSetNamed(dataSets, band.dataSet))
                addOnce(unknown, band.dataSet);
            for (const ReportObject &object : band.objects) {
                for (const MemoTextPart &part : ParseMemoText(expressionText(object)))
                    if (part.isField() && !dataSetNamed(dataSets, part.dataSet))
                        addOnce(unknown, part.dataSet);
            }
        }
    return unknown;
}

QStringList UnknownFields(const ReportObject &object, const QList<ReportDataSet> &dataSets) {
    QStringList unknown;
    // Each reference is reported as written, "dataSet.field". When the data set is missing,
    // fieldIndex is never reached and the reference is reported anyway.
    for (const MemoTextPart &part : ParseMemoText(expressionText(object))) {
        if (!part.isField())
            continue;
        const ReportDataSet *data = dataSetNamed(dataSets, part.dataSet);
        if (!data || data->fieldIndex(part.field) < 0)
            addOnce(unknown, part.dataSet + u'.' + part.field);
    }
    return unknown;
}
