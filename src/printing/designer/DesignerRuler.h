#pragma once

#include <QWidget>

class DesignerView;

// A millimetre ruler beside the view: across, 0 at the bands' left edge; down, 0 at the top
// of each band, so that it reads the positions objects have in their band.
class DesignerRuler : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignerRuler)

public:
    static constexpr int Thickness = 22;

    DesignerRuler(Qt::Orientation orientation, DesignerView *view, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSpan(QPainter &painter, qreal from, qreal length); // scene units

    Qt::Orientation m_orientation;
    DesignerView *m_view;
};
