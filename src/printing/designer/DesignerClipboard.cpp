#include "printing/designer/DesignerClipboard.h"

#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"

QByteArray ObjectsToClipboardXml(const QList<ReportObject> &objects) {
    Report report;
    ReportPage page;
    ReportBand band;
    band.name = QStringLiteral("Clipboard");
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
        if (report.pages.size() == 1 && report.pages.first().bands.size() == 1)
            return report.pages.first().bands.first().objects;
    } catch (const ReportError &) {
        // not objects of ours
    }
    return {};
}
