#pragma once

#include "printing/report/PreparedReport.h"
#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"

#include <QList>
#include <QString>

// Where a report goes once the print pipeline has filled it: the preview window, the printer
// or the designer. The program uses QtPrintOutput; tests install one that writes PDF files, so
// that no modal window or printer is needed.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;

    // Shows the report in the modal preview window; returns when the window closes.
    virtual void preview(const Report &report, const QList<ReportDataSet> &dataSets) = 0;
    // Prints at once, without a dialog, on the report's printer (the default one when it
    // names none). Raises ReportError when there is no printer to print on.
    // The style's paper calibration (report.paperCalibration) moves what is printed.
    virtual void print(const Report &report, const QList<ReportDataSet> &dataSets) = 0;
    // Prints pages already laid out (the calibration page), moved by the calibration, on the
    // printer named (the default one when empty). Raises ReportError as print does.
    virtual void printPages(const PreparedReport &pages, const QString &printerName,
                            const PaperCalibration &calibration) = 0;
    // Opens the report file in the designer (modal), with the data sets' fields to choose from;
    // the window is captioned with the style's name.
    virtual void design(const Report &report, const QList<ReportDataSet> &dataSets, const QString &fileName,
                        const QString &styleName) = 0;

    static PrintOutput &current();
    // Installs an output (not owned); nullptr returns to the Qt one.
    static void install(PrintOutput *output);
};
