#pragma once

#include "printing/report/ReportFont.h"

#include <QFont>

#include <vector>

// The QFont that draws a report font where one unit is a hundredth of a millimetre: the size
// is a pixel size in those units, so measuring and drawing agree on every device.
QFont ReportQFont(const ReportFont &font);

// Whether two report fonts draw the same glyphs: all but the colour agree.
inline bool SameFontShape(const ReportFont &a, const ReportFont &b) {
    return a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.family == b.family;
}

// The QFonts of the report fonts drawn so far, each made once. A QFont finds its glyphs the
// first time it draws, so a painter that keeps its fonts from page to page (a PDF of many
// receipts) finds them once. Colours do not count: they are the pen's.
class ReportFontTable {
public:
    const QFont &font(const ReportFont &font);

private:
    struct Entry {
        ReportFont shape;
        QFont font;
    };
    std::vector<Entry> m_fonts; // few: a report uses a handful of fonts
    qsizetype m_last = -1;
};
