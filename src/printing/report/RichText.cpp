/*
 * Reads the rich-text markup subset into runs of one format each, and writes runs back as markup.
 * parse walks the markup once: it decodes entities, turns line breaks and <br/> into "\n", and
 * keeps a stack of open tags, each with the format it sets. Collected text is flushed as a run
 * whenever a tag opens or closes. Any departure from the subset makes parse return nothing, and
 * ParseRichText then shows the markup itself as one plain run. RichTextMarkup opens a span before
 * b, i and u, closes them in reverse order and escapes the text so that parse reads it back.
 */
#include "printing/report/RichText.h"

#include "printing/report/Report.h"

#include <optional>

namespace {

using Format = RichTextRun; // the text left empty

// Compares every format field but ignores the text.
bool sameFormat(const RichTextRun &a, const RichTextRun &b) {
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.color == b.color &&
           a.pointSize == b.pointSize;
}

// Empty text adds nothing, and text in the last run's format joins it, so "<b>a</b><b>b</b>" gives
// one run "ab".
void append(QList<RichTextRun> &runs, const Format &format, const QString &text) {
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && sameFormat(runs.last(), format)) {
        runs.last().text += text;
        return;
    }
    RichTextRun run = format;
    run.text = text;
    runs.append(run);
}

// Names are case-sensitive; "#65" and "#x41" both give 'A'. Codes below 0x20 (tab and newline too)
// and above 0xfffd are refused, making the whole markup plain.
std::optional<QChar> entity(QStringView name) {
    if (name == u"lt")
        return u'<';
    if (name == u"gt")
        return u'>';
    if (name == u"amp")
        return u'&';
    if (name == u"quot")
        return u'"';
    if (name == u"apos")
        return u'\'';
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x") || name.startsWith(u"#X") ? name.mid(2).toUInt(&ok, 16)
                                                                           : name.mid(1).toUInt(&ok, 10);
        // Characters of the basic plane other than controls and surrogates.
        if (ok && code >= 0x20 && code <= 0xfffd && !(code >= 0xd800 && code <= 0xdfff))
            return QChar(char16_t(code));
    }
    return std::nullopt;
}

// The declarations of a span's style; false when one is outside the subset.
bool applyStyle(QStringView style, Format &format) {
    // Stays false for an empty style or one of only ";", so style="" is refused.
    bool any = false;
    for (QStringView declaration : style.split(u';')) {
        declaration = declaration.trimmed();
        if (declaration.isEmpty())
            continue;
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            return false;
        const QStringView property = declaration.left(colon).trimmed();
        const QStringView value = declaration.mid(colon + 1).trimmed();
        if (property.compare(u"color", Qt::CaseInsensitive) == 0) {
            const QColor color = QColor::fromString(value);
            // Only "#rrggbb" passes; "#fff" or "red" is refused.
            if (value.size() != 7 || !value.startsWith(u'#') || !color.isValid())
                return false;
            format.color = color;
        } else if (property.compare(u"font-size", Qt::CaseInsensitive) == 0) {
            if (!value.endsWith(u"pt", Qt::CaseInsensitive))
                return false;
            bool ok = false;
            // "12pt" gives 12, and "12.5PT" gives 12.5; the negated comparison also refuses NaN.
            const double size = value.chopped(2).toDouble(&ok);
            if (!ok || !(size >= MinFontSize && size <= MaxFontSize))
                return false;
            format.pointSize = size;
        } else {
            return false;
        }
        any = true;
    }
    return any;
}

// A span's attributes: exactly style="…".
bool spanFormat(QStringView attributes, Format &format) {
    attributes = attributes.trimmed();
    const QStringView prefix = u"style=\"";
    // The size check refuses a bare style=" whose own quote would satisfy the endsWith test.
    if (!attributes.startsWith(prefix, Qt::CaseInsensitive) || !attributes.endsWith(u'"') ||
        attributes.size() < prefix.size() + 1)
        return false;
    const QStringView style = attributes.mid(prefix.size(), attributes.size() - prefix.size() - 1);
    // A quote inside the value is refused, so no second attribute can hide there.
    return !style.contains(u'"') && applyStyle(style, format);
}

