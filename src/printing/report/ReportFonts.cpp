#include "printing/report/ReportFonts.h"

#include "printing/report/ReportUnits.h"

#include <QtMath>

QFont ReportQFont(const ReportFont &font) {
    QFont f(font.family);
    f.setPixelSize(qMax(1, qRound(PointsToUnits(font.pointSize))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Latin text unshaped: the glyphs stay those of the font's character map, so that the text
    // of a PDF can be searched and copied (shaped digits after letters could not be).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

const QFont &ReportFontTable::font(const ReportFont &font) {
    if (m_last >= 0 && SameFontShape(m_fonts[m_last].shape, font))
        return m_fonts[m_last].font;
    for (qsizetype i = 0; i < qsizetype(m_fonts.size()); ++i)
        if (SameFontShape(m_fonts[i].shape, font)) {
            m_last = i;
            return m_fonts[i].font;
        }
    m_fonts.push_back({font, ReportQFont(font)});
    m_last = qsizetype(m_fonts.size()) - 1;
    return m_fonts.back().font;
}
