/*
 * Wraps objects in a report of one page and one band, then writes it with the report file writer.
 * The reader accepts only that exact shape, so pasted data goes through the same reading and
 * checks as an opened file. ReportError from the reader yields an empty list, and any other
 * exception passes on to the caller.
 */
#include "printing/designer/DesignerClipboard.h"

#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"

#include <algorithm>

namespace {

// A name for the wrapping page or band that none of the objects bears: names must be unique.
QString nameBesides(const QString &base, const QList<ReportObject> &objects) {
    // Tries base, then base1, base2 and so on, comparing names case-insensitively; an object named
    // "Clipboard" makes the band "Clipboard1".
    QString name = base;
    for (int n = 1;; ++n) {
        const bool taken = std::any_of(objects.cbegin(), objects.cend(), [&name](const ReportObject &o) {
            return ObjectName(o).compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return name;
        name = base + QString::number(n);
    }
}

} // namespace

QByteArray ObjectsToClipboardXml(const QList<ReportObject> &objects) {
    Report report;
    ReportPage page;
    page.name = nameBesides(QStringLiteral("ClipboardPage"), objects);
    ReportBand band;
    band.name = nameBesides(QStringLiteral("Clipboard"), objects);
    band.kind = BandKind::Child;
    band.objects = objects;
    for (const ReportObject &o : objects)
        band.height = std::max(band.height, ObjectRect(o).bottom());
    page.bands.append(band);
    report.pages.append(page);
    return WriteReportXml(report);
}

QList<ReportObject> ObjectsFromClipboardXml(const QByteArray &xml) {
    try {
        const Report report = ReadReportXml(xml);
        // A report of any other shape, or one the reader rejects, gives no objects.
        if (report.pages.size() == 1 && report.pages.first().bands.size() == 1)
            return report.pages.first().bands.first().objects;
    } catch (const ReportError &) {
        // not objects of ours
    }
    return {};
}
