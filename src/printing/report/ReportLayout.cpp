#include "printing/report/ReportLayout.h"

#include "printing/report/DisplayFormat.h"
#include "printing/report/MemoText.h"
#include "printing/report/PrintObjectLayout.h"
#include "printing/report/ReportUnits.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A memo's box, text lines and font after its text was filled in, measured, grown and fitted
// (band coordinates). The text is drawn inside the box and nowhere else.
struct MemoBox {
    ReportRect box;
    QStringList lines;
    ReportFont font;
};

// Where a roll of paper ends: nothing a report holds reaches it, so a roll never breaks.
constexpr int RollLimit = 1000 * MaxReportLength;

// Measurements agree to a fraction of a unit; a text that fits by that much fits.
constexpr double FitTolerance = 0.5;

// An object's box with its extent made positive (a line may run up or to the left).
ReportRect normalized(const ReportRect &r) {
    return {qMin(r.left, r.right()), qMin(r.top, r.bottom()), qAbs(r.width), qAbs(r.height)};
}

// Places a box of its width across the band as its band alignment says.
void alignInBand(ReportRect &box, BandAlign align, int bandWidth) {
    if (align == BandAlign::Left)
        box.left = 0;
    else if (align == BandAlign::Center)
        box.left = (bandWidth - box.width) / 2;
    else if (align == BandAlign::Right)
        box.left = bandWidth - box.width;
}

} // namespace

struct FixedReportParts::Kept {
    // The boxes of memos with fixed texts, and the items of fixed objects where the band's
    // growth leaves them (band coordinates), by the object in the report.
    QHash<const MemoObject *, MemoBox> boxes;
    QHash<const ReportObject *, QList<PreparedItem>> items;
    // Texts of the report split into their pieces.
    QHash<QString, QList<MemoTextPart>> parsed;
    // The report was checked against the model's rules (it does not change while kept).
    bool validated = false;
};

FixedReportParts::FixedReportParts()
    : m_kept(std::make_unique<Kept>()) {}

FixedReportParts::~FixedReportParts() = default;

qsizetype FixedReportParts::keptObjects() const {
    return m_kept->items.size();
}

namespace {

class LayoutRun {
public:
    LayoutRun(const Report &report, const QList<ReportDataSet> &dataSets, const TextMeasurer &measurer,
              const QLocale &locale, FixedReportParts *fixed = nullptr)
        : m_report(report)
        , m_measurer(measurer)
        , m_locale(locale)
        , m_fixed(fixed ? &fixed->kept() : nullptr) {
        for (const ReportDataSet &data : dataSets)
            m_data.insert(data.name.toCaseFolded(), &data);
    }

    PreparedReport run() {
        for (const ReportPage &page : m_report.pages)
            layoutPage(page);
        return std::move(m_out);
    }

    QList<PreparedItem> memoItems(const ReportPage &page, const ReportBand &band, qsizetype index,
                                  const MemoObject &memo) {
        m_page = &page;
        const MemoBox box = layoutMemo(band, index, memo);
        QList<PreparedItem> items;
        emitObject(band, memo, box.box, box, items);
        return items;
    }

private:
    void layoutPage(const ReportPage &page) {
        m_page = &page;
        m_background = page.backgroundImage.isEmpty() ? QImage() : QImage::fromData(page.backgroundImage);
        for (int copy = 0; copy < page.copies; ++copy) {
            m_copyLabel = page.copyLabels.value(copy);
            m_rows.clear();
            startSheet();
            for (const ReportBand &band : page.bands)
                if (band.kind == BandKind::ReportTitle)
                    place(band, -1);
            for (const ReportBand &band : page.bands)
                if (band.kind == BandKind::MasterData || band.kind == BandKind::DetailData)
                    printDataBand(band);
            for (const ReportBand &band : page.bands)
                if (band.kind == BandKind::ReportSummary)
                    place(band, -1);
            finishSheet();
        }
    }

