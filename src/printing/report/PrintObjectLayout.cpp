/*
 * Turns bar codes, check boxes and rich text into positioned page items, in hundredths of a
 * millimetre. A bar code is encoded and placed through BarcodeSymbol and then drawn as black
 * rectangles; when it cannot print, it becomes a frame with the reason inside. A check box becomes
 * a frame and line strokes. Rich text is wrapped by RichTextLayout over the runs' fonts and, when
 * allowed, shrunk step by step until it fits. Every measurement goes through the caller's
 * TextMeasurer.
 */
#include "printing/report/PrintObjectLayout.h"

#include "printing/report/BarcodeSymbol.h"
#include "printing/report/MemoObject.h"

#include <QHash>
#include <QTextBoundaryFinder>

namespace {

constexpr double FitTolerance = 0.5; // as for memos: measurements agree to a fraction of a unit

PreparedItem shape(PreparedItem::Kind kind, const ReportRect &rect, const ReportPen &pen,
                   const QColor &fill = QColor()) {
    PreparedItem item;
    item.kind = kind;
    item.rect = rect;
    item.pen = pen;
    item.fill = fill;
    return item;
}

PreparedItem textItem(const QString &text, const ReportFont &font, double x, double top, double ascent,
                      double width, double height, const ReportRect &clip) {
    PreparedItem item;
    item.kind = PreparedItem::Kind::Text;
    // Measurements stay fractional up to here, where each is rounded to whole hundredths of a
    // millimetre.
    item.rect = {qRound(x), qRound(top), qRound(width), qRound(height)};
    item.baseline = qRound(top + ascent);
    item.text = text;
    item.font = font;
    item.clip = clip;
    return item;
}

// The dark modules as rectangles: runs along each row, a run repeated in the rows below
// joined into one taller rectangle.
QList<PreparedItem> moduleItems(const BarcodeSymbol &symbol, const BarcodePlacement &at) {
    QList<PreparedItem> items;
    // Maps a run's first and end (exclusive) column to the item made for it in the previous row.
    QHash<QPair<int, int>, qsizetype> open; // run (first, end column) -> item of the row above
    const ReportPen none{0, QColor(), LineStyle::Solid};
    // A linear symbol has one row, spanning the whole bar height.
    const int rowHeight = symbol.linear ? at.symbol.height : at.module;
    for (int r = 0; r < symbol.rows; ++r) {
        QHash<QPair<int, int>, qsizetype> next;
        for (int c = 0; c < symbol.columns;) {
            if (!symbol.isDark(r, c)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < symbol.columns && symbol.isDark(r, end))
                ++end;
            const QPair<int, int> run(c, end);
            // Only a run with exactly the same columns in the row directly above grows that
            // rectangle. Columns 3 to 5 dark in rows 0 and 1 become one rectangle two modules
            // tall.
            if (const auto above = open.constFind(run); above != open.constEnd()) {
                items[*above].rect.height += rowHeight;
                next.insert(run, *above);
            } else {
                next.insert(run, items.size());
                items.append(shape(PreparedItem::Kind::Rectangle,
                                   {at.symbol.left + c * at.module, at.symbol.top + r * rowHeight,
                                    (end - c) * at.module, rowHeight},
                                   none, Qt::black));
            }
            c = end;
        }
        // open is replaced each row, so a run that reappears after a row without it starts a new
        // rectangle.
        open = next;
    }
    return items;
}

} // namespace

