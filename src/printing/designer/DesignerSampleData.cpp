/*
 * Copies the data sets and gives each one without rows a single row whose values are its field
 * names, in field order.
 */
#include "printing/designer/DesignerSampleData.h"

QList<ReportDataSet> DesignerSampleData(const QList<ReportDataSet> &dataSets) {
    QList<ReportDataSet> sample = dataSets;
    for (ReportDataSet &data : sample)
        if (data.rows.isEmpty()) {
            QVariantList row;
            for (const QString &field : data.fields)
                row.append(field);
            data.rows.append(row);
        }
    return sample;
}
