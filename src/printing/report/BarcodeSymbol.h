#pragma once

#include "printing/report/BarcodeObject.h"

#include <QBitArray>
#include <QList>
#include <QString>

// A bar code as dark and light modules, encoded by the zint library. Linear codes (Code 128,
// EAN-13) have one row: their bars run the whole height of the box.
struct BarcodeSymbol {
    QString error; // why the text cannot be encoded; empty when it can
    bool linear = false;
    int rows = 0;
    int columns = 0;
    QList<QBitArray> modules; // rows x columns, true: dark
    // The light margin the symbology needs around the symbol, in modules.
    int quietLeft = 0;
    int quietRight = 0;
    int quietTopBottom = 0;

    bool isDark(int row, int column) const { return modules.at(row).testBit(column); }
};

// Encodes a text; a text with other than ASCII characters goes into QR Code and Data Matrix as
// UTF-8 (with its ECI mark). EAN-13 takes 12 digits (the check digit is added) or 13 digits
// with a correct check digit.
BarcodeSymbol EncodeBarcode(BarcodeKind kind, QrErrorLevel level, const QString &text);

// The smallest module printed: 0.2 mm (2 printer dots of 0.1 mm). A symbol whose modules
// would be smaller in its box does not fit.
inline constexpr int MinBarcodeModule = 20;    // hundredths of a millimetre
inline constexpr int BarcodeDot = 10;          // a module is a whole number of these
inline constexpr int MinLinearBarHeight = 300; // bars shorter than 3 mm do not scan

// Where the symbol goes in a box: the module size (a whole number of BarcodeDot, as large as
// the box holds with the quiet zone) and the symbol's own rectangle (without quiet zone),
// centred in the box. error names why it does not fit.
struct BarcodePlacement {
    QString error;
    int module = 0;
    ReportRect symbol;
};
BarcodePlacement PlaceBarcode(const BarcodeSymbol &symbol, const ReportRect &box);

// Why a bar code of this text cannot be printed in the object's box; empty when it can.
QString BarcodeProblem(const BarcodeObject &barcode, const QString &text);

// What the designer checks: a fixed text as it will print; a text of data fields by the
// smallest symbol a value can make (every EAN-13 is of one size), so that a box too small for
// any value is refused. Empty when it can print.
QString BarcodeDesignProblem(const BarcodeObject &barcode);

// "QR码", "Code 128", "EAN-13", "Data Matrix".
QString BarcodeKindLabel(BarcodeKind kind);
