/*
 * Finds the texts of QR codes in pictures and PDFs of receipts using ZXing. DecodeReceiptFile
 * looks at the file's first bytes to tell a PDF from a picture; each PDF page is rendered to an
 * image, and a picture is read once, and every image goes through DecodeQrCodes. DecodeQrCodes
 * shrinks, flattens and grays the image before handing its bytes to ZXing. Failures come back as
 * text in DecodedFile.error rather than as exceptions.
 */
#include "receipts/ReceiptCodeImage.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

// Defined before the ZXing header is included because the header reads it; QString::fromStdString
// below then takes the result as UTF-8.
#define ZX_USE_UTF8 1 // text() as UTF-8
#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace {

// Pictures larger than this are scaled down before the search: a phone photo of a receipt
// needs no more, and the decoder's time grows with the pixels.
constexpr int MaxSide = 4000;
// PDF pages are measured in points, 72 per inch: an A4 page of 595 by 842 points renders at about
// 1653 by 2339 pixels.
constexpr int PdfDotsPerInch = 200;

} // namespace

QStringList DecodeQrCodes(const QImage &image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    // Scaling keeps the aspect ratio: a 6000 by 3000 photo becomes 4000 by 2000.
    QImage gray = image;
    if (std::max(gray.width(), gray.height()) > MaxSide)
        gray = gray.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Transparent areas (a PDF page, a screenshot) read as white paper.
    if (gray.hasAlphaChannel()) {
        QImage flat(gray.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, gray);
        gray = flat;
    }
    // ZXing's Lum format wants one byte per pixel, which Grayscale8 gives; bytesPerLine is passed
    // as the row stride because Qt may pad rows.
    gray = gray.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // Both hints spend more decoding time so that codes in rotated or poorly lit photos are still
    // found.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    QStringList texts;
    // Results that were located but failed to decode are skipped.
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid())
            texts << QString::fromStdString(result.text());
    return texts;
}

DecodedFile DecodeReceiptFile(const QString &fileName) {
    DecodedFile decoded;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        decoded.error =
            QStringLiteral("无法打开文件“%1”：%2").arg(QFileInfo(fileName).fileName(), file.errorString());
        return decoded;
    }
    // peek reads without consuming; the file is closed again because QPdfDocument and QImageReader
    // below open it by name themselves.
    const bool pdf = file.peek(5) == "%PDF-";
    file.close();
    if (pdf) {
        QPdfDocument document;
        if (document.load(fileName) != QPdfDocument::Error::None || document.pageCount() <= 0) {
            decoded.error = QStringLiteral("无法读取PDF文件“%1”。").arg(QFileInfo(fileName).fileName());
            return decoded;
        }
        const int pages = std::min(document.pageCount(), PdfPageLimit);
        for (int page = 0; page < pages; ++page) {
            const QSizeF points = document.pagePointSize(page);
            QSize pixels = (points * PdfDotsPerInch / 72.0).toSize();
            if (pixels.isEmpty())
                continue;
            // Each side is capped at MaxSide on its own.
            pixels = pixels.boundedTo(QSize(MaxSide, MaxSide));
            decoded.texts << DecodeQrCodes(document.render(page, pixels));
        }
        return decoded;
    }
    QImageReader reader(fileName);
    // Auto-transform applies the orientation stored in a photo's metadata, so a phone picture
    // taken sideways is decoded upright.
    reader.setAutoTransform(true);
    // A picture that claims a huge size is refused before its pixels are allocated.
    const QSize size = reader.size();
    // Dimensions come from the header alone; the product is taken in 64 bits so it cannot overflow
    // int. Example: 12000 by 9000 is 108 million pixels and is refused.
    if (size.isValid() && qint64(size.width()) * size.height() > 100'000'000) {
        decoded.error = QStringLiteral("图片“%1”太大。").arg(QFileInfo(fileName).fileName());
        return decoded;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        decoded.error =
            QStringLiteral("无法读取图片“%1”：%2").arg(QFileInfo(fileName).fileName(), reader.errorString());
        return decoded;
    }
    decoded.texts = DecodeQrCodes(image);
    return decoded;
}
