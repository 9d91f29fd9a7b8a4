#pragma once

#include "printing/report/ReportDataSet.h"

#include <QList>

// Data for the designer's preview: each data set keeps its fields, and one without rows gets
// one row whose values are the field names, so that every box shows what it will print.
QList<ReportDataSet> DesignerSampleData(const QList<ReportDataSet> &dataSets);
