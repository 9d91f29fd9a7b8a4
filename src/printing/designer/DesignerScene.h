#pragma once

#include "printing/designer/ObjectRef.h"

#include <QGraphicsScene>
#include <QImage>
#include <QList>

class BandItem;
class DesignerDocument;
class ObjectItem;

// One page of the report at true scale, in hundredths of a millimetre: the bands stacked top
// to bottom, each under a labelled strip, with their objects, on a sheet of paper whose
// margins are drawn as dashed lines around them. x = 0 is the left edge of the bands (the
// page's left margin). Object changes update the items in place; a change of the
// page's structure rebuilds them.
class DesignerScene : public QGraphicsScene {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignerScene)

public:
    static constexpr int BandHeaderHeight = 450; // the label strip above each band
    static constexpr int BandGap = 300;
    static constexpr int Margin = 600;

    DesignerScene(DesignerDocument &document, int page, QObject *parent = nullptr);
    ~DesignerScene() override;

    DesignerDocument &document() { return m_document; }
    int page() const { return m_page; }
    int bandWidth() const;

    // Grid and snapping; the step in hundredths of a millimetre.
    int gridStep() const { return m_gridStep; }
    bool gridVisible() const { return m_gridVisible; }
    bool snapToGrid() const { return m_snap; }
    void setGridVisible(bool visible);
    void setSnapToGrid(bool snap) { m_snap = snap; }
    int snap(int units) const; // to the grid step when snapping is on

    // The page's background scan (it never prints), shown behind the bands: each band shows
    // the part of it where the band lies on a full sheet: the bands under each other from the
    // top margin, a data band that fills its pages in its first row and its filler band in the
    // second, the rows up to the page's count before the next band, the page footers at the
    // paper's bottom.
    bool hasBackground() const { return !m_background.isNull(); }
    bool backgroundVisible() const { return m_backgroundVisible; }
    void setBackgroundVisible(bool visible);
    // The top of the band on the paper, hundredths of a millimetre.
    int bandPaperTop(int band) const;
    // Draws the band's part of the background into its body (band coordinates) when shown.
    void paintBackground(QPainter *painter, int band, const QRectF &body) const;

    // The selected objects in the order they were selected (the first is the anchor of the
    // alignment commands); setting it replaces the selection.
    ObjectRefs selectedRefs() const;
    void select(const ObjectRefs &refs);
    int currentBand() const { return m_currentBand; }
    void setCurrentBand(int band);

    BandItem *bandItem(int band) const { return m_bands.value(band); }
    ObjectItem *objectItem(const ObjectRef &ref) const;
    // The band under a scene point, -1 when there is none; local gets the point within it.
    int bandAt(const QPointF &scenePos, QPointF *local = nullptr) const;
    // Tops (scene y of the band's body) and heights of the bands, for the rulers.
    QList<QPair<qreal, qreal>> bandSpans() const;

    // How often the items were built anew (opening, structural changes): dragging and object
    // changes never rebuild.
    int rebuildCount() const { return m_rebuilds; }

    // The sheet behind the bands (scene coordinates): the bands' width and stack with the
    // page's margins around them.
    QRectF paperRect() const;

    // Places the bands under each other again after a band changed its shown height.
    void restack();
    // Pixels per scene unit of the first view (for handles of constant screen size).
    double pixelsPerUnit() const;

signals:
    void currentBandChanged(int band);
    void selectionOrderChanged();
    void layoutChanged(); // bands rebuilt or restacked

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void rebuild();
    void objectsChanged(const ObjectRefs &refs);
    void trackSelection();

    DesignerDocument &m_document;
    int m_page;
    QList<BandItem *> m_bands;
    QList<ObjectItem *> m_selectionOrder;
    QList<QPair<ObjectItem *, QPointF>> m_pressed; // positions at the start of a drag
    int m_currentBand = -1;
    int m_gridStep = 100;
    bool m_gridVisible = true;
    bool m_snap = true;
    QImage m_background;
    bool m_backgroundVisible = true;
    int m_rebuilds = 0;
    qreal m_stackBottom = 0; // the bottom of the last band
};
