#pragma once

#include "printing/report/ReportEnums.h"
#include "printing/report/ReportFont.h"
#include "printing/report/ReportRect.h"

#include <QString>

// A text box whose text carries bold, italic, underline, colour and size runs, kept as the
// markup RichText.h describes. The font is what unmarked text is drawn in; data fields
// ([DataSet."Field"]) in the text are filled in as plain text. The text wraps inside the box;
// what does not fit is, with shrinkToFit, drawn smaller (every run MemoShrinkStep points at a
// time, none below minFontSize), and what still does not fit is cut off at the box.
struct RichTextObject {
    QString name;
    ReportRect rect;
    QString text;
    ReportFont font;
    bool shrinkToFit = false;
    double minFontSize = 5; // points
    int gapX = 50;          // inner margins, hundredths of a millimetre
    int gapY = 0;
    BandGrowth bandGrowth = BandGrowth::None;
    bool visible = true;

    bool operator==(const RichTextObject &) const = default;
};
