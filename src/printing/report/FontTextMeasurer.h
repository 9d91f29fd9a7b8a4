#pragma once

#include "printing/report/TextMeasurer.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>
#include <utility>
#include <vector>

// Measures with the installed fonts, the same QFont the painter draws with. Needs a
// QGuiApplication; use from the user-interface thread. Every width and ink measured is kept per
// font, so a measurer that lays out many receipts (a batch export) measures the texts they
// share, their captions and fixed texts, once.
class FontTextMeasurer : public TextMeasurer {
public:
    double width(const QString &text, const ReportFont &font) const override;
    double ascent(const ReportFont &font) const override;
    double lineHeight(const ReportFont &font) const override;
    std::optional<QRectF> ink(const QString &text, const ReportFont &font) const override;

    // The widths kept so far, over all fonts.
    qsizetype keptWidths() const;
    static constexpr qsizetype MaxKeptWidths = 50000; // per font and kind; then it starts afresh

private:
    struct Measured {
        explicit Measured(const QFontMetricsF &m)
            : metrics(m)
            , ascent(m.ascent())
            , lineHeight(m.ascent() + m.descent()) {}
        QFontMetricsF metrics;
        double ascent;
        double lineHeight;
        QHash<QString, double> widths;
        QHash<QString, QRectF> inks;
    };
    Measured &measured(const ReportFont &font) const;

    // By font, colour aside; a report uses a handful of fonts.
    mutable std::vector<std::pair<ReportFont, std::unique_ptr<Measured>>> m_fonts;
    // The font of the last call, which the next one most often uses again.
    mutable ReportFont m_lastFont;
    mutable Measured *m_last = nullptr;
};
