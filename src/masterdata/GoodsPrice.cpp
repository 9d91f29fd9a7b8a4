#include "masterdata/GoodsPrice.h"

#include <QRegularExpression>
#include <cmath>

QString NormalisePrice(const QString &typed) {
    // A decimal number literal that every statement language reads the same: optional sign,
    // digits with an optional point (or a point and digits), an optional exponent.
    static const QRegularExpression number(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    const QString text = typed.trimmed();
    if (!number.match(text).hasMatch())
        return QStringLiteral("0");
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return QStringLiteral("0");
    return text;
}
