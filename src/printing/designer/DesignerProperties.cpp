/*
 * A table-driven model for the designer's property grid. Each editable attribute of a report
 * object, a band or a page is one Def: its key, its label, its editor type and choices, an applies
 * test, and a getter and setter through QVariant. The public functions walk these static tables:
 * the Rows functions build PropertyRow lists for the entries that apply, the Set functions find an
 * entry by key and write through its setter, and the Caption functions return a label without its
 * bracketed unit. Objects are a std::variant, so small helpers reach the members that only some
 * kinds have. Pages are reached through a PageTarget, which also lets page rows edit report-wide
 * fields.
 */
#include "printing/designer/DesignerProperties.h"

#include <functional>

namespace {

template <typename T> struct Def {
    // findDef matches this against the key the caller passes; it is also what PropertyRow::key
    // carries.
    const char *key;
    const char *label;
    PropertyType type;
    // These are the int values and display names offered to a Choice editor; the other entries
    // leave it empty.
    QList<PropertyChoice> choices;
    std::function<bool(const T &)> applies; // empty: every one
    // get and set are called only after applies has passed or is empty, so they dereference the
    // kind-specific pointers without checking.
    std::function<QVariant(const T &)> get;
    std::function<void(T &, const QVariant &)> set;
};

// Choice values are enum values cast to int, matching the getters that return int(...) for enum
// fields.
const QList<PropertyChoice> hAlignChoices = {{int(HAlign::Left), QStringLiteral("左对齐")},
                                             {int(HAlign::Center), QStringLiteral("居中")},
                                             {int(HAlign::Right), QStringLiteral("右对齐")}};
const QList<PropertyChoice> vAlignChoices = {{int(VAlign::Top), QStringLiteral("顶端")},
                                             {int(VAlign::Center), QStringLiteral("居中")},
                                             {int(VAlign::Bottom), QStringLiteral("底端")}};
const QList<PropertyChoice> bandAlignChoices = {{int(BandAlign::None), QStringLiteral("不对齐")},
                                                {int(BandAlign::Left), QStringLiteral("靠左")},
                                                {int(BandAlign::Center), QStringLiteral("居中")},
                                                {int(BandAlign::Right), QStringLiteral("靠右")}};
const QList<PropertyChoice> lineStyleChoices = {{int(LineStyle::Solid), QStringLiteral("实线")},
                                                {int(LineStyle::Dash), QStringLiteral("虚线")},
                                                {int(LineStyle::Dot), QStringLiteral("点线")}};
const QList<PropertyChoice> barcodeKindChoices = {
    {int(BarcodeKind::QrCode), QStringLiteral("QR码")},
    {int(BarcodeKind::Code128), QStringLiteral("Code 128")},
    {int(BarcodeKind::Ean13), QStringLiteral("EAN-13")},
    {int(BarcodeKind::DataMatrix), QStringLiteral("Data Matrix")}};
const QList<PropertyChoice> errorLevelChoices = {{int(QrErrorLevel::L), QStringLiteral("L (7%)")},
                                                 {int(QrErrorLevel::M), QStringLiteral("M (15%)")},
                                                 {int(QrErrorLevel::Q), QStringLiteral("Q (25%)")},
                                                 {int(QrErrorLevel::H), QStringLiteral("H (30%)")}};
const QList<PropertyChoice> checkMarkChoices = {{int(CheckMark::Tick), QStringLiteral("勾")},
                                                {int(CheckMark::Cross), QStringLiteral("叉")}};
const QList<PropertyChoice> growthChoices = {{int(BandGrowth::None), QStringLiteral("不变")},
                                             {int(BandGrowth::Stretch), QStringLiteral("随带区拉长")},
                                             {int(BandGrowth::Shift), QStringLiteral("随带区下移")}};

// as returns nullptr when the variant holds another kind; every caller first checks the kind
// through applies.
template <typename O> O *as(ReportObject &object) {
    return std::get_if<O>(&object);
}
template <typename O> const O *as(const ReportObject &object) {
    return std::get_if<O>(&object);
}
template <typename O> bool is(const ReportObject &object) {
    return std::holds_alternative<O>(object);
}

// rectOf and nameOf compile only because each alternative of ReportObject has a rect and a name
// member.
ReportRect &rectOf(ReportObject &object) {
    return std::visit([](auto &o) -> ReportRect & { return o.rect; }, object);
}
QString &nameOf(ReportObject &object) {
    return std::visit([](auto &o) -> QString & { return o.name; }, object);
}
// Every alternative has bandGrowth and visible too, so these rows apply to all objects.
BandGrowth growthOf(const ReportObject &object) {
    return std::visit([](const auto &o) { return o.bandGrowth; }, object);
}
bool visibleOf(const ReportObject &object) {
    return std::visit([](const auto &o) { return o.visible; }, object);
}
// The pen of a line or a rectangle; nullptr for the others.
const ReportPen *linePen(const ReportObject &object) {
    if (const auto *l = as<LineObject>(object))
        return &l->pen;
    if (const auto *r = as<RectangleObject>(object))
        return &r->pen;
    // Check boxes also count here, so the line width, colour and style rows are shown for them
    // too.
    if (const auto *c = as<CheckBoxObject>(object))
        return &c->pen;
    return nullptr;
}
ReportPen *linePen(ReportObject &object) {
    // The non-const overload reuses the const lookup. The const_cast is valid because the object
    // itself is not const.
    return const_cast<ReportPen *>(linePen(std::as_const(object)));
}
bool hasLinePen(const ReportObject &o) {
    return linePen(o) != nullptr;
}
// Only memos and rectangles have a fill; the fill row applies only when this returns a pointer.
const QColor *fillOf(const ReportObject &object) {
    if (const auto *m = as<MemoObject>(object))
        return &m->fill;
    if (const auto *r = as<RectangleObject>(object))
        return &r->fill;
    return nullptr;
}

// The frame of a memo or a bar code; nullptr for the others.
const ReportPen *framePen(const ReportObject &object) {
    // Memos and bar codes share the frame width, colour and style rows through this lookup.
    if (const auto *m = as<MemoObject>(object))
        return &m->frame;
    if (const auto *b = as<BarcodeObject>(object))
        return &b->frame;
    return nullptr;
}
// Same pattern as the line-pen overload: the const lookup is reused on a non-const object.
ReportPen *framePen(ReportObject &object) {
    return const_cast<ReportPen *>(framePen(std::as_const(object)));
}
bool hasFramePen(const ReportObject &o) {
    return framePen(o) != nullptr;
}
// The text a memo, a bar code or a rich text prints (a check box's is its expression).
const QString *textOf(const ReportObject &object) {
    // Check boxes are absent here, so the text row never applies to them; their expression has its
    // own row.
    if (const auto *m = as<MemoObject>(object))
        return &m->text;
    if (const auto *b = as<BarcodeObject>(object))
        return &b->text;
    if (const auto *r = as<RichTextObject>(object))
        return &r->text;
    return nullptr;
}
// The font of a memo or a rich text.
const ReportFont *fontOf(const ReportObject &object) {
    // Memos and rich texts return their font; any other kind returns nullptr, so the font rows
    // only apply to those two.
    if (const auto *m = as<MemoObject>(object))
        return &m->font;
    if (const auto *r = as<RichTextObject>(object))
        return &r->font;
    return nullptr;
}
// hasFont serves as the applies test for every font row, so those rows show only when fontOf has a
// font.
bool hasFont(const ReportObject &o) {
    return fontOf(o) != nullptr;
}

using ObjectDef = Def<ReportObject>;

// An attribute of one object kind read and written through a member pointer.
template <typename O, typename V>
ObjectDef member(const char *key, const char *label, PropertyType type, V O::*field,
                 QList<PropertyChoice> choices = {}) {
    // The applies test is is<O>, so the lambdas may dereference as<O> without checking. A row
    // appears only when every selected object is of kind O.
    return {key,
            label,
            type,
            choices,
            is<O>,
            [field](const ReportObject &o) {
                // Enum fields travel as int so they compare equal to the choice values; other
                // fields use QVariant::fromValue of their own type.
                if constexpr (std::is_enum_v<V>)
                    return QVariant(int(as<O>(o)->*field));
                else
                    return QVariant::fromValue(as<O>(o)->*field);
            },
            [field](ReportObject &o, const QVariant &v) {
                // The setter turns the editor's int back into the enum.
                if constexpr (std::is_enum_v<V>)
                    as<O>(o)->*field = V(v.toInt());
                else
                    as<O>(o)->*field = v.value<V>();
            }};
}

// Shrinking and inner margins: the same attributes of a memo and a rich text.
template <typename V>
ObjectDef textBoxPart(const char *key, const char *label, PropertyType type, V MemoObject::*memoField,
                      V RichTextObject::*richField) {
    // One key covers both kinds, so a selection that mixes memos and rich texts still gets a
    // shared row.
    return {key,
            label,
            type,
            {},
            [](const ReportObject &o) { return is<MemoObject>(o) || is<RichTextObject>(o); },
            [=](const ReportObject &o) {
                return QVariant::fromValue(is<MemoObject>(o) ? as<MemoObject>(o)->*memoField
                                                             : as<RichTextObject>(o)->*richField);
            },
            [=](ReportObject &o, const QVariant &v) {
                if (is<MemoObject>(o))
                    as<MemoObject>(o)->*memoField = v.value<V>();
                else
                    as<RichTextObject>(o)->*richField = v.value<V>();
            }};
}

// fontOf returns a const pointer, so the setter casts it away. The object passed is non-const, so
// the write is valid.
template <typename V>
ObjectDef fontPart(const char *key, const char *label, PropertyType type, V ReportFont::*member) {
    return {key,
            label,
            type,
            {},
            hasFont,
            [member](const ReportObject &o) { return QVariant::fromValue(fontOf(o)->*member); },
            [member](ReportObject &o, const QVariant &v) {
                const_cast<ReportFont *>(fontOf(o))->*member = v.value<V>();
            }};
}

// With an empty applies test the position and size rows exist for every object. The value is
// written as a whole number of units.
ObjectDef rectPart(const char *key, const char *label, int ReportRect::*member) {
    return {key,
            label,
            PropertyType::Length,
            {},
            {},
            [member](const ReportObject &o) { return QVariant(ObjectRect(o).*member); },
            [member](ReportObject &o, const QVariant &v) { rectOf(o).*member = v.toInt(); }};
}

// The table is built once, on first use. Its order is the order rows appear in the grid.
const QList<ObjectDef> &objectDefs() {
    static const QList<ObjectDef> defs = {
        {"name",
         "名称",
         PropertyType::Text,
         {},
         {},
         [](const ReportObject &o) { return QVariant(ObjectName(o)); },
         [](ReportObject &o, const QVariant &v) { nameOf(o) = v.toString(); }},
        rectPart("left", "左 (毫米)", &ReportRect::left),
        rectPart("top", "上 (毫米)", &ReportRect::top),
        rectPart("width", "宽 (毫米)", &ReportRect::width),
        rectPart("height", "高 (毫米)", &ReportRect::height),
        {"text",
         "文本",
         PropertyType::Text,
         {},
         [](const ReportObject &o) { return textOf(o) != nullptr; },
         [](const ReportObject &o) { return QVariant(*textOf(o)); },
         [](ReportObject &o, const QVariant &v) { *const_cast<QString *>(textOf(o)) = v.toString(); }},
        member("kind", "条码类型", PropertyType::Choice, &BarcodeObject::kind, barcodeKindChoices),
        member("errorLevel", "QR码纠错等级", PropertyType::Choice, &BarcodeObject::errorLevel,
               errorLevelChoices),
        member("expression", "勾选条件", PropertyType::Text, &CheckBoxObject::expression),
        member("mark", "勾选标记", PropertyType::Choice, &CheckBoxObject::mark, checkMarkChoices),
        fontPart("fontFamily", "字体", PropertyType::Text, &ReportFont::family),
        fontPart("fontSize", "字号 (磅)", PropertyType::Points, &ReportFont::pointSize),
        fontPart("fontBold", "粗体", PropertyType::Flag, &ReportFont::bold),
        fontPart("fontItalic", "斜体", PropertyType::Flag, &ReportFont::italic),
        fontPart("fontUnderline", "下划线", PropertyType::Flag, &ReportFont::underline),
        fontPart("fontColor", "字体颜色", PropertyType::Color, &ReportFont::color),
        member("hAlign", "水平对齐", PropertyType::Choice, &MemoObject::hAlign, hAlignChoices),
        member("vAlign", "垂直对齐", PropertyType::Choice, &MemoObject::vAlign, vAlignChoices),
        member("displayFormat", "显示格式", PropertyType::Text, &MemoObject::displayFormat),
        member("allowExpressions", "解析数据字段", PropertyType::Flag, &MemoObject::allowExpressions),
        member("wordWrap", "自动换行", PropertyType::Flag, &MemoObject::wordWrap),
        member("autoWidth", "宽度随文本", PropertyType::Flag, &MemoObject::autoWidth),
        member("canGrow", "高度随文本", PropertyType::Flag, &MemoObject::canGrow),
        textBoxPart("shrinkToFit", "放不下时缩小字体", PropertyType::Flag, &MemoObject::shrinkToFit,
                    &RichTextObject::shrinkToFit),
        textBoxPart("minFontSize", "最小字号 (磅)", PropertyType::Points, &MemoObject::minFontSize,
                    &RichTextObject::minFontSize),
        member("bandAlign", "在带区中的位置", PropertyType::Choice, &MemoObject::bandAlign, bandAlignChoices),
        textBoxPart("gapX", "左右内边距 (毫米)", PropertyType::Length, &MemoObject::gapX,
                    &RichTextObject::gapX),
        textBoxPart("gapY", "上下内边距 (毫米)", PropertyType::Length, &MemoObject::gapY,
                    &RichTextObject::gapY),
        member("frameLeft", "左框线", PropertyType::Flag, &MemoObject::frameLeft),
        member("frameTop", "上框线", PropertyType::Flag, &MemoObject::frameTop),
        member("frameRight", "右框线", PropertyType::Flag, &MemoObject::frameRight),
        member("frameBottom", "下框线", PropertyType::Flag, &MemoObject::frameBottom),
        {"frameWidth",
         "框线宽度 (毫米)",
         PropertyType::Length,
         {},
         hasFramePen,
         [](const ReportObject &o) { return QVariant(framePen(o)->width); },
         [](ReportObject &o, const QVariant &v) { framePen(o)->width = v.toInt(); }},
        {"frameColor",
         "框线颜色",
         PropertyType::Color,
         {},
         hasFramePen,
         [](const ReportObject &o) { return QVariant(framePen(o)->color); },
         [](ReportObject &o, const QVariant &v) { framePen(o)->color = v.value<QColor>(); }},
        {"frameStyle", "框线样式", PropertyType::Choice, lineStyleChoices, hasFramePen,
         [](const ReportObject &o) { return QVariant(int(framePen(o)->style)); },
         [](ReportObject &o, const QVariant &v) { framePen(o)->style = LineStyle(v.toInt()); }},
        {"lineWidth",
         "线宽 (毫米)",
         PropertyType::Length,
         {},
         hasLinePen,
         [](const ReportObject &o) { return QVariant(linePen(o)->width); },
         [](ReportObject &o, const QVariant &v) { linePen(o)->width = v.toInt(); }},
        {"lineColor",
         "线条颜色",
         PropertyType::Color,
         {},
         hasLinePen,
         [](const ReportObject &o) { return QVariant(linePen(o)->color); },
         [](ReportObject &o, const QVariant &v) { linePen(o)->color = v.value<QColor>(); }},
        {"lineStyle", "线型", PropertyType::Choice, lineStyleChoices, hasLinePen,
         [](const ReportObject &o) { return QVariant(int(linePen(o)->style)); },
         [](ReportObject &o, const QVariant &v) { linePen(o)->style = LineStyle(v.toInt()); }},
        {"fill",
         "填充颜色",
         PropertyType::Color,
         {},
         [](const ReportObject &o) { return fillOf(o) != nullptr; },
         [](const ReportObject &o) { return QVariant(*fillOf(o)); },
         [](ReportObject &o, const QVariant &v) { *const_cast<QColor *>(fillOf(o)) = v.value<QColor>(); }},
        {"keepAspect",
         "保持图片比例",
         PropertyType::Flag,
         {},
         is<PictureObject>,
         [](const ReportObject &o) { return QVariant(as<PictureObject>(o)->keepAspect); },
         [](ReportObject &o, const QVariant &v) { as<PictureObject>(o)->keepAspect = v.toBool(); }},
        {"data",
         "图片",
         PropertyType::Image,
         {},
         is<PictureObject>,
         [](const ReportObject &o) { return QVariant(as<PictureObject>(o)->imageData); },
         [](ReportObject &o, const QVariant &v) { as<PictureObject>(o)->imageData = v.toByteArray(); }},
        {"bandGrowth",
         "带区增高时",
         PropertyType::Choice,
         growthChoices,
         {},
         [](const ReportObject &o) { return QVariant(int(growthOf(o))); },
         [](ReportObject &o, const QVariant &v) {
             std::visit([&v](auto &x) { x.bandGrowth = BandGrowth(v.toInt()); }, o);
         }},
        {"visible",
         "可见",
         PropertyType::Flag,
         {},
         {},
         [](const ReportObject &o) { return QVariant(visibleOf(o)); },
         [](ReportObject &o, const QVariant &v) {
             std::visit([&v](auto &x) { x.visible = v.toBool(); }, o);
         }},
    };
    // The returned reference stays valid for the life of the program.
    return defs;
}

// A label without its bracketed unit or hint: "左 (毫米)" → "左".
QString captionOf(const char *label) {
    // The label is stored as UTF-8 and decoded before searching.
    const QString text = QString::fromUtf8(label);
    const qsizetype bracket = text.indexOf(QStringLiteral(" ("));
    // The label is cut only when " (" comes after at least one character; otherwise it is returned
    // whole.
    return bracket > 0 ? text.left(bracket) : text;
}

// Only the metadata is copied; each caller fills in the value and any flags.
template <typename T> PropertyRow rowOf(const Def<T> &def) {
    PropertyRow row;
    row.key = QLatin1String(def.key);
    row.label = QString::fromUtf8(def.label);
    row.type = def.type;
    row.choices = def.choices;
    return row;
}

// A linear search that returns the first entry with that key, or nullptr when none matches.
template <typename T> const Def<T> *findDef(const QList<Def<T>> &defs, const QString &key) {
    for (const Def<T> &def : defs)
        if (key == QLatin1String(def.key))
            return &def;
    return nullptr;
}

// Rows of a single target (band, page).
template <typename T> QList<PropertyRow> rowsOf(const QList<Def<T>> &defs, const T &target) {
    // Used for bands and pages, which are edited one at a time, so no mixed-value handling is
    // needed.
    QList<PropertyRow> rows;
    for (const Def<T> &def : defs)
        if (!def.applies || def.applies(target)) {
            PropertyRow row = rowOf(def);
            row.value = def.get(target);
            rows.append(row);
        }
    return rows;
}

template <typename T>
bool setOn(const QList<Def<T>> &defs, T &target, const QString &key, const QVariant &value) {
    // An unknown key, or one whose applies test rejects the target, returns false and leaves the
    // target unchanged.
    const Def<T> *def = findDef(defs, key);
    if (!def || (def->applies && !def->applies(target)))
        return false;
    def->set(target, value);
    return true;
}

// Same Def shape as the object table, keyed directly on ReportBand.
const QList<Def<ReportBand>> &bandDefs() {
    using B = ReportBand;
    static const QList<Def<ReportBand>> defs = {
        {"name",
         "名称",
         PropertyType::Text,
         {},
         {},
         [](const B &b) { return QVariant(b.name); },
         [](B &b, const QVariant &v) { b.name = v.toString(); }},
        {"kind",
         "类型",
         PropertyType::Text,
         {},
         {},
         [](const B &b) { return QVariant(BandKindLabel(b.kind)); },
         [](B &, const QVariant &) {}},
        {"height",
         "高 (毫米)",
         PropertyType::Length,
         {},
         {},
         [](const B &b) { return QVariant(b.height); },
         [](B &b, const QVariant &v) { b.height = v.toInt(); }},
        {"dataSet",
         "数据集",
         PropertyType::Text,
         {},
         {},
         [](const B &b) { return QVariant(b.dataSet); },
         [](B &b, const QVariant &v) { b.dataSet = v.toString(); }},
        {"visible",
         "可见",
         PropertyType::Flag,
         {},
         {},
         [](const B &b) { return QVariant(b.visible); },
         [](B &b, const QVariant &v) { b.visible = v.toBool(); }},
        {"canGrow",
         "高度可增长",
         PropertyType::Flag,
         {},
         {},
         [](const B &b) { return QVariant(b.canGrow); },
         [](B &b, const QVariant &v) { b.canGrow = v.toBool(); }},
        {"rowsPerPage",
         "每页行数 (0: 不限)",
         PropertyType::Integer,
         {},
         {},
         [](const B &b) { return QVariant(b.rowsPerPage); },
         [](B &b, const QVariant &v) { b.rowsPerPage = v.toInt(); }},
        {"fillerBand",
         "补足空行的带区",
         PropertyType::BandName,
         {},
         {},
         [](const B &b) { return QVariant(b.fillerBand); },
         [](B &b, const QVariant &v) { b.fillerBand = v.toString(); }},
    };
    return defs;
}

// Pairs the report with a page index so that page rows can also reach report-wide fields. Getters
// use at() and setters operator[], so the index must be a valid page.
struct PageTarget {
    Report *report;
    int page;
};
using PageDef = Def<PageTarget>;

template <typename V>
PageDef pageValue(const char *key, const char *label, PropertyType type, V ReportPage::*member) {
    // The page counterpart of member: a field of ReportPage read and written through a member
    // pointer.
    return {key,
            label,
            type,
            {},
            {},
            [member](const PageTarget &t) { return QVariant::fromValue(t.report->pages.at(t.page).*member); },
            [member](PageTarget &t, const QVariant &v) { t.report->pages[t.page].*member = v.value<V>(); }};
}

template <typename V>
PageDef pageFont(const char *key, const char *label, PropertyType type, V ReportFont::*member) {
    // Edits a member of the page's default font.
    return {
        key,
        label,
        type,
        {},
        {},
        [member](const PageTarget &t) {
            return QVariant::fromValue(t.report->pages.at(t.page).font.*member);
        },
        [member](PageTarget &t, const QVariant &v) { t.report->pages[t.page].font.*member = v.value<V>(); }};
}

// copy indexes a fixed array of MaxCopies labels, so it must lie below MaxCopies; the table uses 0
// to 4. The key comes from CopyLabelAttribute.
PageDef copyLabel(int copy) {
    static const char *const labels[MaxCopies] = {"第1份标签", "第2份标签", "第3份标签", "第4份标签",
                                                  "第5份标签"};
    return {
        CopyLabelAttribute(copy),
        labels[copy],
        PropertyType::Text,
        {},
        {},
        [copy](const PageTarget &t) { return QVariant(t.report->pages.at(t.page).copyLabels.value(copy)); },
        [copy](PageTarget &t, const QVariant &v) {
            // The list is padded up to copy, written, then stripped of trailing empty strings.
            // Setting copy 2 to "B" on an empty list gives three entries with "B" last; clearing
            // it again leaves an empty list.
            QStringList &labels = t.report->pages[t.page].copyLabels;
            while (labels.size() <= copy)
                labels.append(QString());
            labels[copy] = v.toString();
            while (!labels.isEmpty() && labels.last().isEmpty())
                labels.removeLast();
        }};
}

// Edits one side of the page's background rectangle.
PageDef backgroundPart(const char *key, const char *label, int ReportRect::*member) {
    return {
        key,
        label,
        PropertyType::Length,
        {},
        {},
        [member](const PageTarget &t) { return QVariant(t.report->pages.at(t.page).backgroundRect.*member); },
        [member](PageTarget &t, const QVariant &v) {
            t.report->pages[t.page].backgroundRect.*member = v.toInt();
        }};
}

const QList<PageDef> &pageDefs() {
    // The printer and preview zoom entries write to the report, not the page, so a change made on
    // any page applies to all pages.
    static const QList<PageDef> defs = {
        {"name",
         "页名称",
         PropertyType::Text,
         {},
         {},
         [](const PageTarget &t) { return QVariant(t.report->pages.at(t.page).name); },
         [](PageTarget &t, const QVariant &v) { t.report->pages[t.page].name = v.toString(); }},
        pageValue("paperWidth", "纸张宽 (毫米)", PropertyType::Length, &ReportPage::paperWidth),
        pageValue("paperHeight", "纸张高 (毫米)", PropertyType::Length, &ReportPage::paperHeight),
        pageValue("leftMargin", "左边距 (毫米)", PropertyType::Length, &ReportPage::leftMargin),
        pageValue("topMargin", "上边距 (毫米)", PropertyType::Length, &ReportPage::topMargin),
        pageValue("rightMargin", "右边距 (毫米)", PropertyType::Length, &ReportPage::rightMargin),
        pageValue("bottomMargin", "下边距 (毫米)", PropertyType::Length, &ReportPage::bottomMargin),
        pageFont("fontFamily", "默认字体", PropertyType::Text, &ReportFont::family),
        pageFont("fontSize", "默认字号 (磅)", PropertyType::Points, &ReportFont::pointSize),
        pageFont("fontBold", "默认粗体", PropertyType::Flag, &ReportFont::bold),
        pageFont("fontItalic", "默认斜体", PropertyType::Flag, &ReportFont::italic),
        pageFont("fontUnderline", "默认下划线", PropertyType::Flag, &ReportFont::underline),
        pageFont("fontColor", "默认字体颜色", PropertyType::Color, &ReportFont::color),
        pageValue("rollPaper", "连续纸 (高度随内容)", PropertyType::Flag, &ReportPage::rollPaper),
        pageValue("copies", "打印份数 (1～5)", PropertyType::Integer, &ReportPage::copies),
        copyLabel(0),
        copyLabel(1),
        copyLabel(2),
        copyLabel(3),
        copyLabel(4),
        pageValue("background", "背景图片 (不打印)", PropertyType::Image, &ReportPage::backgroundImage),
        backgroundPart("backgroundLeft", "背景左 (毫米)", &ReportRect::left),
        backgroundPart("backgroundTop", "背景上 (毫米)", &ReportRect::top),
        backgroundPart("backgroundWidth", "背景宽 (毫米, 0: 纸宽)", &ReportRect::width),
        backgroundPart("backgroundHeight", "背景高 (毫米, 0: 纸高)", &ReportRect::height),
        {"printer",
         "打印机 (空: 默认打印机)",
         PropertyType::Text,
         {},
         {},
         [](const PageTarget &t) { return QVariant(t.report->printerName); },
         [](PageTarget &t, const QVariant &v) { t.report->printerName = v.toString(); }},
        {"previewZoom",
         "预览缩放 (%)",
         PropertyType::Integer,
         {},
         {},
         [](const PageTarget &t) { return QVariant(t.report->previewZoom); },
         [](PageTarget &t, const QVariant &v) { t.report->previewZoom = v.toInt(); }},
    };
    return defs;
}

} // namespace

