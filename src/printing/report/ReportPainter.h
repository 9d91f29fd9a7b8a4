#pragma once

#include "printing/report/PreparedPage.h"
#include "printing/report/ReportFonts.h"
#include "printing/report/ReportPen.h"

#include <QPen>
#include <QRectF>

class QPainter;

// Draws a prepared page onto any painter (printer, PDF, image, screen), scaled so that the
// paper fills target (device coordinates). Paints the paper white first; nothing is drawn
// outside it. On a device whose page ends exactly at the paper's edge (a PDF page of the
// paper's size) a page that keeps well inside its paper is drawn without clipping to it, where
// the clip would only make every clipped text cost more. The page's background scan is drawn
// behind everything only when asked: it is for the screen, never for paper or a file. A font
// table handed in keeps its fonts for the next pages.
void PaintPage(QPainter &painter, const PreparedPage &page, const QRectF &target, bool withBackground = false,
               ReportFontTable *fonts = nullptr, bool deviceEndsAtPaper = false);

// Draws prepared items in the painter's coordinates (hundredths of a millimetre).
void PaintItems(QPainter &painter, const QList<PreparedItem> &items, ReportFontTable *fonts = nullptr);

// The QPen that draws a report pen in hundredths of a millimetre; Qt::NoPen for a pen of no
// width or colour.
QPen ReportQPen(const ReportPen &pen);
