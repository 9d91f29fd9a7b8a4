#pragma once

#include "printing/designer/ObjectRef.h"
#include "printing/report/Report.h"

#include <QtGlobal>

// The place of the object of that name on the report's first page; stops the test run when
// there is none (a test of the delivered template relies on its names).
inline ObjectRef DesignerRefOf(const Report &report, const QString &name) {
    const QList<ReportBand> &bands = report.pages.first().bands;
    for (int b = 0; b < bands.size(); ++b)
        for (int i = 0; i < bands[b].objects.size(); ++i)
            if (ObjectName(bands[b].objects[i]) == name)
                return {0, b, int(i)};
    qFatal("no object %s", qPrintable(name));
}