QList<PreparedItem> BarcodeItems(const BarcodeObject &barcode, const QString &text, const ReportRect &box,
                                 const TextMeasurer &measurer) {
    const BarcodeSymbol symbol = EncodeBarcode(barcode.kind, barcode.errorLevel, text);
    const BarcodePlacement at = PlaceBarcode(symbol, box);
    QList<PreparedItem> items;
    // A failed bar code is always framed, so its reason sits in a visible box; with no frame set,
    // a 0.2 mm pen is used.
    if (barcode.frame.width > 0 || !at.error.isEmpty()) {
        ReportPen frame = barcode.frame;
        if (frame.width <= 0)
            frame.width = 20;
        items.append(shape(PreparedItem::Kind::Rectangle, box, frame));
    }
    if (at.error.isEmpty())
        return items + moduleItems(symbol, at);
    // The reason on one line, made smaller until it fits (not below 4 pt); the box cuts the rest.
    const QString reason = BarcodeKindLabel(barcode.kind) + QStringLiteral("：") + at.error;
    ReportFont font;
    font.pointSize = 7;
    // The 60 leaves 0.3 mm on each side. Steps of 0.5 pt from 7 pt allow at most six shrinks.
    while (font.pointSize > 4 && measurer.width(reason, font) > box.width - 60)
        font.pointSize -= 0.5;
    const double height = measurer.lineHeight(font);
    const double width = measurer.width(reason, font);
    // The text starts at least 0.3 mm from the left edge and is centred when narrower than the
    // box. It is centred vertically, and the box as its clip cuts any overflow.
    items.append(textItem(reason, font, box.left + qMax(30.0, (box.width - width) / 2),
                          box.top + (box.height - height) / 2, measurer.ascent(font), width, height, box));
    return items;
}

bool IsTicked(const QVariant &value) {
    // Null or invalid values are never ticked.
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Numeric types tick when not zero, so 0.0 stays unticked and 0.5 ticks.
        return value.toDouble() != 0;
    default:
        break;
    }
    // Other types are read as text: " 0 " and "0.00" parse as zero and stay unticked, and "FALSE"
    // in any case is unticked. Any other non-blank text, such as "no", ticks.
    const QString text = value.toString().trimmed();
    bool number = false;
    const double n = text.toDouble(&number);
    if (number)
        return n != 0;
    return !text.isEmpty() && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QList<PreparedItem> CheckBoxItems(const CheckBoxObject &checkBox, bool ticked, const ReportRect &box) {
    // The frame is drawn whether or not the box is ticked.
    QList<PreparedItem> items{shape(PreparedItem::Kind::Rectangle, box, checkBox.pen)};
    if (!ticked)
        return items;
    ReportPen mark = checkBox.pen;
    // The stroke is at least a tenth of the shorter side: a 500 by 500 box with a 20 pen draws
    // strokes 50 wide. Its style is forced to solid.
    mark.width = qMax(mark.width, qMin(box.width, box.height) / 10);
    mark.style = LineStyle::Solid;
    const auto at = [&box](double x, double y) {
        return QPoint(box.left + qRound(box.width * x), box.top + qRound(box.height * y));
    };
    const auto line = [&](QPoint from, QPoint to) {
        // A line's rect holds the stroke as a signed width and height, so the cross's second
        // stroke, from (0.2, 0.8) to (0.8, 0.2), has a negative height.
        items.append(shape(PreparedItem::Kind::Line,
                           {from.x(), from.y(), to.x() - from.x(), to.y() - from.y()}, mark));
    };
    if (checkBox.mark == CheckMark::Cross) {
        line(at(0.2, 0.2), at(0.8, 0.8));
        line(at(0.2, 0.8), at(0.8, 0.2));
    } else {
        // A short stroke down to the point at 42 %, 78 %, then a long one up to the right.
        line(at(0.2, 0.55), at(0.42, 0.78));
        line(at(0.42, 0.78), at(0.82, 0.22));
    }
    return items;
}

