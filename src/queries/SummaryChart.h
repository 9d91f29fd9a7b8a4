#pragma once

#include "queries/SummaryBars.h"

#include <QChartView>

class QAction;
class QBarCategoryAxis;
class QBarSet;
class QHorizontalBarSeries;
class QValueAxis;

// The bar chart beside the receipt summary: the amounts of the largest groups, largest at the
// top, and "其他" for the rest. Its context menu saves it as a PNG picture.
class SummaryChart : public QChartView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SummaryChart)

public:
    explicit SummaryChart(QWidget *parent = nullptr);

    // Shows the bars of a summary under its title ("商品汇总").
    void setBars(const QString &title, const QList<SummaryBar> &bars);
    const QList<SummaryBar> &bars() const { return m_bars; }

    // The picture the context menu saves.
    QImage picture();
    // "保存为图片": asks for a file name and writes the picture as PNG; says so when it cannot.
    void savePicture();

    QAction *SaveAction;

private:
    QList<SummaryBar> m_bars;
    QHorizontalBarSeries *m_series;
    QBarCategoryAxis *m_categories;
    QValueAxis *m_values;
};
