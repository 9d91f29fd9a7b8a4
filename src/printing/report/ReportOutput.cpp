#include "printing/report/ReportOutput.h"

#include "printing/report/ReportError.h"
#include "printing/report/ReportPainter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Paints every page onto a paged device whose layout is already set for the first page. The
// page is drawn at its true size: the device keeps paper sizes in whole points (210 mm becomes
// 595 pt, not 595.28), and stretching the drawing onto that would move every row a little.
// With deviceEndsAtPaper the device's page ends at the paper's edge (PaintPage).
void paintPages(const PreparedReport &report, QPagedPaintDevice &device, QPainter &painter, int resolution,
                bool deviceEndsAtPaper) {
    ReportFontTable fonts;
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages.at(i);
        if (i > 0) {
            device.setPageLayout(PageLayoutFor(page));
            device.newPage();
        }
        const double pixelsPerUnit = resolution / 2540.0;
        PaintPage(painter, page, QRectF(0, 0, page.width * pixelsPerUnit, page.height * pixelsPerUnit), false,
                  &fonts, deviceEndsAtPaper);
    }
}

// What QImage::save takes as quality: JPEG pictures at 95; PNG is lossless and the value sets
// its compression, 0 the strongest (a mostly white page at 200 dpi shrinks from megabytes to
// tens of kilobytes).
int qualityFor(const QString &fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg" ? 95 : 0;
}

// A length in points as the PDF file writes it: at most three decimals, no trailing zeros.
QByteArray pointsText(double hundredthsOfMm) {
    QByteArray text = QByteArray::number(hundredthsOfMm / 2540.0 * 72.0, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

// The PDF writer keeps paper sizes in whole points, so a 210 x 100 mm page would come out as
// 209.90 x 99.84 mm. Writes each page's MediaBox with its exact size and moves the offsets of
// the cross-reference table and of startxref by what the longer numbers added. A file of
// another shape than expected is left as it is (its pages then are within half a point).
QByteArray withExactPageSizes(const QByteArray &pdf, const PreparedReport &report) {
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox \[0 0 [\d.]+ [\d.]+\])"));
    const QString text = QString::fromLatin1(pdf);
    QByteArray out;
    out.reserve(pdf.size() + 64 * report.pages.size());
    QList<QPair<qsizetype, qsizetype>> shifts; // from this offset on, add this much
    qsizetype done = 0;
    qsizetype page = 0;
    for (auto it = mediaBox.globalMatch(text); it.hasNext(); ++page) {
        const QRegularExpressionMatch m = it.next();
        if (page >= report.pages.size())
            return pdf;
        const PreparedPage &p = report.pages.at(page);
        const QByteArray exact = "/MediaBox [0 0 " + pointsText(p.width) + ' ' + pointsText(p.height) + ']';
        out += pdf.mid(done, m.capturedStart() - done);
        out += exact;
        done = m.capturedEnd();
        shifts.append({done, out.size() - done});
    }
    if (page != report.pages.size())
        return pdf;
    out += pdf.mid(done);
    auto moved = [&shifts](qsizetype offset) {
        qsizetype shift = 0;
        for (const auto &[from, by] : shifts)
            if (offset >= from)
                shift = by;
        return offset + shift;
    };
    // The cross-reference table: "xref", "0 n", then n entries of 20 bytes "oooooooooo ggggg n\r\n".
    const qsizetype xref = out.lastIndexOf("\nxref\n");
    const qsizetype start = out.lastIndexOf("startxref\n");
    if (xref < 0 || start < xref)
        return pdf;
    qsizetype at = out.indexOf('\n', xref + 6) + 1;
    const QList<QByteArray> head = out.mid(xref + 6, at - xref - 7).trimmed().split(' ');
    if (head.size() != 2 || at <= 0)
        return pdf;
    const int entries = head.at(1).toInt();
    for (int i = 0; i < entries; ++i, at += 20) {
        if (at + 20 > start || out.at(at + 17) != 'n')
            continue;
        bool ok = false;
        const qsizetype offset = out.mid(at, 10).toLongLong(&ok);
        if (!ok)
            return pdf;
        out.replace(at, 10, QByteArray::number(moved(offset)).rightJustified(10, '0'));
    }
    const qsizetype numberAt = start + 10;
    const qsizetype numberEnd = out.indexOf('\n', numberAt);
    bool ok = false;
    const qsizetype oldStart = out.mid(numberAt, numberEnd - numberAt).trimmed().toLongLong(&ok);
    if (!ok || numberEnd < 0)
        return pdf;
    out.replace(numberAt, numberEnd - numberAt, QByteArray::number(moved(oldStart)));
    return out;
}

} // namespace

QPageLayout PageLayoutFor(const PreparedPage &page) {
    const QPageSize size(QSizeF(page.width / 100.0, page.height / 100.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void PrintPages(const PreparedReport &report, QPrinter &printer) {
    if (report.pages.isEmpty())
        return;
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutFor(report.pages.first()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("无法打开打印机“%1”。").arg(printer.printerName()));
    paintPages(report, printer, painter, printer.resolution(), false);
    painter.end();
    // A print into a PDF file gets the exact paper sizes an export gets.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QFile file(printer.outputFileName());
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray written = file.readAll();
        file.close();
        const QByteArray exact = withExactPageSizes(written, report);
        QSaveFile target(printer.outputFileName());
        if (exact != written && target.open(QIODevice::WriteOnly) && target.write(exact) == exact.size())
            target.commit();
    }
}

void WritePdf(const PreparedReport &report, const QString &fileName) {
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&written);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Quillo"));
        if (!report.pages.isEmpty())
            writer.setPageLayout(PageLayoutFor(report.pages.first()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("无法写入文件“%1”。").arg(fileName));
        // Each page's box is set to the paper's exact size below, so the file ends every page
        // at the paper's edge.
        paintPages(report, writer, painter, writer.resolution(), true);
        painter.end();
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(withExactPageSizes(written.data(), report)) < 0 ||
        !file.commit())
        throw ReportError(QStringLiteral("无法写入文件“%1”。").arg(fileName));
}

QImage RenderPage(const PreparedPage &page, double dpi) {
    const QSize size(qRound(page.width / 2540.0 * dpi), qRound(page.height / 2540.0 * dpi));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

QStringList WriteImages(const PreparedReport &report, const QString &fileName, double dpi) {
    const QFileInfo info(fileName);
    QStringList written;
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        const QString name = i == 0 ? fileName
                                    : info.path() + u'/' + info.completeBaseName() + u'_' +
                                          QString::number(i + 1) +
                                          (info.suffix().isEmpty() ? QString() : u'.' + info.suffix());
        if (!RenderPage(report.pages.at(i), dpi).save(name, nullptr, qualityFor(name)))
            throw ReportError(QStringLiteral("无法写入文件“%1”。").arg(name));
        written.append(name);
    }
    return written;
}