// An empty selection gives no rows at all.
QList<PropertyRow> ObjectPropertyRows(const QList<ReportObject> &objects) {
    QList<PropertyRow> rows;
    if (objects.isEmpty())
        return rows;
    for (const ObjectDef &def : objectDefs()) {
        // An entry is shown only if it applies to every selected object. Selecting a memo and a
        // rectangle drops text, because textOf is null for the rectangle, but keeps fill.
        bool all = true;
        for (const ReportObject &o : objects)
            all = all && (!def.applies || def.applies(o));
        if (!all)
            continue;
        PropertyRow row = rowOf(def);
        // The first object supplies the value. If any other object differs, the row is marked
        // mixed and its value cleared.
        row.value = def.get(objects.first());
        for (const ReportObject &o : objects)
            if (def.get(o) != row.value) {
                row.mixed = true;
                row.value = QVariant();
                break;
            }
        // With more than one object selected the name row cannot be edited. The text row becomes
        // multi-line only for a single memo.
        row.readOnly = row.key == QLatin1String("name") && objects.size() > 1;
        row.multiLine =
            row.key == QLatin1String("text") && objects.size() == 1 && is<MemoObject>(objects.first());
        rows.append(row);
    }
    return rows;
}

// Returns false when the key is unknown or does not apply to this object's kind.
bool SetObjectProperty(ReportObject &object, const QString &key, const QVariant &value) {
    return setOn(objectDefs(), object, key, value);
}

