#pragma once

#include "printing/report/ReportEnums.h"
#include "printing/report/ReportPen.h"
#include "printing/report/ReportRect.h"

#include <QString>

enum class BarcodeKind { QrCode, Code128, Ean13, DataMatrix }; // "qr", "code128", "ean13", "datamatrix"
enum class QrErrorLevel { L, M, Q, H };                        // "L", "M", "Q", "H"

// A bar code of a fixed text or of data fields ([frxDBDataset1."单据编号"]). Its modules are
// a whole number of tenths of a millimetre wide (never resampled), as large as the box allows
// with the quiet zone the symbology needs, the symbol centred in the box. A text the
// symbology cannot encode, or too long for the box, prints as the framed box with the reason.
struct BarcodeObject {
    QString name;
    ReportRect rect;
    BarcodeKind kind = BarcodeKind::QrCode;
    QString text;
    QrErrorLevel errorLevel = QrErrorLevel::M;       // QR Code only
    ReportPen frame{0, Qt::black, LineStyle::Solid}; // width 0: no frame
    BandGrowth bandGrowth = BandGrowth::None;
    bool visible = true;

    bool operator==(const BarcodeObject &) const = default;
};