    void printDataBand(const ReportBand &band) {
        const ReportDataSet *data =
            band.dataSet.isEmpty() ? nullptr : m_data.value(band.dataSet.toCaseFolded());
        const qint64 n = band.dataSet.isEmpty() ? 1 : (data ? data->rows.size() : 0);
        const qint64 m = m_page->rollPaper ? 0 : band.rowsPerPage;
        const ReportBand *filler =
            m > 0 && !band.fillerBand.isEmpty() ? m_report.findBand(band.fillerBand) : nullptr;
        const qint64 total = m > 0 && n > 0 ? (n + m - 1) / m * m : n;
        for (qint64 i = 0; i < total; ++i) {
            if (i < n) {
                if (data)
                    m_rows.insert(data, int(i));
                place(band, int(i));
            } else if (filler) {
                place(*filler, -1);
            }
            if (m > 0 && (i + 1) % m == 0 && i + 1 < n)
                newSheet();
        }
    }

    void startSheet() {
        PreparedPage sheet;
        sheet.width = m_page->paperWidth;
        sheet.height = m_page->paperHeight;
        if (!m_background.isNull()) {
            sheet.background = m_background;
            sheet.backgroundRect = m_page->backgroundBox();
        }
        m_out.pages.append(sheet);
        int footers = 0;
        for (const ReportBand &band : m_page->bands)
            if (band.kind == BandKind::PageFooter && band.visible)
                footers += band.height;
        // A roll has no bottom to reach: its sheet ends where the content does.
        m_limit = m_page->rollPaper ? RollLimit : m_page->paperHeight - m_page->bottomMargin - footers;
        m_y = m_page->topMargin;
        for (const ReportBand &band : m_page->bands)
            if (band.kind == BandKind::PageHeader && band.visible)
                m_y += put(band, -1, m_y);
        m_hasContent = false;
    }

    void finishSheet() {
        int y = m_page->rollPaper ? m_y : m_limit;
        for (const ReportBand &band : m_page->bands)
            if (band.kind == BandKind::PageFooter && band.visible)
                y += put(band, -1, y);
        if (m_page->rollPaper)
            m_out.pages.last().height = y + m_page->bottomMargin;
    }

    void newSheet() {
        finishSheet();
        startSheet();
    }

    // Places a band below the last one, on a new sheet when it does not fit.
    void place(const ReportBand &band, int row) {
        if (!band.visible)
            return;
        int height = 0;
        QList<PreparedItem> items = build(band, height);
        if (m_y + height > m_limit && m_hasContent)
            newSheet();
        emitBand(band, row, items, height, m_y);
        m_y += height;
        m_hasContent = true;
    }

    // Places a band at a fixed position; returns its height.
    int put(const ReportBand &band, int row, int top) {
        int height = 0;
        QList<PreparedItem> items = build(band, height);
        emitBand(band, row, items, height, top);
        return height;
    }

    void emitBand(const ReportBand &band, int row, QList<PreparedItem> &items, int height, int top) {
        PreparedPage &sheet = m_out.pages.last();
        const int left = m_page->leftMargin;
        sheet.bands.append({band.name, band.kind, {left, top, m_page->bandWidth(), height}, row});
        for (PreparedItem &item : items) {
            item.rect.left += left;
            item.rect.top += top;
            item.clip.left += left;
            item.clip.top += top;
            item.baseline += top;
            sheet.items.append(std::move(item));
        }
    }