QList<PropertyRow> BandPropertyRows(const ReportPage &page, int band) {
    // band must be a valid index into page.bands.
    QList<PropertyRow> rows = rowsOf(bandDefs(), page.bands.at(band));
    for (PropertyRow &row : rows) {
        row.readOnly = row.key == QLatin1String("kind");
        // The band-name choices start with -1 and an empty name, followed by each Child band on
        // the page, with its index as value and its name as text.
        if (row.type == PropertyType::BandName) {
            row.choices.append({-1, QString()});
            for (int i = 0; i < page.bands.size(); ++i)
                if (page.bands.at(i).kind == BandKind::Child)
                    row.choices.append({i, page.bands.at(i).name});
        }
    }
    return rows;
}

bool SetBandProperty(ReportBand &band, const QString &key, const QVariant &value) {
    // The kind is display-only, so any attempt to set it is refused.
    if (key == QLatin1String("kind"))
        return false;
    return setOn(bandDefs(), band, key, value);
}

QList<PropertyRow> PagePropertyRows(const Report &report, int page) {
    // The const_cast only lets the getters share PageTarget with the setters; rowsOf calls only
    // getters.
    return rowsOf(pageDefs(), PageTarget{const_cast<Report *>(&report), page});
}

bool SetPageProperty(Report &report, int page, const QString &key, const QVariant &value) {
    PageTarget target{&report, page};
    return setOn(pageDefs(), target, key, value);
}

