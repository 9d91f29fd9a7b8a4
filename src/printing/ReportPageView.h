#pragma once

#include "printing/report/PreparedPage.h"

#include <QList>
#include <QWidget>

// One prepared page drawn at a scale, inside the preview's scroll area, with the places a find
// found marked on it (on the screen only).
class ReportPageView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPageView)

public:
    explicit ReportPageView(QWidget *parent = nullptr);

    // Shows page (kept by the caller) at pixelsPerUnit screen pixels per hundredth of a
    // millimetre, and takes the size that needs. The marks of the page before go.
    void setPage(const PreparedPage *page, double pixelsPerUnit);
    // Whether the page's background scan shows behind it (it never prints).
    void setShowBackground(bool show);
    bool showsBackground() const { return m_showBackground; }
    // Marks boxes of the page (page coordinates): found text, and the current find in a
    // stronger colour.
    void setMarks(const QList<ReportRect> &found, const QList<ReportRect> &current);
    // A box of the page in this widget's pixels.
    QRect toView(const ReportRect &box) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PreparedPage *m_page = nullptr;
    double m_scale = 0;
    bool m_showBackground = true;
    QList<ReportRect> m_found;
    QList<ReportRect> m_current;
};
