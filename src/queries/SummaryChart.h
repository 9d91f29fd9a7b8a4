#pragma once

#include "queries/SummaryBars.h"

#include <QWidget>

class QAction;
class QPainter;
class QToolButton;

// The bar chart beside the receipt summary: the amounts of the largest groups, largest at the
// top, and "其他" for the rest in a row of its own. The title names the kind of summary and
// its period. "保存为图片" (a button above the chart and its context menu) saves it as a PNG.
class SummaryChart : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SummaryChart)

public:
    explicit SummaryChart(QWidget *parent = nullptr);

    // Shows the bars of a summary under its title; no bars clears the chart down to its title.
    void setBars(const QString &title, const QList<SummaryBar> &bars);
    const QList<SummaryBar> &bars() const { return m_bars; }
    const QString &title() const { return m_title; }

    // The chart as the screen shows it, without the button: the picture "保存为图片" saves.
    QImage picture();
    // "保存为图片": asks for a file name and writes the picture as PNG; says so when it cannot.
    void savePicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAction *SaveAction;
    QToolButton *SpeedButton1; // 保存为图片

    QRect chartRect() const;
    void paintChart(QPainter &painter, const QRectF &area) const;

    QString m_title;
    QList<SummaryBar> m_bars;
};
