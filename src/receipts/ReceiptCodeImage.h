#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Reads the QR codes of a picture or a PDF of a printed receipt.

// The texts of the QR codes found in a picture, top to bottom; none when it holds none.
QStringList DecodeQrCodes(const QImage &image);

struct DecodedFile {
    QStringList texts; // every code found, in page order
    QString error;     // why the file could not be read; empty when it was
};

// A picture (any format Qt reads) or a PDF: every page is rendered at print resolution and
// searched, up to PdfPageLimit pages. Damaged or foreign files give an error, never a crash.
inline constexpr int PdfPageLimit = 50;
DecodedFile DecodeReceiptFile(const QString &fileName);
