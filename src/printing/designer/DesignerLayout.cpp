/*
 * Widget-free geometry and text helpers for the report designer. They align and evenly spread
 * selected boxes, fit a newly drawn object into its band, convert between typed zoom percentages
 * and zoom factors, and build the window caption. Every function works on values and returns a new
 * result, leaving its arguments untouched, so the caller decides when to apply it. Box coordinates
 * are integers in the units where ClickTolerance (100) is 1 mm. Mouse points arrive as doubles and
 * are rounded with std::lround.
 */
#include "printing/designer/DesignerLayout.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>

QList<ReportRect> AlignedRects(const QList<ReportRect> &rects, AlignEdge edge) {
    if (rects.isEmpty())
        return rects;
    // The anchor is taken from the input, not from out. It passes through the loop too, and every
    // case leaves it as it was: for Right, for example, left becomes right() minus its own width.
    const ReportRect anchor = rects.first();
    QList<ReportRect> out = rects;
    for (ReportRect &r : out) {
        switch (edge) {
        case AlignEdge::Left:
            r.left = anchor.left;
            break;
        case AlignEdge::Right:
            // The box's right edge meets the anchor's. If anchor.right() is 600 and the box is 200
            // wide, left becomes 400.
            r.left = anchor.right() - r.width;
            break;
        case AlignEdge::Top:
            r.top = anchor.top;
            break;
        case AlignEdge::Bottom:
            r.top = anchor.bottom() - r.height;
            break;
        case AlignEdge::CenterH:
            // Integer division truncates. With an anchor 500 wide and a box 201 wide, the offset
            // is 299 / 2 = 149.
            r.left = anchor.left + (anchor.width - r.width) / 2;
            break;
        case AlignEdge::CenterV:
            r.top = anchor.top + (anchor.height - r.height) / 2;
            break;
        // SameWidth and SameHeight change only the size; left and top stay where they were.
        case AlignEdge::SameWidth:
            r.width = anchor.width;
            break;
        case AlignEdge::SameHeight:
            r.height = anchor.height;
            break;
        }
    }
    return out;
}

QList<ReportRect> SpreadRects(const QList<ReportRect> &rects, SpreadDirection direction) {
    // With one or two boxes there is nothing between the ends to move.
    if (rects.size() < 3)
        return rects;
    const bool across = direction == SpreadDirection::Horizontal;
    const auto start = [across](const ReportRect &r) { return across ? r.left : r.top; };
    const auto extent = [across](const ReportRect &r) { return across ? r.width : r.height; };
    // Indices are sorted instead of the boxes, so out keeps the caller's order. The stable sort
    // keeps boxes with equal starts in input order.
    QList<int> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return start(rects.at(a)) < start(rects.at(b)); });
    const ReportRect &first = rects.at(order.first());
    const ReportRect &last = rects.at(order.last());
    // Extents are summed in qint64 so that many large boxes cannot overflow int.
    qint64 sizes = 0;
    for (const ReportRect &r : rects)
        sizes += extent(r);
    const qint64 span = qint64(start(last)) + extent(last) - start(first);
    // The free space divided among the size() - 1 gaps. It is negative when the boxes overlap more
    // than they leave free. Example: three boxes 100 wide at 0, 50 and 900 give span 1000, sizes
    // 300 and gap 350.
    const double gap = double(span - sizes) / double(rects.size() - 1);
    QList<ReportRect> out = rects;
    qint64 used = extent(first);
    // Only the inner boxes move; the first and last in sorted order stay.
    for (int i = 1; i + 1 < order.size(); ++i) {
        ReportRect &r = out[order.at(i)];
        // Each box is placed from the exact running total (extents before it plus i gaps) and
        // rounded once, so rounding never accumulates. In the example the middle box lands at 0 +
        // lround(100 + 350) = 450, and 450 + 100 + 350 reaches the last box at 900.
        const int at = start(first) + int(std::lround(double(used) + gap * i));
        (across ? r.left : r.top) = at;
        used += extent(r);
    }
    return out;
}

