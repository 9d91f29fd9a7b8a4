#pragma once

#include <QList>
#include <QString>
#include <optional>

// One entry of a catalogue's search bar: its text in the field drop-down and the condition it
// makes of the search text, where {k} stands for the text through QuoteSql. The fragments put
// "%" around it, so "%" and "_" typed by the user act as the like operator's wildcards.
struct SearchEntry {
    QString text;     // "按名称查询"
    QString fragment; // " (a.name like '%{k}%' or a.namecode like '%{k}%')"
};

// The last two entries of every search bar.
inline const QString FuzzySearchText = QStringLiteral("模糊查询");
inline const QString ShowAllText = QStringLiteral("显示全部");

// The condition of an unfiltered list (as shown first and after "显示全部").
inline const QString AllRowsFilter = QStringLiteral("1=1");

// The condition "查询" sets for the typed text with the entry at index: " 1=1" for an empty
// text, else the entry's fragment with the quoted text put in; nothing (no new list) for
// "显示全部" or an index outside the entries.
std::optional<QString> SearchFilter(const QList<SearchEntry> &entries, int index, const QString &typed);