// An unknown key is returned unchanged as its own caption.
template <typename T> QString captionIn(const QList<Def<T>> &defs, const QString &key) {
    const Def<T> *def = findDef(defs, key);
    return def ? captionOf(def->label) : key;
}

QString ObjectPropertyCaption(const QString &key) {
    return captionIn(objectDefs(), key);
}

QString BandPropertyCaption(const QString &key) {
    return captionIn(bandDefs(), key);
}

QString PagePropertyCaption(const QString &key) {
    return captionIn(pageDefs(), key);
}

// A value outside the listed kinds reaches the final return and gives an empty label.
QString BandKindLabel(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("报表标题");
    case BandKind::PageHeader:
        return QStringLiteral("页眉");
    case BandKind::MasterData:
        return QStringLiteral("主数据");
    case BandKind::DetailData:
        return QStringLiteral("明细数据");
    case BandKind::Child:
        return QStringLiteral("子带区");
    case BandKind::ReportSummary:
        return QStringLiteral("报表合计");
    case BandKind::PageFooter:
        return QStringLiteral("页脚");
    }
    return QString();
}

// Any kind not matched above falls through to the picture label.
QString ObjectKindLabel(const ReportObject &object) {
    if (is<MemoObject>(object))
        return QStringLiteral("文本");
    if (is<LineObject>(object))
        return QStringLiteral("线条");
    if (is<RectangleObject>(object))
        return QStringLiteral("矩形");
    if (is<BarcodeObject>(object))
        return QStringLiteral("条码");
    if (is<CheckBoxObject>(object))
        return QStringLiteral("复选框");
    if (is<RichTextObject>(object))
        return QStringLiteral("富文本");
    return QStringLiteral("图片");
}