std::optional<QList<RichTextRun>> parse(const QString &markup) {
    QList<RichTextRun> runs;
    struct Open {
        QString tag;
        Format format;
    };
    // The base entry has no tag and the default format; a closing tag needs at least two entries,
    // so it is never removed.
    QList<Open> stack{{QString(), Format()}};
    QString text;
    const auto flush = [&] {
        append(runs, stack.last().format, text);
        text.clear();
    };
    for (qsizetype i = 0; i < markup.size();) {
        const QChar ch = markup.at(i);
        if (ch == u'&') {
            const qsizetype end = markup.indexOf(u';', i);
            // An entity must end with ';' within 10 characters; "&amp" without one makes the
            // markup plain.
            if (end < 0 || end - i > 10)
                return std::nullopt;
            const auto decoded = entity(QStringView(markup).mid(i + 1, end - i - 1));
            if (!decoded)
                return std::nullopt;
            text += *decoded;
            i = end + 1;
            continue;
        }
        // A '>' outside a tag is refused.
        if (ch == u'>')
            return std::nullopt;
        if (ch != u'<') {
            // "\r\n" and a lone "\r" both become "\n".
            text += ch == u'\r' ? QChar(u'\n') : ch;
            if (ch == u'\r' && i + 1 < markup.size() && markup.at(i + 1) == u'\n')
                ++i;
            ++i;
            continue;
        }
        const qsizetype end = markup.indexOf(u'>', i);
        if (end < 0)
            return std::nullopt;
        const QString tag = markup.mid(i + 1, end - i - 1);
        i = end + 1;
        // The name is everything before the first space, lower-cased.
        const QString name = tag.section(u' ', 0, 0).toLower();
        if (name == u"br" || name == u"br/") {
            if (tag.size() > 3 && tag.simplified().toLower() != u"br /")
                return std::nullopt;
            text += u'\n';
            continue;
        }
        // Flushing first keeps the text before the tag in the format of the tag around it.
        flush();
        if (name.startsWith(u'/')) {
            // A closing tag takes no attributes and must match the innermost open tag, so
            // "<b><i></b></i>" is refused.
            if (tag.size() != name.size() || stack.size() < 2 || stack.last().tag != name.mid(1))
                return std::nullopt;
            stack.removeLast();
            continue;
        }
        // A new tag starts from the enclosing format, so a nested span changes only the properties
        // it names.
        Format format = stack.last().format;
        if (name == u"b" || name == u"i" || name == u"u") {
            if (tag.size() != 1)
                return std::nullopt;
            (name == u"b" ? format.bold : name == u"i" ? format.italic : format.underline) = true;
        } else if (name == u"span") {
            if (!spanFormat(QStringView(tag).mid(4), format))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        stack.append({name, format});
    }
    // Tags still open at the end make the markup plain.
    if (stack.size() != 1)
        return std::nullopt;
    flush();
    return runs;
}

// Only <, >, & and line breaks are escaped; parse takes bare quotes in text as they are.
QString escaped(const QString &text) {
    QString out;
    for (const QChar ch : text) {
        if (ch == u'<')
            out += QStringLiteral("&lt;");
        else if (ch == u'>')
            out += QStringLiteral("&gt;");
        else if (ch == u'&')
            out += QStringLiteral("&amp;");
        else if (ch == u'\n')
            out += QStringLiteral("<br/>");
        else
            out += ch;
    }
    return out;
}

} // namespace

QList<RichTextRun> ParseRichText(const QString &markup, bool *plain) {
    std::optional<QList<RichTextRun>> runs = parse(markup);
    if (plain)
        *plain = !runs;
    if (runs)
        return *runs;
    // The fallback turns line breaks into "\n" but decodes no entities; empty markup parses to no
    // runs and is not plain.
    QList<RichTextRun> text;
    QString shown = markup;
    append(text, Format(), shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'));
    return text;
}

QString RichTextMarkup(const QList<RichTextRun> &runs) {
    QString out;
    for (const RichTextRun &run : runs) {
        QStringList style;
        // HexRgb gives "#rrggbb", the only colour form applyStyle accepts.
        if (run.color.isValid())
            style.append(QStringLiteral("color:") + run.color.name(QColor::HexRgb));
        // Six significant digits: 12 is written "12", 10.5 is written "10.5".
        if (run.pointSize > 0)
            style.append(QStringLiteral("font-size:%1pt").arg(run.pointSize, 0, 'g', 6));
        QString open;
        QString close;
        if (!style.isEmpty()) {
            open += QStringLiteral("<span style=\"") + style.join(u';') + QStringLiteral("\">");
            close.prepend(QStringLiteral("</span>"));
        }
        // A bold red run becomes <span style="color:#ff0000"><b>x</b></span>.
        for (const auto &[on, tag] : {std::pair{run.bold, u"b"}, {run.italic, u"i"}, {run.underline, u"u"}})
            if (on) {
                open += u'<' + QString::fromUtf16(tag) + u'>';
                close.prepend(QStringLiteral("</") + QString::fromUtf16(tag) + u'>');
            }
        // Each run is written whole; adjacent runs of the same format join again when parsed.
        out += open + escaped(run.text) + close;
    }
    return out;
}

// The line breaks of the runs stay in the text as "\n".
QString RichTextPlain(const QList<RichTextRun> &runs) {
    QString text;
    for (const RichTextRun &run : runs)
        text += run.text;
    return text;
}
