#pragma once

#include "printing/report/ReportObject.h"

#include <QByteArray>
#include <QList>

// Objects on the clipboard travel in the report file's own form (a report of one band holding
// them), so that whatever is pasted passes the same checks as a file that is opened.
inline constexpr const char *ReportObjectsMimeType = "application/x-quillo-report-objects";

QByteArray ObjectsToClipboardXml(const QList<ReportObject> &objects);
// The objects of such a text; none when it is not one.
QList<ReportObject> ObjectsFromClipboardXml(const QByteArray &xml);