    // The band's objects in band coordinates, and its height after growing.
    QList<PreparedItem> build(const ReportBand &band, int &height) {
        std::vector<std::optional<MemoBox>> memos(band.objects.size());
        height = band.height;
        for (qsizetype i = 0; i < band.objects.size(); ++i) {
            const auto *memo = std::get_if<MemoObject>(&band.objects.at(i));
            if (!memo || !memo->visible)
                continue;
            memos[i] = memoBox(band, i, *memo);
            if (band.canGrow && memo->canGrow)
                height = qMax(height, memos[i]->box.bottom());
        }
        const int growth = height - band.height;
        QList<PreparedItem> items;
        for (qsizetype i = 0; i < band.objects.size(); ++i) {
            const ReportObject &object = band.objects.at(i);
            std::visit(
                [&](const auto &o) {
                    if (!o.visible)
                        return;
                    // A fixed object the band's growth does not move is laid out once.
                    if (m_fixed && isFixed(o) && (growth == 0 || o.bandGrowth == BandGrowth::None)) {
                        auto kept = m_fixed->items.constFind(&object);
                        if (kept == m_fixed->items.cend()) {
                            QList<PreparedItem> made;
                            emitObject(band, o, memos[i] ? memos[i]->box : o.rect, memos[i], made);
                            kept = m_fixed->items.insert(&object, made);
                        }
                        items += *kept;
                        return;
                    }
                    ReportRect r = memos[i] ? memos[i]->box : o.rect;
                    if (o.bandGrowth == BandGrowth::Stretch)
                        r.height += growth;
                    else if (o.bandGrowth == BandGrowth::Shift)
                        r.top += growth;
                    emitObject(band, o, r, memos[i], items);
                },
                object);
        }
        return items;
    }

    void emitObject(const ReportBand &band, const MemoObject &memo, const ReportRect &r,
                    const std::optional<MemoBox> &box, QList<PreparedItem> &items) {
        if (memo.fill.isValid())
            items.append(rectangleItem(band, memo.name, r, ReportPen{0, {}, LineStyle::Solid}, memo.fill));
        if (memo.frameTop)
            items.append(lineItem(band, memo.name, {r.left, r.top, r.width, 0}, memo.frame));
        if (memo.frameBottom)
            items.append(lineItem(band, memo.name, {r.left, r.bottom(), r.width, 0}, memo.frame));
        if (memo.frameLeft)
            items.append(lineItem(band, memo.name, {r.left, r.top, 0, r.height}, memo.frame));
        if (memo.frameRight)
            items.append(lineItem(band, memo.name, {r.right(), r.top, 0, r.height}, memo.frame));

        const ReportFont &font = box->font;
        const double lineHeight = m_measurer.lineHeight(font);
        const double ascent = m_measurer.ascent(font);
        const double block = lineHeight * box->lines.size();
        double y = r.top + memo.gapY;
        if (memo.vAlign == VAlign::Center)
            y = r.top + (r.height - block) / 2;
        else if (memo.vAlign == VAlign::Bottom)
            y = r.bottom() - memo.gapY - block;
        for (const QString &line : box->lines) {
            if (!line.isEmpty()) {
                const double width = m_measurer.width(line, font);
                double x = r.left + memo.gapX;
                if (memo.hAlign == HAlign::Center)
                    x = r.left + (r.width - width) / 2;
                else if (memo.hAlign == HAlign::Right)
                    x = r.right() - memo.gapX - width;
                PreparedItem item;
                item.kind = PreparedItem::Kind::Text;
                item.band = band.name;
                item.object = memo.name;
                item.rect = {qRound(x), qRound(y), qRound(width), qRound(lineHeight)};
                item.baseline = qRound(y + ascent);
                item.text = line;
                item.font = font;
                item.clip = r;
                item.inkInsideClip = inkInside(item);
                items.append(std::move(item));
            }
            y += lineHeight;
        }
    }

    // Whether the ink of a text item, drawn where its item says, stays inside its clip, so that
    // clipping it would change nothing. The room kept to spare for bold, a twenty-fifth of an
    // em, covers a bold made from a face without one (drawn twice, about a fortieth of an em
    // apart, which the measured outlines do not show); a slant made from an upright face is not
    // measured. Two units more cover the rounding of positions.
    bool inkInside(const PreparedItem &item) const {
        if (item.font.italic)
            return false;
        const std::optional<QRectF> ink = m_measurer.ink(item.text, item.font);
        if (!ink)
            return false;
        const double spare = (item.font.bold ? PointsToUnits(item.font.pointSize) / 25 : 0) + 2;
        const QRectF drawn = ink->translated(item.rect.left, item.baseline);
        return drawn.left() - spare >= item.clip.left && drawn.top() - spare >= item.clip.top &&
               drawn.right() + spare <= item.clip.right() && drawn.bottom() + spare <= item.clip.bottom();
    }

