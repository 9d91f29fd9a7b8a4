/*
 * Sends every print request of the report pipeline to one PDF file. The constructor installs this
 * object as the PrintOutput and the destructor installs null, so requests reach it only while it
 * exists. preview and design fall through to print, which lays out with font measurement. Each
 * write overwrites the file and records its page count for pages().
 */
#include "BenchPdfOutput.h"

#include "printing/report/FontTextMeasurer.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportOutput.h"

BenchPdfOutput::BenchPdfOutput(const QString &fileName)
    : m_fileName(fileName) {
    PrintOutput::install(this);
}

BenchPdfOutput::~BenchPdfOutput() {
    PrintOutput::install(nullptr);
}

void BenchPdfOutput::preview(const Report &report, const QList<ReportDataSet> &dataSets) {
    print(report, dataSets);
}

void BenchPdfOutput::print(const Report &report, const QList<ReportDataSet> &dataSets) {
    const PreparedReport prepared = PrepareReport(report, dataSets, FontTextMeasurer());
    WritePdf(prepared, m_fileName);
    m_pages = int(prepared.pages.size());
}

void BenchPdfOutput::printPages(const PreparedReport &pages, const QString &, const PaperCalibration &) {
    WritePdf(pages, m_fileName);
    m_pages = int(pages.pages.size());
}

void BenchPdfOutput::design(const Report &report, const QList<ReportDataSet> &dataSets, const QString &,
                            const QString &) {
    print(report, dataSets);
}
