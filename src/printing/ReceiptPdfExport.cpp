/*
 * Lays saved receipts one after another into one page list and writes it as a PDF. begin resets
 * every member and loads the style's report, add prepares each receipt with the shared measurer
 * and fixed parts, and write outputs the pages gathered so far.
 */
#include "printing/ReceiptPdfExport.h"

#include "printing/ReceiptReport.h"
#include "printing/report/ReportFile.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportOutput.h"
#include "ui/UiServices.h"

bool ReceiptPdfExport::begin(int styleId, const QList<int> &receiptIds) {
    m_pages.pages.clear();
    m_receipts = 0;
    m_begun = false;
    m_coming = receiptIds;
    m_next = 0;
    m_read.clear();
    const ReceiptStyle style = LoadReceiptStyle(styleId);
    if (!style.hasFile) {
        ShowInfo(MissingStyleText(style));
        return false;
    }
    m_report = LoadReceiptReportFile(style.fileName);
    SetCompanyMemos(m_report, style.customTitle);
    m_fixed = std::make_unique<FixedReportParts>();
    m_begun = true;
    return true;
}

void ReceiptPdfExport::add(int receiptId) {
    if (!m_begun)
        return;
    m_pages.pages.append(
        PrepareReport(m_report, receiptData(receiptId), m_measurer, QLocale(), m_fixed.get()).pages);
    ++m_receipts;
}

QList<ReportDataSet> ReceiptPdfExport::receiptData(int receiptId) {
    if (!m_read.contains(receiptId)) {
        // The batch from this receipt on, when it is one of those announced and not yet read.
        const qsizetype at = m_coming.indexOf(receiptId, m_next);
        if (at < 0)
            return ReadReceiptData(receiptId);
        // With 250 announced ids, the first add reads ids 0–99 and sets m_next to 100; the add at
        // index 200 reads the last 50 and sets m_next to 250.
        m_read = ReadReceiptsData(m_coming.mid(at, ReadBatch));
        m_next = at + qMin(ReadBatch, m_coming.size() - at);
    }
    return m_read.take(receiptId);
}

void ReceiptPdfExport::write(const QString &fileName) const {
    WritePdf(m_pages, fileName);
}
