#pragma once

#include "printing/report/BarcodeObject.h"
#include "printing/report/CheckBoxObject.h"
#include "printing/report/PreparedItem.h"
#include "printing/report/RichText.h"
#include "printing/report/RichTextObject.h"
#include "printing/report/TextMeasurer.h"

#include <QList>
#include <QVariant>

// What the bar code, check box and rich-text objects put on a page, in the coordinates of the
// box given (their fields already filled in). The caller names band and object on the items.

// The symbol as filled rectangles of whole modules, or, when the text cannot be printed in
// the box, the box framed with a one-line reason.
QList<PreparedItem> BarcodeItems(const BarcodeObject &barcode, const QString &text, const ReportRect &box,
                                 const TextMeasurer &measurer);

// Whether a field's value ticks a check box: a true yes/no value, a number other than zero, a
// text that is not empty, blank, a zero or "false".
bool IsTicked(const QVariant &value);
QList<PreparedItem> CheckBoxItems(const CheckBoxObject &checkBox, bool ticked, const ReportRect &box);

// The runs wrapped into the box (shrunk and cut as RichTextObject describes), one text item
// per piece of a line in one format.
QList<PreparedItem> RichTextItems(const RichTextObject &richText, const QList<RichTextRun> &runs,
                                  const ReportRect &box, const TextMeasurer &measurer);
