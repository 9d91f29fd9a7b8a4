/*
 * Turns a search bar's chosen entry and typed text into a where fragment by putting the quoted
 * text in the entry's {k} places.
 */
#include "ui/edit/CatalogueSearch.h"

#include "data/StatementRoutines.h"

std::optional<QString> SearchFilter(const QList<SearchEntry> &entries, int index, const QString &typed) {
    const QString k = QuoteSql(typed);
    // Checked before the index.
    if (k.isEmpty())
        return QStringLiteral(" 1=1");
    if (index < 0 || index >= entries.size() || entries[index].text == ShowAllText)
        return std::nullopt;
    QString filter = entries[index].fragment;
    filter.replace(QStringLiteral("{k}"), k);
    return filter;
}