    void emitObject(const ReportBand &band, const LineObject &line, const ReportRect &r,
                    const std::optional<MemoBox> &, QList<PreparedItem> &items) {
        items.append(lineItem(band, line.name, r, line.pen));
    }

    void emitObject(const ReportBand &band, const RectangleObject &rectangle, const ReportRect &r,
                    const std::optional<MemoBox> &, QList<PreparedItem> &items) {
        items.append(rectangleItem(band, rectangle.name, r, rectangle.pen, rectangle.fill));
    }

    void emitObject(const ReportBand &band, const PictureObject &picture, const ReportRect &r,
                    const std::optional<MemoBox> &, QList<PreparedItem> &items) {
        if (picture.imageData.isEmpty())
            return;
        auto it = m_images.find(picture.name);
        if (it == m_images.end())
            it = m_images.insert(picture.name, QImage::fromData(picture.imageData));
        if (it->isNull())
            return;
        PreparedItem item;
        item.kind = PreparedItem::Kind::Picture;
        item.band = band.name;
        item.object = picture.name;
        item.rect = r;
        item.image = *it;
        item.keepAspect = picture.keepAspect;
        items.append(std::move(item));
    }

    void emitObject(const ReportBand &band, const BarcodeObject &barcode, const ReportRect &r,
                    const std::optional<MemoBox> &, QList<PreparedItem> &items) {
        append(band, barcode.name, BarcodeItems(barcode, expand(barcode.text, QString()), r, m_measurer),
               items);
    }

    void emitObject(const ReportBand &band, const CheckBoxObject &checkBox, const ReportRect &r,
                    const std::optional<MemoBox> &, QList<PreparedItem> &items) {
        // A single field is judged by its value (a yes/no column, a number), anything else by
        // the text it makes.
        const ParsedText &expression = parsed(checkBox.expression);
        const bool ticked = expression.parts.size() == 1 && expression.parts.first().isField()
                                ? IsTicked(value(expression.fields.front()))
                                : IsTicked(expand(checkBox.expression, QString()));
        append(band, checkBox.name, CheckBoxItems(checkBox, ticked, r), items);
    }

    void emitObject(const ReportBand &band, const RichTextObject &richText, const ReportRect &r,
                    const std::optional<MemoBox> &, QList<PreparedItem> &items) {
        // Fields are filled into the runs after the markup was read: their values stay text.
        QList<RichTextRun> runs = ParseRichText(richText.text);
        for (RichTextRun &run : runs)
            run.text = expand(run.text, QString());
        append(band, richText.name, RichTextItems(richText, runs, r, m_measurer), items);
    }

    static void append(const ReportBand &band, const QString &object, QList<PreparedItem> made,
                       QList<PreparedItem> &items) {
        for (PreparedItem &item : made) {
            item.band = band.name;
            item.object = object;
            items.append(std::move(item));
        }
    }

    static PreparedItem lineItem(const ReportBand &band, const QString &object, const ReportRect &r,
                                 const ReportPen &pen) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Line;
        item.band = band.name;
        item.object = object;
        item.rect = r;
        item.pen = pen;
        return item;
    }

    static PreparedItem rectangleItem(const ReportBand &band, const QString &object, const ReportRect &r,
                                      const ReportPen &pen, const QColor &fill) {
        PreparedItem item = lineItem(band, object, r, pen);
        item.kind = PreparedItem::Kind::Rectangle;
        item.fill = fill;
        return item;
    }

