/*
 * Holds a title and a list of bars and paints them as a horizontal bar chart. Positions come from
 * LayoutSummaryChart, recomputed at each paint from the current area and font. paintChart serves
 * both paintEvent and picture, so the saved PNG matches what the screen shows. chartRect keeps the
 * chart below the save button. The save button and the context-menu action both run savePicture.
 */
#include "queries/SummaryChart.h"

#include "data/Globals.h"
#include "queries/SummaryChartLayout.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Colours for bars of positive amount, negative amount and the "其他" bar, in that order.
const QColor BarColor(49, 106, 197);
const QColor NegativeColor(192, 64, 64);
const QColor OtherColor(150, 150, 150);

} // namespace

SummaryChart::SummaryChart(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Chart1"));
    setMinimumWidth(360);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    SaveAction = new QAction(QStringLiteral("保存为图片(&S)..."), this);
    SaveAction->setObjectName(QStringLiteral("SaveAction"));
    addAction(SaveAction);
    // A right-click shows the widget's actions, which here means only SaveAction.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(SaveAction, &QAction::triggered, this, &SummaryChart::savePicture);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("保存为图片"));
    SpeedButton1->setToolTip(QStringLiteral("把图表保存为PNG图片"));
    SpeedButton1->setAutoRaise(true);
    connect(SpeedButton1, &QToolButton::clicked, this, &SummaryChart::savePicture);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    top->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    // The stretch keeps the button row at the top; the chart is painted in the space below it,
    // outside the layout.
    layout->addStretch();
}

void SummaryChart::setBars(const QString &title, const QList<SummaryBar> &bars) {
    m_title = title;
    m_bars = bars;
    // Only schedules a repaint; the layout is recomputed there.
    update();
}

QRect SummaryChart::chartRect() const {
    // Below the button row, as the layout places it (also before the chart was first shown).
    const int top = layout()->contentsMargins().top() + SpeedButton1->sizeHint().height();
    return rect().adjusted(0, top, 0, 0);
}

void SummaryChart::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintChart(painter, chartRect());
}

void SummaryChart::paintChart(QPainter &painter, const QRectF &area) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const SummaryChartLayout layout = LayoutSummaryChart(m_bars, area, QFontMetricsF(font()));
    const QColor text = palette().color(QPalette::Text);

    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(text);
    // The title is cut with an ellipsis to fit its rect instead of running past the chart.
    painter.drawText(layout.titleRect, Qt::AlignCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, layout.titleRect.width()));
    painter.setFont(font());
    // With no bars, the placeholder is centred in the whole area under the title, and no zero line
    // is drawn.
    if (layout.rows.isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("没有符合条件的单据"));
        return;
    }

    for (const SummaryChartRow &row : layout.rows) {
        if (row.other) {
            // "其他" stands apart from the named groups.
            painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
            painter.drawLine(QPointF(layout.barArea.left(), row.labelRect.top()),
                             QPointF(layout.barArea.right(), row.labelRect.top()));
        }
        painter.setPen(text);
        painter.drawText(row.labelRect, Qt::AlignRight | Qt::AlignVCenter, row.label);
        // "其他" always uses its own colour, even when its sum is negative.
        painter.fillRect(row.bar, row.other ? OtherColor : row.negative ? NegativeColor : BarColor);
        if (row.broken) {
            // Two slanted gaps near the cut end say that the bar goes on beyond the scale.
            const double x = row.negative ? row.bar.left() + 10 : row.bar.right() - 14;
            // Drawing in the background colour makes the strokes look like gaps cut out of the
            // bar.
            painter.setPen(QPen(palette().color(QPalette::Base), 2.5));
            for (const double dx : {0.0, 5.0})
                painter.drawLine(QPointF(x + dx, row.bar.bottom() + 2),
                                 QPointF(x + dx + 5, row.bar.top() - 2));
            painter.setPen(text);
        }
        painter.drawText(row.amountRect, Qt::AlignLeft | Qt::AlignVCenter, row.amountText);
    }
    painter.setPen(palette().color(QPalette::Mid));
    // The zero line is drawn last, so it lies on top of the bars.
    painter.drawLine(QPointF(layout.zeroX, layout.barArea.top()),
                     QPointF(layout.zeroX, layout.barArea.bottom()));
}

QImage SummaryChart::picture() {
    const QRect area = chartRect();
    // The image is sized in device pixels: a 400×300 area at ratio 2 gives 800×600. expandedTo
    // keeps both sides at least 1, so a zero or negative area still yields a valid image.
    QImage image(area.size().expandedTo(QSize(1, 1)) * devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio());
    image.fill(palette().color(QPalette::Base));
    QPainter painter(&image);
    // The image uses the area's size, but starts at its own origin rather than below the button
    // row.
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(area.size())));
    painter.end();
    return image;
}

void SummaryChart::savePicture() {
    QString fileName = SaveFileName(QStringLiteral("保存为图片"), AppDir, QStringLiteral("PNG图片 (*.png)"));
    // An empty name ends here without writing anything.
    if (fileName.isEmpty())
        return;
    // "chart" becomes "chart.png", while "A.PNG" is left as it is.
    if (!fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".png");
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so an open, save or commit failure leaves any
    // existing file untouched and shows the message.
    if (!file.open(QIODevice::WriteOnly) || !picture().save(&file, "PNG") || !file.commit())
        ShowInfo(QStringLiteral("保存失败！\r\n") + fileName);
}
