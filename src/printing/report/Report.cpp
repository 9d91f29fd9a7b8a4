/*
 * Looks up pages, bands and objects by name and checks a whole report against its rules, raising
 * ReportError with a message for the user at the first rule broken. Name lookups compare without
 * letter case and return the first match, visiting pages, then bands, then objects in list order.
 * ValidateReport makes two passes. The first checks each page, its bands and their objects,
 * collecting every name in one set. The second resolves filler bands, so a filler may sit on any
 * page, before or after the band that names it.
 */
#include "printing/report/Report.h"

#include "printing/report/ReportError.h"
#include "printing/report/ReportUnits.h"

#include <QSet>

namespace {

// Both finds use this, so a name matches whatever its letter case, as ValidateReport's uniqueness
// check expects.
bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Control characters other than tab and line breaks cannot be kept in a report file.
bool hasControlCharacters(const QString &text) {
    for (const QChar ch : text)
        if (ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r')
            return true;
    return false;
}

// Pages, bands and objects all pass the same set, so they share one namespace. A band "Total" and
// a memo "TOTAL" collide because both fold to the same key. A name of only spaces counts as
// missing.
void checkName(const QString &name, const QString &what, QSet<QString> &seen) {
    if (name.trimmed().isEmpty())
        throw ReportError(QStringLiteral("%1没有名称。").arg(what));
    const QString key = name.toCaseFolded();
    if (seen.contains(key))
        throw ReportError(QStringLiteral("名称“%1”重复。").arg(name));
    seen.insert(key);
}

// The range is symmetric, so positions may be negative down to -MaxReportLength.
bool lengthInRange(int units) {
    return units >= -MaxReportLength && units <= MaxReportLength;
}

bool rectInRange(const ReportRect &r) {
    return lengthInRange(r.left) && lengthInRange(r.top) && lengthInRange(r.width) && lengthInRange(r.height);
}

// Six significant digits keep a size like 0.5 or 12.25 short in the message.
QString sizeText(double points) {
    return QString::number(points, 'g', 6);
}

// A font size is checked before anything converts it to a whole number of device units.
void checkFontSize(double points, const QString &owner) {
    // Written as a negated range test so that a NaN size, for which both comparisons are false, is
    // rejected too.
    if (!(points >= MinFontSize && points <= MaxFontSize))
        throw ReportError(QStringLiteral("%1的字号%2超出范围（%3～%4磅）。")
                              .arg(owner, sizeText(points), sizeText(MinFontSize), sizeText(MaxFontSize)));
}

// Pictures and rich-text objects have no pen here and give 0, which always passes the range check.
int penWidth(const ReportObject &object) {
    if (const auto *memo = std::get_if<MemoObject>(&object))
        return memo->frame.width;
    if (const auto *line = std::get_if<LineObject>(&object))
        return line->pen.width;
    if (const auto *rectangle = std::get_if<RectangleObject>(&object))
        return rectangle->pen.width;
    if (const auto *barcode = std::get_if<BarcodeObject>(&object))
        return barcode->frame.width;
    if (const auto *checkBox = std::get_if<CheckBoxObject>(&object))
        return checkBox->pen.width;
    return 0;
}

// Integer division states the limit in whole metres, dividing by the units per millimetre and then
// by 1000.
[[noreturn]] void tooLarge(const QString &owner) {
    throw ReportError(QStringLiteral("%1的位置或尺寸超出范围（不能超过%2米）。")
                          .arg(owner)
                          .arg(MaxReportLength / UnitsPerMm / 1000));
}

} // namespace

// Shares the one search with the const overload. Casting the constness away is sound because this
// overload only runs on a non-const report.
ReportObject *Report::findObject(const QString &name) {
    return const_cast<ReportObject *>(std::as_const(*this).findObject(name));
}

// Returns the first match in page, band, object order. After ValidateReport, names are unique, so
// there is at most one.
const ReportObject *Report::findObject(const QString &name) const {
    for (const ReportPage &page : pages)
        for (const ReportBand &band : page.bands)
            for (const ReportObject &object : band.objects)
                if (sameName(ObjectName(object), name))
                    return &object;
    return nullptr;
}

// A name that belongs to a line or a picture gives nullptr just as a missing name does.
MemoObject *Report::findMemo(const QString &name) {
    ReportObject *object = findObject(name);
    return object ? std::get_if<MemoObject>(object) : nullptr;
}

// Bands only: an object or page with the same name is not found here.
const ReportBand *Report::findBand(const QString &name) const {
    for (const ReportPage &page : pages)
        for (const ReportBand &band : page.bands)
            if (sameName(band.name, name))
                return &band;
    return nullptr;
}

// The order of the checks decides which error the user sees first. A page's own checks come before
// its bands, and each band's checks come before its objects.
void ValidateReport(const Report &report) {
    if (report.pages.isEmpty())
        throw ReportError(QStringLiteral("报表没有页面。"));
    if (report.previewZoom < 10 || report.previewZoom > 1000)
        throw ReportError(QStringLiteral("预览比例%1%超出范围（10%～1000%）。").arg(report.previewZoom));
    QSet<QString> names;
    for (const ReportPage &page : report.pages) {
        checkName(page.name, QStringLiteral("页面"), names);
        const QString pageName = QStringLiteral("页面“%1”").arg(page.name);
        // All six lengths are bounded by ±MaxReportLength before the subtraction below, so the
        // paper height minus both margins cannot overflow an int.
        for (int length : {page.paperWidth, page.paperHeight, page.leftMargin, page.topMargin,
                           page.rightMargin, page.bottomMargin})
            if (!lengthInRange(length))
                tooLarge(pageName);
        if (page.leftMargin < 0 || page.rightMargin < 0 || page.topMargin < 0 || page.bottomMargin < 0 ||
            page.bandWidth() <= 0 || page.paperHeight - page.topMargin - page.bottomMargin <= 0)
            throw ReportError(QStringLiteral("页面“%1”的纸张尺寸或页边距无效。").arg(page.name));
        checkFontSize(page.font.pointSize, pageName);
        for (const ReportBand &band : page.bands) {
            checkName(band.name, QStringLiteral("带区"), names);
            if (!lengthInRange(band.height))
                tooLarge(QStringLiteral("带区“%1”").arg(band.name));
            if (band.height < 0)
                throw ReportError(QStringLiteral("带区“%1”的高度无效。").arg(band.name));
            // Zero is allowed and is the lower end of the range.
            if (band.rowsPerPage < 0 || band.rowsPerPage > MaxRowsPerPage)
                throw ReportError(QStringLiteral("带区“%1”的每页行数%2无效（0～%3）。")
                                      .arg(band.name)
                                      .arg(band.rowsPerPage)
                                      .arg(MaxRowsPerPage));
            for (const ReportObject &object : band.objects) {
                checkName(ObjectName(object), QStringLiteral("对象"), names);
                const ReportRect &r = ObjectRect(object);
                const QString objectName = QStringLiteral("对象“%1”").arg(ObjectName(object));
                if (!rectInRange(r) || !lengthInRange(penWidth(object)))
                    tooLarge(objectName);
                // Only a line may have a negative width or height. For every other object, a
                // negative size is an error.
                const bool isLine = std::holds_alternative<LineObject>(object);
                if (!isLine && (r.width < 0 || r.height < 0))
                    throw ReportError(QStringLiteral("对象“%1”的尺寸无效。").arg(ObjectName(object)));
                const auto *memo = std::get_if<MemoObject>(&object);
                if (memo) {
                    if (!lengthInRange(memo->gapX) || !lengthInRange(memo->gapY))
                        tooLarge(objectName);
                    checkFontSize(memo->font.pointSize, objectName);
                    // The smallest size a memo shrinks to is held to the same range as its font,
                    // with an owner text naming the shrink size.
                    checkFontSize(memo->minFontSize, objectName + QStringLiteral("缩小时最小"));
                }
                if (const auto *richText = std::get_if<RichTextObject>(&object)) {
                    if (!lengthInRange(richText->gapX) || !lengthInRange(richText->gapY))
                        tooLarge(objectName);
                    checkFontSize(richText->font.pointSize, objectName);
                    checkFontSize(richText->minFontSize, objectName + QStringLiteral("缩小时最小"));
                }
                // A memo's display format is checked as well as its text. ObjectText is checked
                // for every kind of object.
                if ((memo &&
                     (hasControlCharacters(memo->text) || hasControlCharacters(memo->displayFormat))) ||
                    hasControlCharacters(ObjectText(object)))
                    throw ReportError(QStringLiteral("对象“%1”的文字含有控制字符。").arg(ObjectName(object)));
            }
        }
    }
    // Runs only after every name has been seen, so findBand can resolve a filler defined later in
    // the report.
    for (const ReportPage &page : report.pages)
        for (const ReportBand &band : page.bands) {
            if (band.fillerBand.isEmpty())
                continue;
            // The lookup ignores letter case, like every other name comparison in the report.
            const ReportBand *filler = report.findBand(band.fillerBand);
            if (!filler)
                throw ReportError(
                    QStringLiteral("带区“%1”的填充带区“%2”不存在。").arg(band.name, band.fillerBand));
            if (filler->kind != BandKind::Child)
                throw ReportError(
                    QStringLiteral("带区“%1”的填充带区“%2”不是子带区。").arg(band.name, band.fillerBand));
        }
}