    // Whether nothing of an object depends on the data or the copy: its text (or a barcode's)
    // names no field and no copy label. Check boxes and rich text are always laid out afresh.
    bool fixedText(const QString &text) {
        if (text.contains(CopyLabelField))
            return false;
        for (const MemoTextPart &part : parsed(text).parts)
            if (part.isField())
                return false;
        return true;
    }
    bool isFixed(const MemoObject &memo) { return !memo.allowExpressions || fixedText(memo.text); }
    bool isFixed(const BarcodeObject &barcode) { return fixedText(barcode.text); }
    bool isFixed(const LineObject &) { return true; }
    bool isFixed(const RectangleObject &) { return true; }
    bool isFixed(const PictureObject &) { return true; }
    bool isFixed(const CheckBoxObject &) { return false; }
    bool isFixed(const RichTextObject &) { return false; }

    // A memo's box and lines, kept for a fixed memo.
    MemoBox memoBox(const ReportBand &band, qsizetype index, const MemoObject &memo) {
        if (!m_fixed || !isFixed(memo))
            return layoutMemo(band, index, memo);
        auto kept = m_fixed->boxes.constFind(&memo);
        if (kept == m_fixed->boxes.cend())
            kept = m_fixed->boxes.insert(&memo, layoutMemo(band, index, memo));
        return *kept;
    }

    MemoBox layoutMemo(const ReportBand &band, qsizetype index, const MemoObject &memo) {
        const int bandWidth = m_page->bandWidth();
        QString text = memo.allowExpressions ? expand(memo.text, memo.displayFormat) : memo.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const QStringList lines = text.split(u'\n');
        MemoBox result{memo.rect, {}, memo.font};
        ReportRect &box = result.box;
        alignInBand(box, memo.bandAlign, bandWidth);
        if (memo.autoWidth) {
            double widest = 0;
            for (const QString &line : lines)
                widest = qMax(widest, m_measurer.width(line, memo.font));
            const int wanted = int(std::ceil(widest)) + 2 * memo.gapX;
            box.width = qMin(wanted, qMax(widthRoom(band, index, box, memo.bandAlign), 0));
            alignInBand(box, memo.bandAlign, bandWidth);
        }
        const auto layOut = [&](const ReportFont &font) {
            if (!memo.wordWrap)
                return lines;
            QStringList wrapped;
            for (const QString &line : lines)
                wrapped += wrap(line, font, box.width - 2 * memo.gapX);
            return wrapped;
        };
        result.lines = layOut(memo.font);
        if (memo.canGrow) {
            const double block = m_measurer.lineHeight(memo.font) * result.lines.size();
            const int wanted = int(std::ceil(block)) + 2 * memo.gapY;
            box.height = qMax(box.height, qMin(wanted, heightRoom(band, index, box)));
        }
        if (memo.shrinkToFit) {
            while (!fits(result, memo) && result.font.pointSize > memo.minFontSize) {
                result.font.pointSize = qMax(memo.minFontSize, result.font.pointSize - MemoShrinkStep);
                result.lines = layOut(result.font);
            }
        }
        cutToBox(result, memo);
        return result;
    }

    // How wide a memo that grows with its text may become: up to the nearest object beside it
    // (objects that overlap its box as the file has it are its own business) or the band's edge,
    // growing away from the side it is anchored to.
    int widthRoom(const ReportBand &band, qsizetype index, const ReportRect &box, BandAlign align) const {
        const int bandWidth = m_page->bandWidth();
        int leftLimit = 0;
        int rightLimit = bandWidth;
        for (qsizetype j = 0; j < band.objects.size(); ++j) {
            if (j == index || !isVisible(band.objects.at(j)))
                continue;
            const ReportRect r = normalized(ObjectRect(band.objects.at(j)));
            if (r.top >= box.bottom() || r.bottom() <= box.top)
                continue;
            if (r.right() <= box.left)
                leftLimit = qMax(leftLimit, r.right());
            else if (r.left >= box.right())
                rightLimit = qMin(rightLimit, r.left);
        }
        switch (align) {
        case BandAlign::None:
        case BandAlign::Left:
            return rightLimit - box.left;
        case BandAlign::Right:
            return bandWidth - leftLimit;
        case BandAlign::Center:
            return 2 * qMin(bandWidth / 2 - leftLimit, rightLimit - bandWidth / 2);
        }
        return 0;
    }

