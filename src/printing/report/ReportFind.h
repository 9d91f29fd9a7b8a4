#pragma once

#include "printing/report/PreparedReport.h"
#include "printing/report/ReportRect.h"
#include "printing/report/TextMeasurer.h"

#include <QList>
#include <QString>

// One place where the searched text stands on a prepared page: the page (from 0) and the
// boxes it covers there, in page coordinates (hundredths of a millimetre), one per line when
// it runs over a line's end.
struct ReportFindHit {
    int page = 0;
    QList<ReportRect> rects;

    bool operator==(const ReportFindHit &) const = default;
};

// Every place of text on the prepared pages, found case-insensitively, page by page and on a
// page from top to bottom, left to right. The text of one text box is read as a whole (the
// lines and the runs of one memo, rich text or bar code caption follow on without a break, so
// a word wrapped onto the next line is found); texts of different boxes are never joined.
// What the box cuts off is not found. Hits do not overlap. An empty text finds nothing.
// The measurer must be the one the pages were laid out with, so that the boxes cover the
// characters as drawn.
QList<ReportFindHit> FindInReport(const PreparedReport &report, const QString &text,
                                  const TextMeasurer &measurer);
