/*
 * Turns a Report into XML and back, and loads and saves report files. Writer walks report, pages,
 * bands, objects, writing one element per item. Each value becomes an attribute, and objects are
 * empty elements. It writes the lowest file version that can hold the report. Reader walks the
 * same nesting with QXmlStreamReader. For each element, an Attributes object rejects unknown
 * attribute names and converts values strictly, failing with the source line number. The file
 * version read from the root decides which object elements are allowed. Reading ends with
 * ValidateReport, and saving begins with it.
 */
#include "printing/report/ReportFile.h"

#include "printing/report/ReportError.h"
#include "printing/report/ReportUnits.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <optional>

namespace {

// The root element written and required on reading. Any other root fails as not a report file.
const QString RootElement = QStringLiteral("QuilloReport");

// Each table maps enum values to their file text in both directions. nameOf uses it for writing
// and Attributes::choice for reading, so each text must be unique within its table.
template <typename E> using Names = std::initializer_list<std::pair<E, const char *>>;

const Names<BandKind> bandKinds = {{BandKind::ReportTitle, "ReportTitle"},
                                   {BandKind::PageHeader, "PageHeader"},
                                   {BandKind::MasterData, "MasterData"},
                                   {BandKind::DetailData, "DetailData"},
                                   {BandKind::Child, "Child"},
                                   {BandKind::ReportSummary, "ReportSummary"},
                                   {BandKind::PageFooter, "PageFooter"}};
const Names<HAlign> hAligns = {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}};
const Names<VAlign> vAligns = {{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}};
const Names<BandAlign> bandAligns = {{BandAlign::None, "none"},
                                     {BandAlign::Left, "left"},
                                     {BandAlign::Center, "center"},
                                     {BandAlign::Right, "right"}};
const Names<LineStyle> lineStyles = {
    {LineStyle::Solid, "solid"}, {LineStyle::Dash, "dash"}, {LineStyle::Dot, "dot"}};
const Names<BarcodeKind> barcodeKinds = {{BarcodeKind::QrCode, "qr"},
                                         {BarcodeKind::Code128, "code128"},
                                         {BarcodeKind::Ean13, "ean13"},
                                         {BarcodeKind::DataMatrix, "datamatrix"}};
const Names<QrErrorLevel> errorLevels = {
    {QrErrorLevel::L, "L"}, {QrErrorLevel::M, "M"}, {QrErrorLevel::Q, "Q"}, {QrErrorLevel::H, "H"}};
const Names<CheckMark> checkMarks = {{CheckMark::Cross, "cross"}, {CheckMark::Tick, "tick"}};
const Names<BandGrowth> growths = {
    {BandGrowth::None, "none"}, {BandGrowth::Stretch, "stretch"}, {BandGrowth::Shift, "shift"}};

// A value absent from the table writes an empty attribute. Reading that back fails, since choice
// matches no entry.
template <typename E> QString nameOf(const Names<E> &names, E value) {
    for (const auto &[v, n] : names)
        if (v == value)
            return QString::fromLatin1(n);
    return {};
}

