/*
 * Finds a search text on prepared pages. FindInReport folds the needle once, then walks each
 * page's items and groups neighbouring text items of the same band, object and clip into one box.
 * findInBox joins a group's texts, folds them and scans for matches, turning each match into
 * rectangles measured with the layout's measurer, clipped to the item's clip and the paper, and
 * merged along a line. A page's hits are then ordered by their first rectangle, top before left.
 */
#include "printing/report/ReportFind.h"

#include <QtMath>
#include <algorithm>

namespace {

// Simple case folding, one UTF-16 unit for one, so that positions in the folded text are
// positions in the drawn one.
QString folded(const QString &text) {
    QString out = text;
    // Surrogate units are left unfolded, so characters outside the BMP match only with the same
    // case.
    for (QChar &ch : out)
        if (!ch.isSurrogate())
            ch = QChar(QChar::toCaseFolded(ch.unicode()));
    return out;
}

ReportRect intersected(const ReportRect &a, const ReportRect &b) {
    const int left = qMax(a.left, b.left);
    const int top = qMax(a.top, b.top);
    const int right = qMin(a.right(), b.right());
    const int bottom = qMin(a.bottom(), b.bottom());
    // Boxes that do not meet give a zero width or height, which the caller treats as nothing left.
    return {left, top, qMax(0, right - left), qMax(0, bottom - top)};
}

// Only items that follow each other are compared, so one object's texts split by another item form
// separate boxes.
bool sameBox(const PreparedItem &a, const PreparedItem &b) {
    return a.kind == PreparedItem::Kind::Text && b.kind == PreparedItem::Kind::Text && a.band == b.band &&
           a.object == b.object && a.clip == b.clip;
}

// The hits in the text items [first, last) of one box.
void findInBox(const PreparedPage &page, int pageIndex, qsizetype first, qsizetype last,
               const QString &needle, const TextMeasurer &measurer, QList<ReportFindHit> &hits) {
    QString text;
    // starts holds where each item begins in the joined text, so a match position maps back to its
    // items.
    QList<qsizetype> starts;
    for (qsizetype i = first; i < last; ++i) {
        starts.append(text.size());
        text += page.items.at(i).text;
    }
    const QString haystack = folded(text);
    const ReportRect paper{0, 0, page.width, page.height};
    for (qsizetype at = haystack.indexOf(needle); at >= 0;
         at = haystack.indexOf(needle, at + needle.size())) {
        ReportFindHit hit{pageIndex, {}};
        const qsizetype end = at + needle.size();
        for (qsizetype i = first; i < last; ++i) {
            const PreparedItem &item = page.items.at(i);
            const qsizetype itemStart = starts.at(i - first);
            const qsizetype itemEnd = itemStart + item.text.size();
            if (itemEnd <= at || itemStart >= end)
                continue;
            // The match's share of this item, in the item's own characters: a match at 3..8 over
            // an item at 5..10 gives from 0 and to 3.
            const qsizetype from = qMax(at, itemStart) - itemStart;
            const qsizetype to = qMin(end, itemEnd) - itemStart;
            const double x0 = item.rect.left + measurer.width(item.text.left(from), item.font);
            const double x1 = item.rect.left + measurer.width(item.text.left(to), item.font);
            // Floor and ceiling widen the box to whole units so it covers the measured characters.
            ReportRect box{qFloor(x0), item.rect.top, qCeil(x1) - qFloor(x0), item.rect.height};
            // A clip of zero size stands for no clip.
            if (item.clip.width > 0 && item.clip.height > 0)
                box = intersected(box, item.clip);
            box = intersected(box, paper);
            if (box.width <= 0 || box.height <= 0)
                continue;
            // Runs of one line that follow each other make one box.
            if (!hit.rects.isEmpty()) {
                ReportRect &before = hit.rects.last();
                // Merges only boxes on the same line that touch or overlap, allowing a gap of one
                // unit from rounding.
                if (before.top == box.top && before.height == box.height && before.right() >= box.left - 1 &&
                    before.left <= box.left) {
                    before.width = qMax(before.right(), box.right()) - before.left;
                    continue;
                }
            }
            hit.rects.append(box);
        }
        // A match that is entirely cut off leaves no rectangles and is dropped.
        if (!hit.rects.isEmpty())
            hits.append(std::move(hit));
    }
}

} // namespace

QList<ReportFindHit> FindInReport(const PreparedReport &report, const QString &text,
                                  const TextMeasurer &measurer) {
    QList<ReportFindHit> hits;
    if (text.isEmpty())
        return hits;
    const QString needle = folded(text);
    for (int p = 0; p < report.pages.size(); ++p) {
        const PreparedPage &page = report.pages.at(p);
        // Marks where this page's hits start, so the sort below reorders only them.
        const qsizetype onPage = hits.size();
        for (qsizetype i = 0; i < page.items.size();) {
            if (page.items.at(i).kind != PreparedItem::Kind::Text) {
                ++i;
                continue;
            }
            qsizetype last = i + 1;
            while (last < page.items.size() && sameBox(page.items.at(i), page.items.at(last)))
                ++last;
            findInBox(page, p, i, last, needle, measurer, hits);
            i = last;
        }
        // A stable sort keeps hits with the same first corner in the order they were found.
        std::stable_sort(hits.begin() + onPage, hits.end(),
                         [](const ReportFindHit &a, const ReportFindHit &b) {
                             const ReportRect &ra = a.rects.first();
                             const ReportRect &rb = b.rects.first();
                             return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
                         });
    }
    return hits;
}
