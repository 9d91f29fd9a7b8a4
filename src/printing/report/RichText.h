#pragma once

#include <QColor>
#include <QList>
#include <QString>

// A piece of rich text in one format. An invalid colour and a size of 0 stand for the
// object's own; "\n" in text breaks the line.
struct RichTextRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;
    double pointSize = 0;

    bool operator==(const RichTextRun &) const = default;
};

// The markup a rich-text object keeps: a small subset of HTML that QTextDocument reads the
// same way.
//   <b>…</b>  <i>…</i>  <u>…</u>              bold, italic, underline
//   <span style="color:#rrggbb">…</span>     colour
//   <span style="font-size:12pt">…</span>    size in points, 1 to 500 (both may be given,
//                                            separated by ";")
//   <br/>                                    line break (a line break character is one too)
//   &lt; &gt; &amp; &quot; &apos; &#NNN; &#xHH;   characters
// Tags may be written in either letter case and must nest. Markup outside this subset
// (another tag or attribute, a script, an unclosed tag, an unknown entity) is never
// interpreted: the whole text is then shown as plain text, exactly as written.
//
// Returns the runs, adjacent runs of the same format joined; plain, when given, tells whether
// the text was taken as plain text for markup outside the subset.
QList<RichTextRun> ParseRichText(const QString &markup, bool *plain = nullptr);
// The markup of runs, in the form ParseRichText reads back to the same runs.
QString RichTextMarkup(const QList<RichTextRun> &runs);
// The text without its formats.
QString RichTextPlain(const QList<RichTextRun> &runs);
