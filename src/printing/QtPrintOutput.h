#pragma once

#include "printing/PrintOutput.h"

// The program's output: the preview window, the system's printers, the report designer (whose
// preview button shows this preview).
class QtPrintOutput : public PrintOutput {
public:
    void preview(const Report &report, const QList<ReportDataSet> &dataSets) override;
    void print(const Report &report, const QList<ReportDataSet> &dataSets) override;
    void printPages(const PreparedReport &pages, const QString &printerName,
                    const PaperCalibration &calibration) override;
    void design(const Report &report, const QList<ReportDataSet> &dataSets, const QString &fileName,
                const QString &styleName) override;
};
