/*
 * Draws one prepared page stretched over the whole widget, then multiplies the find marks over it.
 * setPage sizes the widget from the page size times the scale and drops the old marks, and
 * setMarks replaces the marks. Each setter only schedules a repaint, and paintEvent draws the page
 * first and the marks after it.
 */
#include "printing/ReportPageView.h"

#include "printing/report/ReportPainter.h"

#include <QPainter>

namespace {

// Multiplied over the page: the paper takes the colour, the text stays dark.
const QColor FoundColor(255, 240, 0);
const QColor CurrentColor(255, 150, 0);

} // namespace

ReportPageView::ReportPageView(QWidget *parent)
    : QWidget(parent) {}

void ReportPageView::setPage(const PreparedPage *page, double pixelsPerUnit) {
    m_page = page;
    m_scale = pixelsPerUnit;
    m_found.clear();
    m_current.clear();
    // A null page keeps the widget's current size. A page is never smaller than 1×1 pixel, even
    // when its size times the scale rounds to 0.
    if (page)
        setFixedSize(qMax(1, qRound(page->width * pixelsPerUnit)),
                     qMax(1, qRound(page->height * pixelsPerUnit)));
    update();
}

void ReportPageView::setShowBackground(bool show) {
    m_showBackground = show;
    update();
}

void ReportPageView::setMarks(const QList<ReportRect> &found, const QList<ReportRect> &current) {
    m_found = found;
    m_current = current;
    update();
}

QRect ReportPageView::toView(const ReportRect &box) const {
    if (!m_page || m_page->width <= 0 || m_page->height <= 0)
        return {};
    // The scale comes from the widget's actual size, so the marks line up with the page as
    // PaintPage stretched it over rect(). For example, a page 21000 units wide shown 794 pixels
    // wide gives sx of about 0.0378.
    const double sx = double(width()) / m_page->width;
    const double sy = double(height()) / m_page->height;
    return QRectF(box.left * sx, box.top * sy, box.width * sx, box.height * sy).toAlignedRect();
}

void ReportPageView::paintEvent(QPaintEvent *) {
    if (!m_page)
        return;
    QPainter painter(this);
    PaintPage(painter, *m_page, QRectF(rect()), m_showBackground);
    if (m_found.isEmpty() && m_current.isEmpty())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const ReportRect &box : std::as_const(m_found))
        painter.fillRect(toView(box), FoundColor);
    for (const ReportRect &box : std::as_const(m_current))
        painter.fillRect(toView(box), CurrentColor);
}
