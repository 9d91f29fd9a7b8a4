/*
 * Turns a bar code's text into dark and light modules and fits them into a report box.
 * EncodeBarcode first refuses what it can judge itself: an empty text, bad EAN-13 digits, or Code
 * 128 beyond printable ASCII. It then lets zint encode the rest and copies its bit rows, together
 * with the quiet zone each symbology needs, and PlaceBarcode picks the module size for a box from
 * that. BarcodeProblem chains the two and keeps only the error; BarcodeDesignProblem applies it to
 * a fixed text, or to the smallest value a data field could give.
 */
#include "printing/report/BarcodeSymbol.h"

#include "printing/report/MemoText.h"

#include <zint.h>

#include <memory>

namespace {

struct ZintDeleter {
    // Frees the zint symbol on every return once it has been created.
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

// Space to tilde only, so a tab or a newline also counts as not ASCII.
bool isAscii(const QString &text) {
    for (const QChar ch : text)
        if (ch.unicode() > 0x7e || ch.unicode() < 0x20)
            return false;
    return true;
}

bool allDigits(const QString &text) {
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// The EAN-13 check digit of the first 12 digits.
int eanCheckDigit(const QString &digits) {
    // Weights run 1, 3, 1, 3 from the first digit. For 123456789012 the sum is 92, giving (10 - 2)
    // % 10 = 8; the outer % 10 maps a sum ending in 0 to 0, not 10.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

QString eanProblem(const QString &text) {
    if (!allDigits(text) || (text.size() != 12 && text.size() != 13))
        return QStringLiteral("EAN-13只能是12或13位数字");
    // So 1234567890128 passes and 1234567890127 is refused.
    if (text.size() == 13 && text.at(12).unicode() - u'0' != eanCheckDigit(text))
        return QStringLiteral("EAN-13的校验位不对");
    return {};
}

} // namespace

QString BarcodeKindLabel(BarcodeKind kind) {
    switch (kind) {
    case BarcodeKind::QrCode:
        return QStringLiteral("QR码");
    case BarcodeKind::Code128:
        return QStringLiteral("Code 128");
    case BarcodeKind::Ean13:
        return QStringLiteral("EAN-13");
    case BarcodeKind::DataMatrix:
        return QStringLiteral("Data Matrix");
    }
    return {};
}

BarcodeSymbol EncodeBarcode(BarcodeKind kind, QrErrorLevel level, const QString &text) {
    BarcodeSymbol result;
    result.linear = kind == BarcodeKind::Code128 || kind == BarcodeKind::Ean13;
    if (text.isEmpty()) {
        result.error = QStringLiteral("条码内容为空");
        return result;
    }
    if (kind == BarcodeKind::Ean13) {
        result.error = eanProblem(text);
        if (!result.error.isEmpty())
            return result;
    }
    if (kind == BarcodeKind::Code128 && !isAscii(text)) {
        result.error = QStringLiteral("Code 128只能编码英文字母、数字和符号");
        return result;
    }
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.error = QStringLiteral("内存不足");
        return result;
    }
    switch (kind) {
    case BarcodeKind::QrCode:
        symbol->symbology = BARCODE_QRCODE;
        symbol->option_1 = int(level) + 1; // 1 = L ... 4 = H
        // Quiet zones, in modules, that PlaceBarcode adds around the symbol when sizing it.
        result.quietLeft = result.quietRight = result.quietTopBottom = 4;
        break;
    case BarcodeKind::Code128:
        symbol->symbology = BARCODE_CODE128;
        result.quietLeft = result.quietRight = 10;
        break;
    case BarcodeKind::Ean13:
        symbol->symbology = BARCODE_EANX;
        result.quietLeft = 11;
        result.quietRight = 7;
        break;
    case BarcodeKind::DataMatrix:
        symbol->symbology = BARCODE_DATAMATRIX;
        symbol->option_3 = DM_SQUARE;
        result.quietLeft = result.quietRight = result.quietTopBottom = 1;
        break;
    }
    symbol->input_mode = UNICODE_MODE;
    if (!result.linear && !isAscii(text))
        symbol->eci = 26; // UTF-8
    // EAN-13 is given without its check digit: zint adds it.
    const QByteArray data = (kind == BarcodeKind::Ean13 ? text.left(12) : text).toUtf8();
    const int status = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    // Statuses below ZINT_ERROR are warnings, and the symbol is kept.
    if (status >= ZINT_ERROR) {
        result.error = status == ZINT_ERROR_TOO_LONG
                           ? QStringLiteral("内容太长，%1放不下").arg(BarcodeKindLabel(kind))
                           : QStringLiteral("内容无法编码为%1").arg(BarcodeKindLabel(kind));
        return result;
    }
    // Linear symbols: the first row holds the bars (EAN's guard bars are only drawn longer).
    result.rows = result.linear ? 1 : symbol->rows;
    result.columns = symbol->width;
    // zint packs each row by bits: column c is bit c & 7 of byte c >> 3 of that row.
    for (int r = 0; r < result.rows; ++r) {
        QBitArray row(result.columns);
        for (int c = 0; c < result.columns; ++c)
            row.setBit(c, (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1);
        result.modules.append(row);
    }
    return result;
}

BarcodePlacement PlaceBarcode(const BarcodeSymbol &symbol, const ReportRect &box) {
    BarcodePlacement placement;
    if (!symbol.error.isEmpty()) {
        placement.error = symbol.error;
        return placement;
    }
    // Example: a 21-module QR code with 4 quiet modules a side is 29 across and 29 down. A 2000 by
    // 2000 box gives 2000 / 29 = 68, which is trimmed to 60 below.
    const int across = symbol.columns + symbol.quietLeft + symbol.quietRight;
    const int down = symbol.rows + 2 * symbol.quietTopBottom;
    int module = box.width / across;
    // Bars fill the box height, so only the width limits a linear symbol's module.
    if (!symbol.linear)
        module = qMin(module, box.height / down);
    module -= module % BarcodeDot;
    // The message gives the width needed at the smallest module, in millimetres: 29 × 20 = 580
    // hundredths, shown as 5.8.
    if (module < MinBarcodeModule) {
        placement.error = QStringLiteral("内容太长，框放不下（宽至少%1毫米）")
                              .arg(double(across * MinBarcodeModule) / 100, 0, 'f', 1);
        return placement;
    }
    if (symbol.linear && box.height < MinLinearBarHeight) {
        placement.error =
            QStringLiteral("框太矮（至少%1毫米）").arg(double(MinLinearBarHeight) / 100, 0, 'f', 0);
        return placement;
    }
    placement.module = module;
    const int width = symbol.columns * module;
    const int height = symbol.linear ? box.height : symbol.rows * module;
    // The symbol with its quiet zone is centred; the zone may be wider on one side (EAN-13).
    const auto centred = [](int room, int size) { return (room - size) / 2 / BarcodeDot * BarcodeDot; };
    // In the example, (2000 - 1740) / 2 = 130 is already a whole dot, so the symbol starts 130 + 4
    // × 60 = 370 from the box's left.
    const int left = box.left + centred(box.width, across * module) + symbol.quietLeft * module;
    const int top = symbol.linear
                        ? box.top
                        : box.top + centred(box.height, down * module) + symbol.quietTopBottom * module;
    placement.symbol = {left, top, width, height};
    return placement;
}

QString BarcodeProblem(const BarcodeObject &barcode, const QString &text) {
    return PlaceBarcode(EncodeBarcode(barcode.kind, barcode.errorLevel, text), barcode.rect).error;
}

QString BarcodeDesignProblem(const BarcodeObject &barcode) {
    if (!HasDataFields(barcode.text))
        return BarcodeProblem(barcode, barcode.text);
    // If even the shortest value does not fit, no value will. Every EAN-13 has one size, so twelve
    // zeros stand for all of them.
    const QString shortest =
        barcode.kind == BarcodeKind::Ean13 ? QStringLiteral("000000000000") : QStringLiteral("0");
    const QString problem = BarcodeProblem(barcode, shortest);
    // The sample's own reason is replaced by one that holds for every value.
    return problem.isEmpty() ? problem : QStringLiteral("框太小，任何内容都放不下");
}
