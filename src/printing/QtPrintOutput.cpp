/*
 * Puts reports on screen, on paper and into the designer through Qt: preview opens a modal
 * ReportPreview, and print lays the report out with a font measurer and hands the pages to
 * printPages. printPages picks a printer and applies the style's paper calibration. design opens
 * the report designer, whose preview button calls back into preview.
 */
#include "printing/QtPrintOutput.h"

#include "printing/ReportPreview.h"
#include "printing/designer/ReportDesigner.h"
#include "printing/report/FontTextMeasurer.h"
#include "printing/report/PaperCalibration.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportOutput.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

void QtPrintOutput::preview(const Report &report, const QList<ReportDataSet> &dataSets) {
    ReportPreview preview(report, dataSets, QApplication::activeWindow());
    preview.exec();
}

void QtPrintOutput::print(const Report &report, const QList<ReportDataSet> &dataSets) {
    printPages(PrepareReport(report, dataSets, FontTextMeasurer()), report.printerName,
               report.paperCalibration);
}

void QtPrintOutput::printPages(const PreparedReport &pages, const QString &printerName,
                               const PaperCalibration &calibration) {
    // An empty printer name, or one the system does not know, falls back to the system default;
    // with neither, a ReportError stops the print before anything is sent.
    QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ReportError(QStringLiteral("没有可用的打印机，无法打印。"));
    QPrinter printer(info, QPrinter::HighResolution);
    PrintPages(CalibratedForPaper(pages, calibration), printer);
}

void QtPrintOutput::design(const Report &report, const QList<ReportDataSet> &dataSets,
                           const QString &fileName, const QString &styleName) {
    ReportDesigner designer(
        report, dataSets, fileName,
        [this](const Report &shown, const QList<ReportDataSet> &data) { preview(shown, data); },
        QApplication::activeWindow());
    designer.setStyleName(styleName);
    designer.exec();
}