namespace {

// A run's font: the object's, with the run's format.
ReportFont runFont(const ReportFont &base, const RichTextRun &run) {
    // Bold, italic and underline only add: a run cannot clear what the base sets. Colour and size
    // replace the base only when the run sets them.
    ReportFont font = base;
    font.bold = base.bold || run.bold;
    font.italic = base.italic || run.italic;
    font.underline = base.underline || run.underline;
    if (run.color.isValid())
        font.color = run.color;
    if (run.pointSize > 0)
        font.pointSize = run.pointSize;
    return font;
}

// A stretch of text in one run; run indexes both the runs and the fonts.
struct Piece {
    QString text;
    int run;
};
using Line = QList<Piece>;

class RichTextLayout {
public:
    // Holds references, so the runs, fonts and measurer must outlive the layout. RichTextItems
    // builds a new one after changing the fonts.
    RichTextLayout(const QList<RichTextRun> &runs, const QList<ReportFont> &fonts,
                   const TextMeasurer &measurer)
        : m_runs(runs)
        , m_fonts(fonts)
        , m_measurer(measurer) {}

    // Greedy wrapping at the places Unicode allows (by characters where a word alone is too
    // wide); every line holds at least one character.
    QList<Line> wrap(double room) const {
        QList<Line> lines{Line()};
        double x = 0;
        // all joins every run's text, and runOf gives each character its run's index, so a segment
        // cut from all can be split back into per-run pieces.
        QString all;
        QList<int> runOf;
        for (int r = 0; r < m_runs.size(); ++r) {
            all += m_runs.at(r).text;
            runOf.append(QList<int>(m_runs.at(r).text.size(), r));
        }
        QList<qsizetype> breaks;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, all);
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
            breaks.append(b);
        qsizetype start = 0;
        for (qsizetype b : std::as_const(breaks)) {
            QString word = all.mid(start, b - start);
            // A newline ends its segment; it is dropped from the text and forces a new line after
            // the segment.
            const bool hardBreak = word.endsWith(u'\n');
            if (hardBreak)
                word.chop(1);
            Line pieces = split(word, runOf, start);
            double width = measure(pieces, true);
            // The width is taken with trailing blanks trimmed, so a word followed by spaces can
            // still end a line. A segment that does not fit moves to a fresh line unless the
            // current one is still empty.
            if (!lines.last().isEmpty() && x + width > room + FitTolerance) {
                lines.append(Line());
                x = 0;
            }
            // Only a segment wider than a whole line is split into characters, each moving on when
            // it would pass room. A line's first character always stays, so no line is left empty.
            if (width > room + FitTolerance && !pieces.isEmpty()) {
                for (qsizetype c = 0; c < word.size(); ++c) { // by characters
                    const Line one = split(word.mid(c, 1), runOf, start + c);
                    const double w = measure(one, false);
                    if (!lines.last().isEmpty() && x + w > room + FitTolerance) {
                        lines.append(Line());
                        x = 0;
                    }
                    add(lines.last(), one);
                    x += w;
                }
            } else {
                add(lines.last(), pieces);
                // x advances by the untrimmed width, so the next segment is placed after the
                // blanks.
                x += measure(pieces, false);
            }
            if (hardBreak) {
                lines.append(Line());
                x = 0;
            }
            start = b;
        }
        // A final empty line stays when the text ends with a newline, so that blank line takes
        // height.
        if (lines.size() > 1 && lines.last().isEmpty() && !all.endsWith(u'\n'))
            lines.removeLast();
        return lines;
    }

