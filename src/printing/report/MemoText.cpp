/*
 * Splits memo text into literal pieces and [DataSet."Field"] references, in order, keeping the
 * literals before, between and after them.
 */
#include "printing/report/MemoText.h"

#include <QRegularExpression>
#include <algorithm>

QList<MemoTextPart> ParseMemoText(const QString &text) {
    // The data set name may hold no brackets, quotes, dots or blanks. "No [A."x"]!" gives "No ",
    // then A/x, then "!"; an empty text gives no parts.
    static const QRegularExpression reference(QStringLiteral(R"re(\[([^\[\]".\s]+)\."([^"]*)"\])re"));
    QList<MemoTextPart> parts;
    qsizetype done = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > done)
            parts.append({text.mid(done, m.capturedStart() - done), {}, {}});
        parts.append({{}, m.captured(1), m.captured(2)});
        done = m.capturedEnd();
    }
    if (done < text.size())
        parts.append({text.mid(done), {}, {}});
    return parts;
}

bool HasDataFields(const QString &text) {
    const QList<MemoTextPart> parts = ParseMemoText(text);
    return std::any_of(parts.begin(), parts.end(), [](const MemoTextPart &part) { return part.isField(); });
}
