/*
 * Keeps font metrics and measured texts per font shape, so repeated layouts reuse earlier results.
 * Every public method goes through measured(), which finds or creates the font's entry. width and
 * ink then look up or fill that entry's hash, emptying it once it reaches MaxKeptWidths.
 */
#include "printing/report/FontTextMeasurer.h"

#include "printing/report/ReportFonts.h"

#include <algorithm>

FontTextMeasurer::Measured &FontTextMeasurer::measured(const ReportFont &font) const {
    // Most calls repeat the previous font, so it is checked before the linear search.
    if (m_last && SameFontShape(font, m_lastFont))
        return *m_last;
    auto it = std::find_if(m_fonts.begin(), m_fonts.end(),
                           [&font](const auto &kept) { return SameFontShape(kept.first, font); });
    // Held through unique_ptr, so m_last stays valid when the vector grows and moves its pairs.
    if (it == m_fonts.end())
        it = m_fonts.insert(m_fonts.end(),
                            {font, std::make_unique<Measured>(QFontMetricsF(ReportQFont(font)))});
    m_lastFont = font;
    m_last = it->second.get();
    return *m_last;
}

double FontTextMeasurer::width(const QString &text, const ReportFont &font) const {
    Measured &m = measured(font);
    const auto kept = m.widths.constFind(text);
    if (kept != m.widths.cend())
        return *kept;
    // Emptying the whole hash bounds memory per font; the only cost is measuring again.
    if (m.widths.size() >= MaxKeptWidths)
        m.widths.clear();
    const double width = m.metrics.horizontalAdvance(text);
    m.widths.insert(text, width);
    return width;
}

std::optional<QRectF> FontTextMeasurer::ink(const QString &text, const ReportFont &font) const {
    Measured &m = measured(font);
    const auto kept = m.inks.constFind(text);
    if (kept != m.inks.cend())
        return *kept;
    if (m.inks.size() >= MaxKeptWidths)
        m.inks.clear();
    QRectF ink = m.metrics.tightBoundingRect(text);
    // An underline is drawn under the whole advance, outside the glyphs' outlines.
    if (font.underline)
        ink |= QRectF(0, 0, m.metrics.horizontalAdvance(text),
                      qMax(m.metrics.descent(), m.metrics.underlinePos() + m.metrics.lineWidth()));
    m.inks.insert(text, ink);
    return ink;
}

double FontTextMeasurer::ascent(const ReportFont &font) const {
    return measured(font).ascent;
}

double FontTextMeasurer::lineHeight(const ReportFont &font) const {
    return measured(font).lineHeight;
}

// Counts widths only; kept inks are not included.
qsizetype FontTextMeasurer::keptWidths() const {
    qsizetype kept = 0;
    for (const auto &[key, m] : m_fonts)
        kept += m->widths.size();
    return kept;
}