    // How tall a memo that grows with its text may become: down to the nearest object below it,
    // else the band's bottom, or the printable height of the paper when the band grows too
    // (objects that move down with a growing band are no obstacle).
    int heightRoom(const ReportBand &band, qsizetype index, const ReportRect &box) const {
        int limit = !band.canGrow       ? band.height
                    : m_page->rollPaper ? MaxReportLength
                                        : m_page->paperHeight - m_page->topMargin - m_page->bottomMargin;
        for (qsizetype j = 0; j < band.objects.size(); ++j) {
            const ReportObject &object = band.objects.at(j);
            if (j == index || !isVisible(object) || (band.canGrow && growthOf(object) == BandGrowth::Shift))
                continue;
            const ReportRect r = normalized(ObjectRect(object));
            if (r.left < box.right() && r.right() > box.left && r.top >= box.bottom())
                limit = qMin(limit, r.top);
        }
        return limit - box.top;
    }

    static bool isVisible(const ReportObject &object) {
        return std::visit([](const auto &o) { return o.visible; }, object);
    }

    static BandGrowth growthOf(const ReportObject &object) {
        return std::visit([](const auto &o) { return o.bandGrowth; }, object);
    }

    bool fits(const MemoBox &memoBox, const MemoObject &memo) const {
        bool empty = true;
        for (const QString &line : memoBox.lines) {
            if (m_measurer.width(line, memoBox.font) > memoBox.box.width - 2 * memo.gapX + FitTolerance)
                return false;
            empty = empty && line.isEmpty();
        }
        return empty || m_measurer.lineHeight(memoBox.font) * memoBox.lines.size() <=
                            memoBox.box.height - 2 * memo.gapY + FitTolerance;
    }

    // Cuts what does not fit the box: lines below it (the first line always stays; the painter
    // clips what of it stands out) and, of every line, the characters beyond its right edge.
    void cutToBox(MemoBox &memoBox, const MemoObject &memo) const {
        const double room = memoBox.box.width - 2 * memo.gapX + FitTolerance;
        const double lineHeight = m_measurer.lineHeight(memoBox.font);
        const double height = memoBox.box.height - 2 * memo.gapY + FitTolerance;
        const qsizetype most = lineHeight > 0 ? qMax<qsizetype>(1, qsizetype(height / lineHeight)) : 1;
        if (memoBox.lines.size() > most)
            memoBox.lines.resize(most);
        for (QString &line : memoBox.lines)
            if (m_measurer.width(line, memoBox.font) > room)
                line.truncate(fittingCharacters(line, memoBox.font, room, 0));
    }

