#pragma once

#include "printing/report/FontTextMeasurer.h"
#include "printing/report/PreparedReport.h"
#include "printing/report/Report.h"
#include "printing/report/ReportLayout.h"

#include <QHash>
#include <QList>
#include <QString>

// Saved receipts written one after another into one PDF file on one print style, laid out as
// they would print. Nothing goes to paper, so no print is counted and no log row is written.
//   ReceiptPdfExport pdf;
//   if (pdf.begin(styleId, ids)) { for (id : ids) pdf.add(id); pdf.write(fileName); }
class ReceiptPdfExport {
public:
    // Loads the style's report file. False, having said "报表文件不存在或丢失！", when the style
    // has none. Raises ReportError for a broken report file, DbError on a database error.
    // The receipts about to be added, in their order, are read a batch at a time as they come.
    bool begin(int styleId, const QList<int> &receiptIds = {});
    // Lays out one receipt behind the ones before, as it is now in the book (or as its batch
    // read it a moment ago). Raises DbError or ReportError.
    void add(int receiptId);
    // How many receipts one read brings.
    static constexpr qsizetype ReadBatch = 100;
    int receipts() const { return m_receipts; }
    int pages() const { return static_cast<int>(m_pages.pages.size()); }
    // The pages laid out so far.
    const PreparedReport &laidOut() const { return m_pages; }
    // Writes every page laid out so far. Raises ReportError when the file cannot be written.
    void write(const QString &fileName) const;

private:
    QList<ReportDataSet> receiptData(int receiptId);

    Report m_report;
    PreparedReport m_pages;
    // One for the whole export: the receipts share their captions and fixed texts, so these are
    // measured and laid out once.
    FontTextMeasurer m_measurer;
    std::unique_ptr<FixedReportParts> m_fixed;
    QList<int> m_coming;                     // the receipts about to be added, in order
    qsizetype m_next = 0;                    // the first of them not yet read
    QHash<int, QList<ReportDataSet>> m_read; // read, not yet added
    int m_receipts = 0;
    bool m_begun = false;
};
