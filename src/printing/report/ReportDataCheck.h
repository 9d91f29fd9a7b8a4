#pragma once

#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"

#include <QList>
#include <QStringList>

// What a report refers to that the data sets handed to it do not hold. Names compare as the
// layout finds them, letter case ignored.

// The data sets named by a data band or by a field reference of an object (a memo that reads
// its text as expressions, a bar code, a check box, a rich text), when none of dataSets has
// that name: each once, in the report's order.
QStringList UnknownDataSets(const Report &report, const QList<ReportDataSet> &dataSets);

// The field references of an object ("数据集.字段", as written) whose data set is there but
// holds no such field; a reference to an unknown data set counts as well. Empty for a memo
// that prints its text as it stands and for objects without text.
QStringList UnknownFields(const ReportObject &object, const QList<ReportDataSet> &dataSets);
