#pragma once

#include "printing/report/PreparedReport.h"
#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"
#include "printing/report/TextMeasurer.h"

#include <QList>
#include <QString>

// "打印校准页": one sheet of the style's paper with a millimetre grid (fine rules every
// millimetre, stronger ones every 5 mm, numbered ones every 10 mm) and the style's first page
// drawn on it with every text box outlined and holding its field's name. Printed with the
// style's calibration and held against a pre-printed form, it shows how far the boxes stand
// off the form's, so that the two offsets can be read from the grid.
//
// dataSets gives the field names (rows are not needed): each field shows its own name, the
// line data set with as many rows as the band that prints it puts on a page.
PreparedReport CalibrationPage(const Report &style, const QList<ReportDataSet> &dataSets,
                               const QString &styleName, const TextMeasurer &measurer);
