#pragma once

#include "printing/report/PreparedPage.h"
#include "printing/report/ReportPen.h"

#include <QPen>
#include <QRectF>

class QPainter;

// Draws a prepared page onto any painter (printer, PDF, image, screen), scaled so that the
// paper fills target (device coordinates). Paints the paper white first; nothing is drawn
// outside it.
void PaintPage(QPainter &painter, const PreparedPage &page, const QRectF &target);

// Draws prepared items in the painter's coordinates (hundredths of a millimetre).
void PaintItems(QPainter &painter, const QList<PreparedItem> &items);

// The QPen that draws a report pen in hundredths of a millimetre; Qt::NoPen for a pen of no
// width or colour.
QPen ReportQPen(const ReportPen &pen);