// An invalid colour is written as "none", which Attributes::color reads back as an invalid QColor.
// Opaque colours use #rrggbb, others #aarrggbb, for example half-transparent red as "#80ff0000".
QString colorText(const QColor &color) {
    if (!color.isValid())
        return QStringLiteral("none");
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Aborting on decoding errors rejects a corrupt value outright rather than returning the bytes
// decoded before the bad character.
std::optional<QByteArray> fromBase64(const QString &text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// ---- writing ---------------------------------------------------------------------------

class Writer {
public:
    // The XML text is written into out. Auto-formatting indents each level by one space.
    explicit Writer(QByteArray *out)
        : m_xml(out) {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
    }

    // m_version is set before any page is written, because writing a page consults it to decide
    // whether to write the version-3 attributes.
    void write(const Report &report) {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(RootElement);
        m_version = versionFor(report);
        m_xml.writeAttribute(QStringLiteral("version"), QString::number(m_version));
        m_xml.writeAttribute(QStringLiteral("printer"), report.printerName);
        m_xml.writeAttribute(QStringLiteral("previewZoom"), QString::number(report.previewZoom));
        for (const ReportPage &page : report.pages)
            write(page);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    // The oldest version that holds everything of the report.
    static int versionFor(const Report &report) {
        // Any page with roll paper, a copy count other than 1, copy labels or a background image
        // needs version 3. So does any bar code, check box or rich-text object.
        for (const ReportPage &page : report.pages) {
            if (page.rollPaper || page.copies != 1 || !page.copyLabels.isEmpty() ||
                !page.backgroundImage.isEmpty())
                return 3;
            for (const ReportBand &band : page.bands)
                for (const ReportObject &object : band.objects)
                    if (std::holds_alternative<BarcodeObject>(object) ||
                        std::holds_alternative<CheckBoxObject>(object) ||
                        std::holds_alternative<RichTextObject>(object))
                        return 3;
        }
        // A report using only the other features stays a version-2 file, with no version-3
        // attributes or elements.
        return 2;
    }

    // Attribute names are plain ASCII literals, so QLatin1String wraps them without conversion.
    void attr(const char *name, const QString &value) { m_xml.writeAttribute(QLatin1String(name), value); }
    void units(const char *name, int value) { attr(name, UnitsToText(value)); }
    void flag(const char *name, bool value) { attr(name, boolText(value)); }

    // Every object element begins with its name followed by its rectangle in report units.
    void rect(const QString &name, const ReportRect &r) {
        attr("name", name);
        units("left", r.left);
        units("top", r.top);
        units("width", r.width);
        units("height", r.height);
    }

    void font(const ReportFont &f) {
        attr("fontFamily", f.family);
        // FloatingPointShortest writes the shortest text that reads back as the same double, so
        // 10.5 is written as "10.5".
        attr("fontSize", QString::number(f.pointSize, 'g', QLocale::FloatingPointShortest));
        flag("fontBold", f.bold);
        flag("fontItalic", f.italic);
        flag("fontUnderline", f.underline);
        attr("fontColor", colorText(f.color));
    }

    // The prefix forms the three attribute names, for example "frame" gives frameWidth, frameColor
    // and frameStyle. readPen must be called with the same prefix.
    void pen(const char *prefix, const ReportPen &p) {
        const QByteArray base(prefix);
        units(base + "Width", p.width);
        attr(base + "Color", colorText(p.color));
        attr(base + "Style", nameOf(lineStyles, p.style));
    }

    void tail(BandGrowth growth, bool visible) {
        attr("bandGrowth", nameOf(growths, growth));
        flag("visible", visible);
    }

    void write(const ReportPage &page) {
        m_xml.writeStartElement(QStringLiteral("Page"));
        attr("name", page.name);
        units("paperWidth", page.paperWidth);
        units("paperHeight", page.paperHeight);
        units("leftMargin", page.leftMargin);
        units("topMargin", page.topMargin);
        units("rightMargin", page.rightMargin);
        units("bottomMargin", page.bottomMargin);
        font(page.font);
        if (m_version >= 3) { // a file of version 2 holds none of these, all at their defaults
            flag("rollPaper", page.rollPaper);
            attr("copies", QString::number(page.copies));
            // All MaxCopies label attributes are written, empty ones included. readPage drops
            // trailing empty labels again.
            for (int i = 0; i < MaxCopies; ++i)
                attr(CopyLabelAttribute(i), page.copyLabels.value(i));
            units("backgroundLeft", page.backgroundRect.left);
            units("backgroundTop", page.backgroundRect.top);
            units("backgroundWidth", page.backgroundRect.width);
            units("backgroundHeight", page.backgroundRect.height);
            // The background image is written as Base64 text, which fromBase64 reverses on
            // reading.
            attr("background", QString::fromLatin1(page.backgroundImage.toBase64()));
        }
        for (const ReportBand &band : page.bands)
            write(band);
        m_xml.writeEndElement();
    }

    void write(const ReportBand &band) {
        m_xml.writeStartElement(QStringLiteral("Band"));
        attr("name", band.name);
        attr("kind", nameOf(bandKinds, band.kind));
        units("height", band.height);
        attr("dataSet", band.dataSet);
        flag("visible", band.visible);
        flag("canGrow", band.canGrow);
        attr("rowsPerPage", QString::number(band.rowsPerPage));
        attr("fillerBand", band.fillerBand);
        for (const ReportObject &object : band.objects)
            std::visit([this](const auto &o) { write(o); }, object);
        m_xml.writeEndElement();
    }

    void write(const MemoObject &memo) {
        // Objects are empty elements. readBand fails on any child element inside one.
        m_xml.writeEmptyElement(QStringLiteral("Memo"));
        rect(memo.name, memo.rect);
        attr("text", memo.text);
        font(memo.font);
        attr("hAlign", nameOf(hAligns, memo.hAlign));
        attr("vAlign", nameOf(vAligns, memo.vAlign));
        attr("displayFormat", memo.displayFormat);
        flag("allowExpressions", memo.allowExpressions);
        flag("wordWrap", memo.wordWrap);
        flag("autoWidth", memo.autoWidth);
        flag("canGrow", memo.canGrow);
        flag("shrinkToFit", memo.shrinkToFit);
        attr("minFontSize", QString::number(memo.minFontSize, 'g', QLocale::FloatingPointShortest));
        attr("bandAlign", nameOf(bandAligns, memo.bandAlign));
        units("gapX", memo.gapX);
        units("gapY", memo.gapY);
        flag("frameLeft", memo.frameLeft);
        flag("frameTop", memo.frameTop);
        flag("frameRight", memo.frameRight);
        flag("frameBottom", memo.frameBottom);
        pen("frame", memo.frame);
        attr("fill", colorText(memo.fill));
        tail(memo.bandGrowth, memo.visible);
    }

    void write(const LineObject &line) {
        m_xml.writeEmptyElement(QStringLiteral("Line"));
        rect(line.name, line.rect);
        pen("line", line.pen);
        tail(line.bandGrowth, line.visible);
    }

    void write(const RectangleObject &rectangle) {
        m_xml.writeEmptyElement(QStringLiteral("Rectangle"));
        rect(rectangle.name, rectangle.rect);
        pen("line", rectangle.pen);
        attr("fill", colorText(rectangle.fill));
        tail(rectangle.bandGrowth, rectangle.visible);
    }

    void write(const PictureObject &picture) {
        m_xml.writeEmptyElement(QStringLiteral("Picture"));
        rect(picture.name, picture.rect);
        flag("keepAspect", picture.keepAspect);
        tail(picture.bandGrowth, picture.visible);
        // Picture data is written as Base64, like the page background.
        attr("data", QString::fromLatin1(picture.imageData.toBase64()));
    }

    void write(const BarcodeObject &barcode) {
        m_xml.writeEmptyElement(QStringLiteral("Barcode"));
        rect(barcode.name, barcode.rect);
        attr("kind", nameOf(barcodeKinds, barcode.kind));
        attr("text", barcode.text);
        attr("errorLevel", nameOf(errorLevels, barcode.errorLevel));
        pen("frame", barcode.frame);
        tail(barcode.bandGrowth, barcode.visible);
    }

    void write(const CheckBoxObject &checkBox) {
        m_xml.writeEmptyElement(QStringLiteral("CheckBox"));
        rect(checkBox.name, checkBox.rect);
        attr("expression", checkBox.expression);
        attr("mark", nameOf(checkMarks, checkBox.mark));
        pen("line", checkBox.pen);
        tail(checkBox.bandGrowth, checkBox.visible);
    }

    void write(const RichTextObject &richText) {
        m_xml.writeEmptyElement(QStringLiteral("RichText"));
        rect(richText.name, richText.rect);
        attr("text", richText.text);
        font(richText.font);
        flag("shrinkToFit", richText.shrinkToFit);
        attr("minFontSize", QString::number(richText.minFontSize, 'g', QLocale::FloatingPointShortest));
        units("gapX", richText.gapX);
        units("gapY", richText.gapY);
        tail(richText.bandGrowth, richText.visible);
    }

    QXmlStreamWriter m_xml;
    // Replaced by versionFor at the start of write(Report).
    int m_version = ReportFileVersion;
};

// ---- reading ---------------------------------------------------------------------------

[[noreturn]] void fail(const QXmlStreamReader &xml, const QString &what) {
    // Every read error names the current line of the XML source, for example "第12行：" before the
    // message.
    throw ReportError(QStringLiteral("第%1行：%2").arg(xml.lineNumber()).arg(what));
}

// The attributes of the current element: each read once, none unknown, every value checked.
class Attributes {
public:
    // Rejects unknown names here, before any value is read. Names compare exactly, so "Name" does
    // not match "name".
    Attributes(const QXmlStreamReader &xml, std::initializer_list<const char *> known)
        : m_xml(xml)
        , m_attributes(xml.attributes()) {
        for (const QXmlStreamAttribute &a : m_attributes) {
            bool ok = false;
            for (const char *k : known)
                ok = ok || a.name() == QLatin1String(k);
            if (!ok)
                fail(m_xml, QStringLiteral("元素“%1”没有属性“%2”。").arg(xml.name(), a.name()));
        }
    }

    bool has(const char *name) const { return m_attributes.hasAttribute(QLatin1String(name)); }
    // The fallback is used only for a missing attribute. A present but empty attribute yields an
    // empty text.
    QString text(const char *name, const QString &fallback = {}) const {
        return has(name) ? m_attributes.value(QLatin1String(name)).toString() : fallback;
    }

    // As in every converter below, a missing attribute gives the fallback, while a present value
    // that cannot be converted fails the whole read.
    int units(const char *name, int fallback) const {
        if (!has(name))
            return fallback;
        int value = 0;
        if (!TextToUnits(text(name), value))
            bad(name);
        return value;
    }

    int integer(const char *name, int fallback) const {
        if (!has(name))
            return fallback;
        bool ok = false;
        // QString::toInt accepts only whole numbers, so "3.0" is rejected.
        const int value = text(name).toInt(&ok);
        if (!ok)
            bad(name);
        return value;
    }

    double number(const char *name, double fallback) const {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            bad(name);
        return value;
    }

    bool flag(const char *name, bool fallback) const {
        if (!has(name))
            return fallback;
        const QString value = text(name);
        // Only the exact words written by boolText are accepted. "True" and "1" both fail.
        if (value != QLatin1String("true") && value != QLatin1String("false"))
            bad(name);
        return value == QLatin1String("true");
    }

    QColor color(const char *name, const QColor &fallback) const {
        if (!has(name))
            return fallback;
        const QString value = text(name);
        // "none" is the text colorText writes for an invalid colour.
        if (value == QLatin1String("none"))
            return QColor();
        const QColor color = QColor::fromString(value);
        // Values must start with '#', so colour names such as "red" are rejected even though
        // QColor::fromString would accept them.
        if (!value.startsWith(u'#') || !color.isValid())
            bad(name);
        return color;
    }

    template <typename E> E choice(const char *name, const Names<E> &names, E fallback) const {
        if (!has(name))
            return fallback;
        const QString value = text(name);
        for (const auto &[v, n] : names)
            if (value == QLatin1String(n))
                return v;
        // bad() never returns, so no value is needed after the loop.
        bad(name);
    }

private:
    [[noreturn]] void bad(const char *name) const {
        // The message quotes both the attribute name and the rejected value.
        fail(m_xml, QStringLiteral("属性“%1”的值“%2”无效。").arg(QLatin1String(name), text(name)));
    }

    // Refers to the reader, so each Attributes object is kept in a narrow scope and finishes
    // before the reader moves on to the next element.
    const QXmlStreamReader &m_xml;
    const QXmlStreamAttributes m_attributes;
};

class Reader {
public:
    explicit Reader(const QByteArray &xml)
        : m_xml(xml) {}

    // The first start element must be the root. Before it, readNextStartElement finding nothing
    // means the input holds no element at all or is not well-formed XML.
    Report read() {
        if (!m_xml.readNextStartElement())
            failXml(QStringLiteral("不是报表文件。"));
        if (m_xml.name() != RootElement)
            fail(m_xml, QStringLiteral("不是报表文件（根元素为“%1”）。").arg(m_xml.name()));
        Report report;
        {
            const Attributes a(m_xml, {"version", "printer", "previewZoom"});
            if (!a.has("version"))
                fail(m_xml, QStringLiteral("缺少版本号。"));
            // A non-numeric version fails inside integer(). Numeric versions are then checked as
            // too new first and below 1 second.
            const int version = a.integer("version", 0);
            if (version > ReportFileVersion)
                fail(m_xml, QStringLiteral("报表文件的版本%1比本程序新（本程序读取版本%2）。")
                                .arg(version)
                                .arg(ReportFileVersion));
            if (version < 1)
                fail(m_xml, QStringLiteral("版本号“%1”无效。").arg(a.text("version")));
            // Decides below whether bar code, check box and rich-text elements are allowed.
            m_version = version;
            report.printerName = a.text("printer");
            report.previewZoom = a.integer("previewZoom", report.previewZoom);
        }
        // Every child of the root must be a Page. readNextStartElement stops at the root's end tag
        // or on an XML error, so hasError is checked after the loop.
        while (m_xml.readNextStartElement()) {
            expect(QStringLiteral("Page"));
            report.pages.append(readPage());
        }
        if (m_xml.hasError())
            failXml(QString());
        // Reads past the root's end tag to the end of input. A second element there makes
        // QXmlStreamReader report an error, which is raised below.
        m_xml.readNext();
        while (!m_xml.atEnd() && !m_xml.hasError()) // only comments and blanks may follow
            m_xml.readNext();
        if (m_xml.hasError())
            failXml(QString());
        return report;
    }

private:
    // The XML parser's own error text wins. The fallback is used only when the parser reports no
    // error.
    [[noreturn]] void failXml(const QString &fallback) {
        fail(m_xml,
             m_xml.hasError() ? QStringLiteral("不是有效的XML（%1）。").arg(m_xml.errorString()) : fallback);
    }

    void expect(const QString &element) {
        // Called with the expected name and failing with the name found. Given an empty name, it
        // fails for any element.
        if (m_xml.name() != element)
            fail(m_xml, QStringLiteral("此处不能有元素“%1”。").arg(m_xml.name()));
    }

    // Each font attribute that is missing comes from the fallback font. This lets memos and rich
    // text inherit the page font attribute by attribute.
    static ReportFont readFont(const Attributes &a, const ReportFont &fallback) {
        ReportFont f;
        f.family = a.text("fontFamily", fallback.family);
        f.pointSize = a.number("fontSize", fallback.pointSize);
        f.bold = a.flag("fontBold", fallback.bold);
        f.italic = a.flag("fontItalic", fallback.italic);
        f.underline = a.flag("fontUnderline", fallback.underline);
        f.color = a.color("fontColor", fallback.color);
        return f;
    }

    static ReportRect readRect(const Attributes &a) {
        // A missing coordinate or size reads as 0.
        return {a.units("left", 0), a.units("top", 0), a.units("width", 0), a.units("height", 0)};
    }

    static ReportPen readPen(const Attributes &a, const char *prefix,
                             const ReportPen &fallback = ReportPen()) {
        const QByteArray base(prefix);
        // Starts from the fallback pen, so only attributes present in the file replace its values.
        ReportPen p = fallback;
        p.width = a.units(base + "Width", p.width);
        p.color = a.color(base + "Color", p.color);
        p.style = a.choice(base + "Style", lineStyles, p.style);
        return p;
    }

    ReportPage readPage() {
        ReportPage page;
        {
            // The Attributes object lives only in this block, so the page's values are read before
            // the reader moves on to its bands.
            const Attributes a(
                m_xml,
                {"name",           "paperWidth",    "paperHeight",     "leftMargin",       "topMargin",
                 "rightMargin",    "bottomMargin",  "fontFamily",      "fontSize",         "fontBold",
                 "fontItalic",     "fontUnderline", "fontColor",       "rollPaper",        "copies",
                 "copyLabel1",     "copyLabel2",    "copyLabel3",      "copyLabel4",       "copyLabel5",
                 "backgroundLeft", "backgroundTop", "backgroundWidth", "backgroundHeight", "background"});
            page.name = a.text("name");
            page.paperWidth = a.units("paperWidth", page.paperWidth);
            page.paperHeight = a.units("paperHeight", page.paperHeight);
            page.leftMargin = a.units("leftMargin", page.leftMargin);
            page.topMargin = a.units("topMargin", page.topMargin);
            page.rightMargin = a.units("rightMargin", page.rightMargin);
            page.bottomMargin = a.units("bottomMargin", page.bottomMargin);
            page.font = readFont(a, page.font);
            page.rollPaper = a.flag("rollPaper", page.rollPaper);
            page.copies = a.integer("copies", page.copies);
            // Reads every label slot, then drops trailing empty ones. For example, "A", "", "C",
            // "", "" becomes ["A", "", "C"], matching what the writer was given.
            for (int i = 0; i < MaxCopies; ++i)
                page.copyLabels.append(a.text(CopyLabelAttribute(i)));
            while (!page.copyLabels.isEmpty() && page.copyLabels.last().isEmpty())
                page.copyLabels.removeLast();
            page.backgroundRect = {a.units("backgroundLeft", 0), a.units("backgroundTop", 0),
                                   a.units("backgroundWidth", 0), a.units("backgroundHeight", 0)};
            // Corrupt Base64 fails the read and names the page.
            const auto background = fromBase64(a.text("background"));
            if (!background)
                fail(m_xml, QStringLiteral("页面“%1”的背景图片数据无效。").arg(page.name));
            page.backgroundImage = *background;
        }
        while (m_xml.readNextStartElement()) {
            expect(QStringLiteral("Band"));
            // Bands get the page font so that their memos and rich texts can inherit it.
            page.bands.append(readBand(page.font));
        }
        return page;
    }

    ReportBand readBand(const ReportFont &pageFont) {
        ReportBand band;
        {
            const Attributes a(m_xml, {"name", "kind", "height", "dataSet", "visible", "canGrow",
                                       "rowsPerPage", "fillerBand"});
            band.name = a.text("name");
            // The band kind has no default in the file: a band without one fails.
            if (!a.has("kind"))
                fail(m_xml, QStringLiteral("带区“%1”缺少类型。").arg(band.name));
            band.kind = a.choice("kind", bandKinds, band.kind);
            band.height = a.units("height", band.height);
            band.dataSet = a.text("dataSet");
            band.visible = a.flag("visible", band.visible);
            band.canGrow = a.flag("canGrow", band.canGrow);
            band.rowsPerPage = a.integer("rowsPerPage", band.rowsPerPage);
            band.fillerBand = a.text("fillerBand");
        }
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("Memo"))
                band.objects.append(readMemo(pageFont));
            else if (name == QLatin1String("Line"))
                band.objects.append(readLine());
            else if (name == QLatin1String("Rectangle"))
                band.objects.append(readRectangle());
            else if (name == QLatin1String("Picture"))
                band.objects.append(readPicture());
            else if (name == QLatin1String("Barcode") && m_version >= 3)
                band.objects.append(readBarcode());
            else if (name == QLatin1String("CheckBox") && m_version >= 3)
                band.objects.append(readCheckBox());
            else if (name == QLatin1String("RichText") && m_version >= 3)
                band.objects.append(readRichText(pageFont));
            else
                expect(QStringLiteral("Memo"));
            // Inside an empty element this call meets its end tag, returns false and leaves the
            // reader ready for the next sibling. Returning true means the object has a child
            // element, which fails.
            if (m_xml.readNextStartElement()) // objects hold no elements
                expect(QString());
        }
        return band;
    }

    // A missing font attribute is taken from the page font, and a missing frame attribute from a
    // default ReportPen.
    MemoObject readMemo(const ReportFont &pageFont) {
        const Attributes a(m_xml, {"name",        "left",       "top",           "width",
                                   "height",      "text",       "fontFamily",    "fontSize",
                                   "fontBold",    "fontItalic", "fontUnderline", "fontColor",
                                   "hAlign",      "vAlign",     "displayFormat", "allowExpressions",
                                   "wordWrap",    "autoWidth",  "canGrow",       "shrinkToFit",
                                   "minFontSize", "bandAlign",  "gapX",          "gapY",
                                   "frameLeft",   "frameTop",   "frameRight",    "frameBottom",
                                   "frameWidth",  "frameColor", "frameStyle",    "fill",
                                   "bandGrowth",  "visible"});
        MemoObject m;
        m.name = a.text("name");
        m.rect = readRect(a);
        m.text = a.text("text");
        m.font = readFont(a, pageFont);
        m.hAlign = a.choice("hAlign", hAligns, m.hAlign);
        m.vAlign = a.choice("vAlign", vAligns, m.vAlign);
        m.displayFormat = a.text("displayFormat");
        m.allowExpressions = a.flag("allowExpressions", m.allowExpressions);
        m.wordWrap = a.flag("wordWrap", m.wordWrap);
        m.autoWidth = a.flag("autoWidth", m.autoWidth);
        m.canGrow = a.flag("canGrow", m.canGrow);
        m.shrinkToFit = a.flag("shrinkToFit", m.shrinkToFit);
        m.minFontSize = a.number("minFontSize", m.minFontSize);
        m.bandAlign = a.choice("bandAlign", bandAligns, m.bandAlign);
        m.gapX = a.units("gapX", m.gapX);
        m.gapY = a.units("gapY", m.gapY);
        m.frameLeft = a.flag("frameLeft", m.frameLeft);
        m.frameTop = a.flag("frameTop", m.frameTop);
        m.frameRight = a.flag("frameRight", m.frameRight);
        m.frameBottom = a.flag("frameBottom", m.frameBottom);
        m.frame = readPen(a, "frame");
        m.fill = a.color("fill", m.fill);
        m.bandGrowth = a.choice("bandGrowth", growths, m.bandGrowth);
        m.visible = a.flag("visible", m.visible);
        return m;
    }

    LineObject readLine() {
        const Attributes a(m_xml, {"name", "left", "top", "width", "height", "lineWidth", "lineColor",
                                   "lineStyle", "bandGrowth", "visible"});
        LineObject l;
        l.name = a.text("name");
        l.rect = readRect(a);
        // Lines use the "line" prefix for their pen, the same as Writer.
        l.pen = readPen(a, "line");
        l.bandGrowth = a.choice("bandGrowth", growths, l.bandGrowth);
        l.visible = a.flag("visible", l.visible);
        return l;
    }

    RectangleObject readRectangle() {
        const Attributes a(m_xml, {"name", "left", "top", "width", "height", "lineWidth", "lineColor",
                                   "lineStyle", "fill", "bandGrowth", "visible"});
        RectangleObject r;
        r.name = a.text("name");
        r.rect = readRect(a);
        r.pen = readPen(a, "line");
        r.fill = a.color("fill", r.fill);
        r.bandGrowth = a.choice("bandGrowth", growths, r.bandGrowth);
        r.visible = a.flag("visible", r.visible);
        return r;
    }

    PictureObject readPicture() {
        const Attributes a(
            m_xml, {"name", "left", "top", "width", "height", "keepAspect", "bandGrowth", "visible", "data"});
        PictureObject p;
        p.name = a.text("name");
        p.rect = readRect(a);
        p.keepAspect = a.flag("keepAspect", p.keepAspect);
        p.bandGrowth = a.choice("bandGrowth", growths, p.bandGrowth);
        p.visible = a.flag("visible", p.visible);
        // Picture data that is not valid Base64 fails the read and names the picture.
        const auto decoded = fromBase64(a.text("data"));
        if (!decoded)
            fail(m_xml, QStringLiteral("图片“%1”的数据无效。").arg(p.name));
        p.imageData = *decoded;
        return p;
    }

    BarcodeObject readBarcode() {
        const Attributes a(m_xml, {"name", "left", "top", "width", "height", "kind", "text", "errorLevel",
                                   "frameWidth", "frameColor", "frameStyle", "bandGrowth", "visible"});
        BarcodeObject b;
        b.name = a.text("name");
        b.rect = readRect(a);
        b.kind = a.choice("kind", barcodeKinds, b.kind);
        b.text = a.text("text");
        b.errorLevel = a.choice("errorLevel", errorLevels, b.errorLevel);
        // A missing frame attribute keeps the bar code's own default frame rather than a plain
        // ReportPen.
        b.frame = readPen(a, "frame", b.frame);
        b.bandGrowth = a.choice("bandGrowth", growths, b.bandGrowth);
        b.visible = a.flag("visible", b.visible);
        return b;
    }

    CheckBoxObject readCheckBox() {
        const Attributes a(m_xml, {"name", "left", "top", "width", "height", "expression", "mark",
                                   "lineWidth", "lineColor", "lineStyle", "bandGrowth", "visible"});
        CheckBoxObject c;
        c.name = a.text("name");
        c.rect = readRect(a);
        c.expression = a.text("expression");
        // The mark must be one of the texts in checkMarks.
        c.mark = a.choice("mark", checkMarks, c.mark);
        c.pen = readPen(a, "line");
        c.bandGrowth = a.choice("bandGrowth", growths, c.bandGrowth);
        c.visible = a.flag("visible", c.visible);
        return c;
    }

    RichTextObject readRichText(const ReportFont &pageFont) {
        const Attributes a(m_xml, {"name", "left", "top", "width", "height", "text", "fontFamily", "fontSize",
                                   "fontBold", "fontItalic", "fontUnderline", "fontColor", "shrinkToFit",
                                   "minFontSize", "gapX", "gapY", "bandGrowth", "visible"});
        RichTextObject r;
        r.name = a.text("name");
        r.rect = readRect(a);
        r.text = a.text("text");
        // Like a memo, rich text inherits each missing font attribute from the page font.
        r.font = readFont(a, pageFont);
        r.shrinkToFit = a.flag("shrinkToFit", r.shrinkToFit);
        r.minFontSize = a.number("minFontSize", r.minFontSize);
        r.gapX = a.units("gapX", r.gapX);
        r.gapY = a.units("gapY", r.gapY);
        r.bandGrowth = a.choice("bandGrowth", growths, r.bandGrowth);
        r.visible = a.flag("visible", r.visible);
        return r;
    }

    QXmlStreamReader m_xml;
    // Replaced by the root's version in read(), before any page is read.
    int m_version = ReportFileVersion;
};

} // namespace

// A file that parses but breaks a report rule still fails, through ValidateReport.
Report ReadReportXml(const QByteArray &xml) {
    Report report = Reader(xml).read();
    ValidateReport(report);
    return report;
}

// Writes without validating. SaveReportFile validates before calling this.
QByteArray WriteReportXml(const Report &report) {
    QByteArray out;
    Writer(&out).write(report);
    return out;
}

Report LoadReportFile(const QString &fileName) {
    // Messages show only the file's name, without its folder.
    const QString shown = QFileInfo(fileName).fileName();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("无法打开报表文件“%1”：%2").arg(shown, file.errorString()));
    try {
        return ReadReportXml(file.readAll());
    } catch (const ReportError &e) {
        throw ReportError(QStringLiteral("报表文件“%1”无法读取：%2").arg(shown, e.message()));
    }
}

void SaveReportFile(const Report &report, const QString &fileName) {
    // Validation comes first, so a report that breaks a rule never touches the file on disk.
    ValidateReport(report);
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteReportXml(report)) < 0 || !file.commit())
        throw ReportError(QStringLiteral("无法保存报表文件“%1”：%2").arg(fileName, file.errorString()));
}