    // Greedy line breaking at the places Unicode allows, by characters where a piece alone is
    // too wide. Every line holds at least one character, so it always ends.
    QStringList wrap(const QString &line, const ReportFont &font, double room) const {
        if (line.isEmpty() || m_measurer.width(line, font) <= room)
            return {line};
        QList<qsizetype> breaks;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, line);
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
            breaks.append(b);
        QStringList out;
        qsizetype start = 0;
        while (start < line.size()) {
            qsizetype end = -1;
            for (qsizetype b : std::as_const(breaks)) {
                if (b <= start)
                    continue;
                if (m_measurer.width(line.mid(start, b - start).trimmed(), font) > room)
                    break;
                end = b;
            }
            if (end < 0)
                end = start + fittingCharacters(line.mid(start), font, room, 1);
            out.append(line.mid(start, end - start).trimmed());
            start = end;
            while (start < line.size() && line.at(start).isSpace())
                ++start;
        }
        return out;
    }

    // The length of the longest start of text, in whole characters, that is at most room wide;
    // at least `least` characters (0 or 1).
    qsizetype fittingCharacters(const QString &text, const ReportFont &font, double room, int least) const {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype fit = 0;
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
            if (fit == 0 && least > 0) {
                fit = b;
                continue;
            }
            if (m_measurer.width(text.left(b), font) > room)
                break;
            fit = b;
        }
        return fit;
    }

    // A field a text refers to, found in this run's data: its data set (null when there is no
    // such data set) and its column (-1 when the data set has no such field).
    struct FieldRef {
        const ReportDataSet *data = nullptr;
        int column = -1;
    };
    // A text split into its pieces, with the field each reference piece finds.
    struct ParsedText {
        QList<MemoTextPart> parts;
        std::vector<FieldRef> fields; // one per piece; only the references' count
    };

    const ParsedText &parsed(const QString &text) {
        auto it = m_parsed.find(text);
        if (it == m_parsed.end()) {
            ParsedText parsedText;
            if (m_fixed) {
                auto kept = m_fixed->parsed.constFind(text);
                if (kept == m_fixed->parsed.cend())
                    kept = m_fixed->parsed.insert(text, ParseMemoText(text));
                parsedText.parts = *kept;
            } else {
                parsedText.parts = ParseMemoText(text);
            }
            for (const MemoTextPart &part : std::as_const(parsedText.parts))
                parsedText.fields.push_back(part.isField() ? findField(part.dataSet, part.field)
                                                           : FieldRef());
            it = m_parsed.insert(text, std::move(parsedText));
        }
        return *it;
    }

    // A text with its data fields filled in through the display format.
    QString expand(const QString &source, const QString &displayFormat) {
        QString text;
        const ParsedText &parsedText = parsed(source);
        for (qsizetype i = 0; i < parsedText.parts.size(); ++i) {
            const MemoTextPart &part = parsedText.parts.at(i);
            text += part.isField()
                        ? FormatDisplayValue(value(parsedText.fields.at(i)), displayFormat, m_locale)
                        : QString(part.text).replace(CopyLabelField, m_copyLabel);
        }
        return text;
    }

    FieldRef findField(const QString &dataSetName, const QString &field) const {
        const ReportDataSet *data = m_data.value(dataSetName.toCaseFolded());
        return data ? FieldRef{data, data->fieldIndex(field)} : FieldRef();
    }

    QVariant value(const FieldRef &field) const {
        if (!field.data || field.column < 0)
            return {};
        const int row = m_rows.value(field.data, 0);
        if (row >= field.data->rows.size())
            return {};
        return field.data->rows.at(row).value(field.column);
    }

    const Report &m_report;
    const TextMeasurer &m_measurer;
    const QLocale m_locale;
    FixedReportParts::Kept *m_fixed;
    QHash<QString, const ReportDataSet *> m_data;
    QHash<const ReportDataSet *, int> m_rows; // the row being printed of each data set
    QHash<QString, ParsedText> m_parsed;
    QHash<QString, QImage> m_images;
    PreparedReport m_out;
    const ReportPage *m_page = nullptr;
    QImage m_background;
    QString m_copyLabel;
    int m_y = 0;
    int m_limit = 0;
    bool m_hasContent = false;
};

} // namespace

PreparedReport PrepareReport(const Report &report, const QList<ReportDataSet> &dataSets,
                             const TextMeasurer &measurer, const QLocale &locale, FixedReportParts *fixed) {
    if (!fixed || !fixed->kept().validated)
        ValidateReport(report);
    if (fixed)
        fixed->kept().validated = true;
    return LayoutRun(report, dataSets, measurer, locale, fixed).run();
}

QList<PreparedItem> MemoItems(const ReportPage &page, int band, int index, const QString &text,
                              const TextMeasurer &measurer) {
    const Report none;
    LayoutRun run(none, {}, measurer, QLocale());
    const ReportBand &b = page.bands.at(band);
    MemoObject memo = std::get<MemoObject>(b.objects.at(index));
    memo.text = text;
    memo.allowExpressions = false;
    memo.autoWidth = false;
    memo.canGrow = false;
    memo.bandAlign = BandAlign::None;
    return run.memoItems(page, b, index, memo);
}
