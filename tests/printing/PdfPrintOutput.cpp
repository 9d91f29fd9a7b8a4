/*
 * Stands in for the print output in tests: each preview, print and design call is laid out by
 * PrepareReport with a FontTextMeasurer, written by WritePdf to a numbered PDF in the folder, and
 * appended to m_calls. printPages does no layout and writes the pages it is given. The object
 * installs itself as the PrintOutput for as long as it lives. A text set through failWith makes
 * preview and print throw before anything is laid out or recorded; design and printPages do not
 * check it.
 */
#include "PdfPrintOutput.h"

#include "printing/report/FontTextMeasurer.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportOutput.h"

PdfPrintOutput::PdfPrintOutput(const QString &folder)
    : m_folder(folder) {
    PrintOutput::install(this);
}

PdfPrintOutput::~PdfPrintOutput() {
    // Clears the installed output so the pipeline does not keep a pointer to this object once it
    // is destroyed.
    PrintOutput::install(nullptr);
}

QString PdfPrintOutput::field(const Call &call, const QString &dataSet, const QString &field, int row) {
    // The first data set with a matching name and more than row rows answers. An unknown field
    // gives index -1, and QList::value returns an empty QVariant for it, so the result is an empty
    // string.
    for (const ReportDataSet &data : call.dataSets)
        if (data.name == dataSet && row < data.rows.size())
            return data.rows.at(row).value(data.fieldIndex(field)).toString();
    return {};
}

void PdfPrintOutput::failIfAsked() const {
    if (!m_failure.isEmpty())
        throw ReportError(m_failure);
}

QString PdfPrintOutput::shownText(const Call &call, const QString &object) {
    QStringList lines;
    // Reads only the first prepared page, so the call must have at least one. The texts are joined
    // with nothing between them: "A" and "B" give "AB".
    for (const PreparedItem &item : call.prepared.pages.first().items)
        if (item.object == object && item.kind == PreparedItem::Kind::Text)
            lines << item.text;
    return lines.join(QString());
}

void PdfPrintOutput::preview(const Report &report, const QList<ReportDataSet> &dataSets) {
    // The check comes before record, so a failing call neither writes a PDF nor adds a Call.
    failIfAsked();
    record(QStringLiteral("preview"), report, dataSets);
}

void PdfPrintOutput::print(const Report &report, const QList<ReportDataSet> &dataSets) {
    failIfAsked();
    record(QStringLiteral("print"), report, dataSets);
}

void PdfPrintOutput::printPages(const PreparedReport &pages, const QString &printerName,
                                const PaperCalibration &calibration) {
    Call call;
    call.kind = QStringLiteral("print pages");
    call.report.printerName = printerName;
    call.report.paperCalibration = calibration;
    call.prepared = pages;
    // The first arg fills %1 and %2 and the second fills %3 with the count before appending plus
    // one. The third call of any kind in folder "/t" therefore gives "/t/pages-3.pdf", because
    // numbering is shared across kinds.
    call.pdf = QStringLiteral("%1/%2-%3.pdf").arg(m_folder, QStringLiteral("pages")).arg(m_calls.size() + 1);
    WritePdf(call.prepared, call.pdf);
    m_calls.append(call);
}

void PdfPrintOutput::design(const Report &report, const QList<ReportDataSet> &dataSets,
                            const QString &fileName, const QString &styleName) {
    record(QStringLiteral("design"), report, dataSets, fileName);
    // record has just appended this call, so last() is it.
    m_calls.last().styleName = styleName;
}

void PdfPrintOutput::record(const QString &kind, const Report &report, const QList<ReportDataSet> &dataSets,
                            const QString &fileName) {
    // Aggregate order is kind, report, dataSets, prepared, pdf (filled on the next line),
    // fileName, and styleName (left empty here).
    Call call{kind,      report,   dataSets, PrepareReport(report, dataSets, FontTextMeasurer()),
              QString(), fileName, QString()};
    call.pdf = QStringLiteral("%1/%2-%3.pdf").arg(m_folder, kind).arg(m_calls.size() + 1);
    WritePdf(call.prepared, call.pdf);
    m_calls.append(call);
}
