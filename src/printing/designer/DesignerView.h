#pragma once

#include <QGraphicsView>

class DesignerScene;

// The scene at a zoom (1.0 is true size on the screen); drags fields from the field tree onto
// bands, nudges the selection with the arrow keys (1 mm, 0.1 mm with Shift).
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

signals:
    void nudge(int dx, int dy); // hundredths of a millimetre
    void fieldDropped(int band, const QPointF &local, const QString &field);
    void viewChanged(); // zoom or scroll

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyScale();

    DesignerScene *m_scene;
    double m_zoom = 1;
    bool m_fitWidth = false;
};
