#pragma once

#include "printing/report/ReportRect.h"

#include <QList>
#include <QString>
#include <optional>

// The designer's geometry and captions that need no widget: lining objects up, spacing them
// evenly, where a newly drawn object lands in its band, the zoom typed by the user and the
// window's caption.

enum class AlignEdge { Left, Right, Top, Bottom, CenterH, CenterV, SameWidth, SameHeight };
enum class SpreadDirection { Horizontal, Vertical };

// The boxes lined up on the first one (the anchor, which stays): its left, right, top or bottom
// edge, its centre across (CenterH) or down (CenterV), or its width or height.
QList<ReportRect> AlignedRects(const QList<ReportRect> &rects, AlignEdge edge);

// The boxes spread so that the gaps between neighbours are equal (as nearly as whole hundredths
// of a millimetre allow): the first and the last box in that direction stay, the others keep
// their order and size and move in that direction only. Fewer than three boxes stay as they are.
QList<ReportRect> SpreadRects(const QList<ReportRect> &rects, SpreadDirection direction);

// Where a new object lands in a band of width x height: from the point pressed to the point
// released (band coordinates, either corner first); a click, or a drag shorter than
// ClickTolerance both ways, gives an object of the default size with its top-left corner at
// the point. A line keeps one of its extents 0 (the smaller one of a drag). The box never
// stands over the band's edges: a dragged one is cut at them, a clicked one made smaller to
// fit and moved inside. No box when the band has no width or no height.
inline constexpr int ClickTolerance = 100; // 1 mm
std::optional<ReportRect> PlacedRect(double pressX, double pressY, double releaseX, double releaseY,
                                     int defaultWidth, int defaultHeight, bool line, int bandWidth,
                                     int bandHeight);

// The zoom a typed percentage asks for ("150", "150%", " 75 % "), as a factor; nothing when the
// text is no number or lies outside MinZoom..MaxZoom.
inline constexpr double MinZoom = 0.1;
inline constexpr double MaxZoom = 8.0;
std::optional<double> ZoomFromText(const QString &text);
QString ZoomText(double zoom); // "150%"
// One step of the mouse wheel with Ctrl: a tenth larger or smaller, kept within the limits.
double ZoomStep(double zoom, int steps);

// The designer window's caption: the style's name (the file's name when it has none), a star
// while there are unsaved changes.
QString DesignerCaption(const QString &styleName, const QString &fileName, bool modified);
