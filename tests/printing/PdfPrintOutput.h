#pragma once

#include "printing/PrintOutput.h"
#include "printing/report/PreparedReport.h"

#include <QList>
#include <QString>

// The print pipeline's output in tests: every preview, print or design call is laid out with
// the real fonts, written to a PDF file in a folder, and recorded. Installs itself on
// construction and uninstalls on destruction.
class PdfPrintOutput : public PrintOutput {
public:
    struct Call {
        QString kind; // "preview", "print", "print pages" or "design"
        Report report;
        QList<ReportDataSet> dataSets;
        PreparedReport prepared;
        QString pdf;
        QString fileName;  // design: the report file
        QString styleName; // design: the caption's style
    };

    explicit PdfPrintOutput(const QString &folder);
    ~PdfPrintOutput() override;

    const QList<Call> &calls() const { return m_calls; }
    // From now on every preview and print raises ReportError with this text and records
    // nothing, as the real output does when the preview cannot be shown or no printer takes
    // the pages; an empty text ends that.
    void failWith(const QString &message) { m_failure = message; }
    // The value of a field in the first row of a recorded call's data set; empty when absent.
    static QString field(const Call &call, const QString &dataSet, const QString &field, int row = 0);
    // The text the memo of that name shows on the first prepared page (lines joined).
    static QString shownText(const Call &call, const QString &object);

    void preview(const Report &report, const QList<ReportDataSet> &dataSets) override;
    void print(const Report &report, const QList<ReportDataSet> &dataSets) override;
    // Recorded with the pages as given and the calibration in report.paperCalibration.
    void printPages(const PreparedReport &pages, const QString &printerName,
                    const PaperCalibration &calibration) override;
    void design(const Report &report, const QList<ReportDataSet> &dataSets, const QString &fileName,
                const QString &styleName) override;

private:
    void record(const QString &kind, const Report &report, const QList<ReportDataSet> &dataSets,
                const QString &fileName = QString());

    void failIfAsked() const;

    QString m_folder;
    QList<Call> m_calls;
    QString m_failure;
};
