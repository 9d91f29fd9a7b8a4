#include "queries/SummaryChart.h"

#include "data/Globals.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QSaveFile>
#include <QValueAxis>

#include <algorithm>

SummaryChart::SummaryChart(QWidget *parent)
    : QChartView(parent)
    , m_series(new QHorizontalBarSeries)
    , m_categories(new QBarCategoryAxis)
    , m_values(new QValueAxis) {
    setObjectName(QStringLiteral("Chart1"));
    setRenderHint(QPainter::Antialiasing);
    setMinimumWidth(360);
    QChart *c = chart();
    c->setAnimationOptions(QChart::NoAnimation);
    c->legend()->hide();
    c->setMargins(QMargins(4, 4, 4, 4));
    c->addSeries(m_series);
    c->addAxis(m_categories, Qt::AlignLeft);
    c->addAxis(m_values, Qt::AlignBottom);
    m_series->attachAxis(m_categories);
    m_series->attachAxis(m_values);
    // Each bar says its amount just past its end, so that a group far smaller than "其他" still
    // shows what it took; the amounts make the value axis's own numbers unneeded.
    m_series->setLabelsVisible(true);
    m_series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_series->setLabelsFormat(QStringLiteral("@value"));
    m_series->setLabelsPrecision(15);
    m_values->setLabelsVisible(false);
    m_values->setTickCount(5);

    SaveAction = new QAction(QStringLiteral("保存为图片(&S)..."), this);
    SaveAction->setObjectName(QStringLiteral("SaveAction"));
    addAction(SaveAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(SaveAction, &QAction::triggered, this, &SummaryChart::savePicture);
}

void SummaryChart::setBars(const QString &title, const QList<SummaryBar> &bars) {
    m_bars = bars;
    chart()->setTitle(title + QStringLiteral("：金额前%1名").arg(SummaryTopBars));
    m_series->clear();
    m_categories->clear();
    // The category axis counts from the bottom: the largest bar goes in last, at the top.
    auto *set = new QBarSet(QStringLiteral("金额"));
    QStringList labels;
    double low = 0;
    double high = 0;
    for (auto bar = bars.crbegin(); bar != bars.crend(); ++bar) {
        *set << bar->amount;
        // Two groups may carry the same label (two goods of one name): the axis needs each once.
        QString label = bar->label;
        while (labels.contains(label))
            label += u' ';
        labels << label;
        low = std::min(low, bar->amount);
        high = std::max(high, bar->amount);
    }
    set->setLabelColor(Qt::black);
    m_series->append(set);
    m_categories->append(labels);
    if (high <= low)
        high = low + 1;
    // Room right of the longest bar for its amount.
    m_values->setRange(low, high * 1.6);
}

QImage SummaryChart::picture() {
    return grab().toImage();
}

void SummaryChart::savePicture() {
    QString fileName = SaveFileName(QStringLiteral("保存为图片"), AppDir, QStringLiteral("PNG图片 (*.png)"));
    if (fileName.isEmpty())
        return;
    if (!fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".png");
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !picture().save(&file, "PNG") || !file.commit())
        ShowInfo(QStringLiteral("保存失败！\r\n") + fileName);
}
