/*
 * Draws prepared pages and items with a QPainter whose units are hundredths of a millimetre.
 * PaintPage maps the paper onto the target rectangle and fills it white. It clips to the paper
 * unless the device ends at the paper and insidePaper finds nothing reaching the edge, draws the
 * background only when asked, then passes the items to PaintItems. PaintItems sets the font and
 * pen for each item. It clips a text to its memo's box only when the item is not flagged
 * inkInsideClip and wellInside cannot prove it stays inside.
 */
#include "printing/report/ReportPainter.h"

#include "printing/report/ReportFonts.h"

#include <QPainter>

namespace {

// Without keepAspect the image stretches over the whole box; with it the image is scaled to fit
// and centred, e.g. a 400 x 200 image in a 1000 x 1000 box becomes 1000 x 500, starting 250 above
// the centre.
QRectF pictureBox(const PreparedItem &item) {
    const QRectF box(item.rect.left, item.rect.top, item.rect.width, item.rect.height);
    if (!item.keepAspect || item.image.isNull())
        return box;
    QSizeF size = item.image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

// A text line whose box lies inside its memo's box with room to spare on every side (a fifth
// of the line's height, more than a glyph reaches past its advance) needs no clipping: saving,
// clipping and restoring the painter around every text is most of the cost of a PDF page.
bool wellInside(const PreparedItem &item) {
    // Integer division, so a 500-high line gets 101 spare; the +1 keeps some room even for a line
    // under 5 high.
    const int spare = item.rect.height / 5 + 1;
    return item.rect.left - spare >= item.clip.left && item.rect.top - spare >= item.clip.top &&
           item.rect.right() + spare <= item.clip.right() && item.rect.bottom() + spare <= item.clip.bottom();
}

// Whether nothing of the page reaches its paper's edge: every text inside the box it is drawn in
// (or, without one, a line's height around its own box), every line, frame and picture inside
// with room for its pen.
bool insidePaper(const PreparedPage &page) {
    for (const PreparedItem &item : page.items) {
        // Normalized so a line drawn from bottom right to top left still gives a box with positive
        // size.
        QRectF box(item.rect.left, item.rect.top, item.rect.width, item.rect.height);
        box = box.normalized();
        if (item.kind == PreparedItem::Kind::Text) {
            box =
                item.clip.width > 0 && item.clip.height > 0
                    ? QRectF(item.clip.left, item.clip.top, item.clip.width, item.clip.height)
                    : box.adjusted(-item.rect.height, -item.rect.height, item.rect.height, item.rect.height);
        } else if (item.kind != PreparedItem::Kind::Picture) {
            // Lines and frames get their pen width plus 2 on every side; pictures are checked as
            // they are.
            const double pen = item.pen.width + 2;
            box.adjust(-pen, -pen, pen, pen);
        }
        // A single item outside the paper is enough to keep the clip; an empty page needs none.
        if (box.left() < 0 || box.top() < 0 || box.right() > page.width || box.bottom() > page.height)
            return false;
    }
    return true;
}

} // namespace

QPen ReportQPen(const ReportPen &pen) {
    // Styles other than Dash and Dot are drawn solid; a flat cap keeps a line from reaching past
    // its end points.
    if (pen.width <= 0 || !pen.color.isValid())
        return Qt::NoPen;
    Qt::PenStyle style = Qt::SolidLine;
    if (pen.style == LineStyle::Dash)
        style = Qt::DashLine;
    else if (pen.style == LineStyle::Dot)
        style = Qt::DotLine;
    return QPen(pen.color, pen.width, style, Qt::FlatCap, Qt::MiterJoin);
}

void PaintItems(QPainter &painter, const QList<PreparedItem> &items, ReportFontTable *fonts) {
    ReportFontTable own;
    // Without a shared table the fonts are built again on every call.
    ReportFontTable &table = fonts ? *fonts : own;
    for (const PreparedItem &item : items) {
        switch (item.kind) {
        case PreparedItem::Kind::Text: {
            painter.setFont(table.font(item.font));
            painter.setPen(item.font.color);
            const bool clipped =
                item.clip.width > 0 && item.clip.height > 0 && !item.inkInsideClip && !wellInside(item);
            if (clipped) {
                painter.save();
                painter.setClipRect(QRectF(item.clip.left, item.clip.top, item.clip.width, item.clip.height),
                                    Qt::IntersectClip);
            }
            painter.drawText(QPointF(item.rect.left, item.baseline), item.text);
            if (clipped)
                painter.restore();
            break;
        }
        case PreparedItem::Kind::Line: {
            const QPen pen = ReportQPen(item.pen);
            // An invisible line is skipped, but a rectangle is still drawn with no pen so its fill
            // shows.
            if (pen.style() == Qt::NoPen)
                break;
            painter.setPen(pen);
            painter.drawLine(QPointF(item.rect.left, item.rect.top),
                             QPointF(item.rect.right(), item.rect.bottom()));
            break;
        }
        case PreparedItem::Kind::Rectangle:
            painter.setPen(ReportQPen(item.pen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(QRectF(item.rect.left, item.rect.top, item.rect.width, item.rect.height));
            // The brush is reset so it is not left set for what is drawn next.
            painter.setBrush(Qt::NoBrush);
            break;
        case PreparedItem::Kind::Picture:
            painter.drawImage(pictureBox(item), item.image);
            break;
        }
    }
}

void PaintPage(QPainter &painter, const PreparedPage &page, const QRectF &target, bool withBackground,
               ReportFontTable *fonts, bool deviceEndsAtPaper) {
    // Also avoids dividing by zero in the scale below.
    if (page.width <= 0 || page.height <= 0)
        return;
    painter.save();
    painter.translate(target.topLeft());
    // For example, a 21000-wide page onto a 4961-pixel target gives about 0.236 pixels per unit.
    painter.scale(target.width() / page.width, target.height() / page.height);
    const QRect paper(0, 0, page.width, page.height);
    painter.fillRect(paper, Qt::white);
    if (!deviceEndsAtPaper || !insidePaper(page))
        painter.setClipRect(paper, Qt::IntersectClip);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    if (withBackground && !page.background.isNull()) {
        const ReportRect &r = page.backgroundRect;
        painter.drawImage(QRectF(r.left, r.top, r.width, r.height), page.background);
    }

    PaintItems(painter, page.items, fonts);
    // Restores the caller's transform, clip and render hints.
    painter.restore();
}