    double width(const Line &line) const { return measure(line, true); }
    double lineHeight(const Line &line, const ReportFont &base) const {
        // An empty line takes the base font's height; otherwise the tallest font on the line
        // decides.
        double h = line.isEmpty() ? m_measurer.lineHeight(base) : 0;
        for (const Piece &p : line)
            h = qMax(h, m_measurer.lineHeight(m_fonts.at(p.run)));
        return h;
    }
    double ascent(const Line &line, const ReportFont &base) const {
        double a = line.isEmpty() ? m_measurer.ascent(base) : 0;
        for (const Piece &p : line)
            a = qMax(a, m_measurer.ascent(m_fonts.at(p.run)));
        return a;
    }
    double pieceWidth(const Piece &piece) const {
        return m_measurer.width(piece.text, m_fonts.at(piece.run));
    }

private:
    static Line split(const QString &text, const QList<int> &runOf, qsizetype from) {
        Line pieces;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int run = runOf.at(from + i);
            if (pieces.isEmpty() || pieces.last().run != run)
                pieces.append({QString(), run});
            pieces.last().text += text.at(i);
        }
        return pieces;
    }
    static void add(Line &line, const Line &pieces) {
        for (const Piece &p : pieces) {
            if (!line.isEmpty() && line.last().run == p.run)
                line.last().text += p.text;
            else
                line.append(p);
        }
    }
    // Trailing blanks take no room at a line's end.
    double measure(const Line &line, bool trimEnd) const {
        // Only the last piece's trailing blanks are trimmed, and only when trimEnd is set.
        double w = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            QString text = line.at(i).text;
            if (trimEnd && i == line.size() - 1)
                while (!text.isEmpty() && text.back().isSpace())
                    text.chop(1);
            w += m_measurer.width(text, m_fonts.at(line.at(i).run));
        }
        return w;
    }

    const QList<RichTextRun> &m_runs;
    const QList<ReportFont> &m_fonts;
    const TextMeasurer &m_measurer;
};

} // namespace

QList<PreparedItem> RichTextItems(const RichTextObject &richText, const QList<RichTextRun> &runs,
                                  const ReportRect &box, const TextMeasurer &measurer) {
    const double room = box.width - 2 * richText.gapX;
    const double roomDown = box.height - 2 * richText.gapY;
    ReportFont base = richText.font;
    QList<ReportFont> fonts;
    for (const RichTextRun &run : runs)
        fonts.append(runFont(base, run));
    QList<Line> lines;
    double height = 0;
    // Wrapping is redone after every shrink, because smaller fonts move the line breaks.
    for (;;) {
        const RichTextLayout layout(runs, fonts, measurer);
        lines = layout.wrap(room);
        height = 0;
        bool wide = false;
        for (const Line &line : std::as_const(lines)) {
            height += layout.lineHeight(line, base);
            // A line can still be too wide only when a single character exceeds room.
            wide = wide || layout.width(line) > room + FitTolerance;
        }
        const bool fits = !wide && height <= roomDown + FitTolerance;
        // Without shrinkToFit the first layout is kept even if it overflows; the lines below the
        // box are then cut.
        if (fits || !richText.shrinkToFit)
            break;
        bool smaller = false;
        // Every font above the minimum shrinks by one MemoShrinkStep, clamped at minFontSize, and
        // base shrinks with them so that empty lines follow. The loop ends when no font could
        // shrink, keeping the smallest layout even if it still overflows.
        for (ReportFont &font : fonts)
            if (font.pointSize > richText.minFontSize) {
                font.pointSize = qMax(richText.minFontSize, font.pointSize - MemoShrinkStep);
                smaller = true;
            }
        base.pointSize = qMax(richText.minFontSize, base.pointSize - MemoShrinkStep);
        if (!smaller)
            break;
    }
    const RichTextLayout layout(runs, fonts, measurer);
    QList<PreparedItem> items;
    // Lines stack from the top gap, each by its own height, with the baseline at the line's
    // tallest ascent below its top.
    double y = box.top + richText.gapY;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        const double lineHeight = layout.lineHeight(line, base);
        // Lines below the box are cut (the first always stays; the box clips what stands out).
        if (i > 0 && y + lineHeight > box.bottom() - richText.gapY + FitTolerance)
            break;
        const double ascent = layout.ascent(line, base);
        double x = box.left + richText.gapX;
        for (const Piece &piece : line) {
            const double w = layout.pieceWidth(piece);
            // Blank pieces make no item but still advance x, so the words after them keep their
            // place.
            if (!piece.text.trimmed().isEmpty())
                items.append(textItem(piece.text, fonts.at(piece.run), x, y, ascent, w, lineHeight, box));
            x += w;
        }
        y += lineHeight;
    }
    return items;
}