std::optional<ReportRect> PlacedRect(double pressX, double pressY, double releaseX, double releaseY,
                                     int defaultWidth, int defaultHeight, bool line, int bandWidth,
                                     int bandHeight) {
    // A band with no width or height has nowhere to put a box.
    if (bandWidth <= 0 || bandHeight <= 0)
        return std::nullopt;
    const double dx = std::abs(releaseX - pressX);
    const double dy = std::abs(releaseY - pressY);
    ReportRect r;
    // A click is a press and release closer than ClickTolerance on both axes; the box takes the
    // default size at the pressed point.
    if (dx < ClickTolerance && dy < ClickTolerance) {
        r = {int(std::lround(pressX)), int(std::lround(pressY)), defaultWidth, defaultHeight};
    } else {
        // A drag is normalised to its top-left corner with min, and its size is the absolute
        // distance, so either corner may come first.
        r = {int(std::lround(std::min(pressX, releaseX))), int(std::lround(std::min(pressY, releaseY))),
             int(std::lround(dx)), int(std::lround(dy))};
        // A drag along one direction only keeps the default extent across it.
        if (!line && dx < ClickTolerance)
            r = {int(std::lround(pressX)), r.top, defaultWidth, r.height};
        if (!line && dy < ClickTolerance)
            r = {r.left, int(std::lround(pressY)), r.width, defaultHeight};
        if (line) {
            // A rule runs across or down, the way the drag went furthest.
            if (dx >= dy)
                r = {r.left, int(std::lround(pressY)), r.width, 0};
            else
                r = {int(std::lround(pressX)), r.top, 0, r.height};
        }
    }
    // A dragged box is cut at the band's edges, a clicked one moved inside.
    if (dx >= ClickTolerance || dy >= ClickTolerance) {
        // The far edges are clamped before left and top, so the part hanging outside is cut off
        // rather than the box being moved. In a band 1000 wide, a drag from 800 with width 400
        // gives right 1000 and width 200.
        const int right = std::clamp(r.right(), 0, bandWidth);
        const int bottom = std::clamp(r.bottom(), 0, bandHeight);
        r.left = std::clamp(r.left, 0, bandWidth);
        r.top = std::clamp(r.top, 0, bandHeight);
        r.width = right - r.left;
        r.height = bottom - r.top;
    }
    // This final pass mainly affects clicked boxes. The size is first limited to the band, then
    // the corner is pulled inside. Clicking at 900 in a band 1000 wide with default width 300
    // gives left 700.
    r.width = std::clamp(r.width, 0, bandWidth);
    r.height = std::clamp(r.height, 0, bandHeight);
    r.left = std::clamp(r.left, 0, bandWidth - r.width);
    r.top = std::clamp(r.top, 0, bandHeight - r.height);
    return r;
}

std::optional<double> ZoomFromText(const QString &text) {
    // The pattern takes unsigned digits with an optional decimal fraction, optional spaces and an
    // optional percent sign. A sign, a comma or any other text fails the match. It is compiled
    // once, as a static.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*%?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The captured percentage becomes a factor: "150" gives 1.5.
    const double zoom = match.captured(1).toDouble() / 100;
    // The limits as typed: 10 % and 800 % are allowed, a hair beyond them is not.
    if (zoom < MinZoom - 1e-9 || zoom > MaxZoom + 1e-9)
        return std::nullopt;
    return zoom;
}

QString ZoomText(double zoom) {
    // The factor is rounded to a whole percentage: 1.5 gives "150%".
    return QString::number(std::lround(zoom * 100)) + u'%';
}

double ZoomStep(double zoom, int steps) {
    // Each step multiplies by 1.1 and a negative step divides by it; 1.0 with two steps gives
    // 1.21. The result is clamped to MinZoom..MaxZoom.
    return std::clamp(zoom * std::pow(1.1, steps), MinZoom, MaxZoom);
}

QString DesignerCaption(const QString &styleName, const QString &fileName, bool modified) {
    // A style name made only of spaces counts as none. The fallback is the file name with its
    // directories removed by QFileInfo.
    const QString name = styleName.trimmed().isEmpty() ? QFileInfo(fileName).fileName() : styleName.trimmed();
    return QStringLiteral("报表设计 - ") + name + (modified ? QStringLiteral(" *") : QString());
}
