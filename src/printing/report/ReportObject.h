#pragma once

#include "printing/report/BarcodeObject.h"
#include "printing/report/CheckBoxObject.h"
#include "printing/report/LineObject.h"
#include "printing/report/MemoObject.h"
#include "printing/report/PictureObject.h"
#include "printing/report/RectangleObject.h"
#include "printing/report/RichTextObject.h"

#include <variant>

// One object of a band: a memo, a line, a rectangle, a picture, a bar code, a check box or a
// rich text.
using ReportObject = std::variant<MemoObject, LineObject, RectangleObject, PictureObject, BarcodeObject,
                                  CheckBoxObject, RichTextObject>;

inline const QString &ObjectName(const ReportObject &object) {
    return std::visit([](const auto &o) -> const QString & { return o.name; }, object);
}

// The text an object prints from (with its data fields): a memo's, a bar code's, a check
// box's expression, a rich text's markup; empty for the others.
inline QString ObjectText(const ReportObject &object) {
    return std::visit(
        [](const auto &o) -> QString {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, CheckBoxObject>)
                return o.expression;
            else if constexpr (requires { o.text; })
                return o.text;
            else
                return QString();
        },
        object);
}

inline const ReportRect &ObjectRect(const ReportObject &object) {
    return std::visit([](const auto &o) -> const ReportRect & { return o.rect; }, object);
}
