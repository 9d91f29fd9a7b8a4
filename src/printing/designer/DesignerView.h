#pragma once

#include <QGraphicsView>

class DesignerScene;
class QRubberBand;

// The scene at a zoom (1.0 is true size on the screen; Ctrl + wheel zooms about the mouse);
// drags fields from the field tree onto bands, nudges the selection with the arrow keys (1 mm,
// 0.1 mm with Shift). While an object waits to be placed, a click or a dragged rectangle says
// where (Esc gives up).
class DesignerView : public QGraphicsView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignerView)

public:
    // The drag format of a field: its reference as a memo writes it ([DataSet."Field"]).
    static constexpr const char *FieldMimeType = "application/x-quillo-report-field";

    explicit DesignerView(DesignerScene *scene, QWidget *parent = nullptr);

    DesignerScene *designerScene() const { return m_scene; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // 1.0 = 100 %
    void fitWidth();           // and keep fitting when the view is resized
    double pixelsPerUnit() const;
    void setPlacing(bool placing);
    // Scrolls to the paper's top left corner (once shown, when the view has its size).
    void showPaperCorner();
    bool isPlacing() const { return m_placing; }

signals:
    void nudge(int dx, int dy); // hundredths of a millimetre
    void fieldDropped(int band, const QPointF &local, const QString &field);
    void viewChanged(); // zoom or scroll
    void zoomChanged(double zoom);
    // Placing: where the mouse went down and came up (scene coordinates); or given up.
    void placeRequested(const QPointF &press, const QPointF &release);
    void placingCancelled();
    void contextMenuRequested(const QPoint &globalPos, const QPointF &scenePos);
    void objectActivated(const QPointF &scenePos); // double click

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyScale();

    DesignerScene *m_scene;
    double m_zoom = 1;
    bool m_fitWidth = false;
    bool m_placing = false;
    QPoint m_placeFrom;
    QPointF m_placeFromScene;
    QRubberBand *m_placeBand = nullptr;
};
