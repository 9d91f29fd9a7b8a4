// The designer's geometry and captions without widgets: lining up, spreading, where a drawn
// object lands, typed zoom, the window's caption and the undo captions of attributes.
#include "printing/designer/DesignerLayout.h"
#include "printing/designer/DesignerProperties.h"

#include <QTest>

// Registers the types so that QTest columns and QFETCH can hold them.
Q_DECLARE_METATYPE(ReportRect)
Q_DECLARE_METATYPE(std::optional<ReportRect>)

namespace {

// Each inner list is read as left, top, width, height, and must have at least four entries.
QList<ReportRect> rects(const QList<QList<int>> &values) {
    QList<ReportRect> out;
    for (const QList<int> &v : values)
        out.append({v[0], v[1], v[2], v[3]});
    return out;
}

} // namespace

namespace QTest {
// Lets a failing QCOMPARE print the rectangles' values; QTest frees the string that qstrdup
// allocates.
template <> char *toString(const ReportRect &r) {
    return qstrdup(
        QStringLiteral("{%1, %2, %3, %4}").arg(r.left).arg(r.top).arg(r.width).arg(r.height).toUtf8());
}
} // namespace QTest

// Pure functions that take and return rectangles, tested without building a document or any
// widgets.
class DesignerLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void alignedOnTheFirst_data();
    void alignedOnTheFirst();
    void spreadEvenly_data();
    void spreadEvenly();
    void placedInsideTheBand_data();
    void placedInsideTheBand();
    void zoomFromText_data();
    void zoomFromText();
    void zoomStepStaysWithinLimits();
    void captionNamesTheStyle_data();
    void captionNamesTheStyle();
    void attributeCaptions_data();
    void attributeCaptions();
};

void DesignerLayoutTest::alignedOnTheFirst_data() {
    QTest::addColumn<int>("edge");
    QTest::addColumn<QList<ReportRect>>("expected");
    // The anchor {1000, 200, 2000, 800}; the others {5000, 3000, 500, 400} and {0, 0, 1001, 301}.
    QTest::newRow("left") << int(AlignEdge::Left)
                          << rects({{1000, 200, 2000, 800}, {1000, 3000, 500, 400}, {1000, 0, 1001, 301}});
    // The anchor's right edge is 1000 + 2000 = 3000, which gives lefts of 3000 - 500 = 2500 and
    // 3000 - 1001 = 1999.
    QTest::newRow("right") << int(AlignEdge::Right)
                           << rects({{1000, 200, 2000, 800}, {2500, 3000, 500, 400}, {1999, 0, 1001, 301}});
    QTest::newRow("top") << int(AlignEdge::Top)
                         << rects({{1000, 200, 2000, 800}, {5000, 200, 500, 400}, {0, 200, 1001, 301}});
    // The anchor's bottom is 200 + 800 = 1000, which gives tops of 1000 - 400 = 600 and 1000 - 301
    // = 699.
    QTest::newRow("bottom") << int(AlignEdge::Bottom)
                            << rects({{1000, 200, 2000, 800}, {5000, 600, 500, 400}, {0, 699, 1001, 301}});
    // Centres: an odd difference leaves the half unit on the right or below.
    QTest::newRow("centre across") << int(AlignEdge::CenterH)
                                   << rects({{1000, 200, 2000, 800},
                                             {1750, 3000, 500, 400},
                                             {1499, 0, 1001, 301}});
    // Across, the anchor's centre is 1000 + 1000 = 2000: B's left is 2000 - 250 = 1750, and the
    // third's is 2000 - 500.5, taken as 1499. Down, the centre is 600: B's top is 400, and the
    // third's is 600 - 150.5, taken as 449.
    QTest::newRow("centre down") << int(AlignEdge::CenterV)
                                 << rects(
                                        {{1000, 200, 2000, 800}, {5000, 400, 500, 400}, {0, 449, 1001, 301}});
    // Only the size is copied; left and top stay as they were.
    QTest::newRow("same width") << int(AlignEdge::SameWidth)
                                << rects(
                                       {{1000, 200, 2000, 800}, {5000, 3000, 2000, 400}, {0, 0, 2000, 301}});
    QTest::newRow("same height") << int(AlignEdge::SameHeight)
                                 << rects(
                                        {{1000, 200, 2000, 800}, {5000, 3000, 500, 800}, {0, 0, 1001, 800}});
}

void DesignerLayoutTest::alignedOnTheFirst() {
    QFETCH(int, edge);
    QFETCH(QList<ReportRect>, expected);
    // The first rectangle is the anchor and comes back unchanged.
    const QList<ReportRect> given =
        rects({{1000, 200, 2000, 800}, {5000, 3000, 500, 400}, {0, 0, 1001, 301}});
    QCOMPARE(AlignedRects(given, AlignEdge(edge)), expected);
    // An empty list in gives an empty list out.
    QCOMPARE(AlignedRects({}, AlignEdge(edge)), QList<ReportRect>());
}

void DesignerLayoutTest::spreadEvenly_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<ReportRect>>("given");
    QTest::addColumn<QList<ReportRect>>("expected");
    // Given out of order: the outermost stay, the middle one goes between with equal gaps.
    QTest::newRow("across, three of different widths")
        << int(SpreadDirection::Horizontal)
        << rects({{9000, 500, 1000, 300}, {0, 0, 1000, 300}, {1500, 900, 3000, 300}})
        << rects({{9000, 500, 1000, 300}, {0, 0, 1000, 300}, {3500, 900, 3000, 300}});
    // Across: the outermost span from 0 to 10000 holds 5000 of width, so the two gaps are 2500
    // each and the middle box's left is 1000 + 2500 = 3500. Down: the span from 0 to 1100 minus
    // 400 of height leaves three gaps of 233.33, putting the tops at 333.33 and 666.67, which are
    // rounded to 333 and 667.
    QTest::newRow("down, four boxes, gaps that do not divide evenly")
        << int(SpreadDirection::Vertical)
        << rects({{0, 0, 100, 100}, {0, 150, 100, 100}, {0, 200, 100, 100}, {0, 1000, 100, 100}})
        << rects({{0, 0, 100, 100}, {0, 333, 100, 100}, {0, 667, 100, 100}, {0, 1000, 100, 100}});
    // The span from 0 to 1100 minus 300 of width leaves gaps of 400, so the middle left is 100 +
    // 400 = 500, and the tops 10, 20 and 30 stay as they were.
    QTest::newRow("across keeps the other direction")
        << int(SpreadDirection::Horizontal)
        << rects({{0, 10, 100, 100}, {50, 20, 100, 100}, {1000, 30, 100, 100}})
        << rects({{0, 10, 100, 100}, {500, 20, 100, 100}, {1000, 30, 100, 100}});
    // Boxes wider than the room between the outermost overlap evenly.
    QTest::newRow("more than fits") << int(SpreadDirection::Horizontal)
                                    << rects({{0, 0, 600, 100}, {100, 0, 600, 100}, {800, 0, 600, 100}})
                                    << rects({{0, 0, 600, 100}, {400, 0, 600, 100}, {800, 0, 600, 100}});
    // In the row before, a span of 1400 minus 1800 of width gives gaps of -200, so the middle left
    // is 600 - 200 = 400. With two boxes there is no middle one to move.
    QTest::newRow("two boxes stay") << int(SpreadDirection::Horizontal)
                                    << rects({{0, 0, 100, 100}, {700, 0, 100, 100}})
                                    << rects({{0, 0, 100, 100}, {700, 0, 100, 100}});
}

// The result keeps the order the rectangles were given in, not their sorted order.
void DesignerLayoutTest::spreadEvenly() {
    QFETCH(int, direction);
    QFETCH(QList<ReportRect>, given);
    QFETCH(QList<ReportRect>, expected);
    QCOMPARE(SpreadRects(given, SpreadDirection(direction)), expected);
}

void DesignerLayoutTest::placedInsideTheBand_data() {
    QTest::addColumn<QList<double>>("pressRelease"); // press x, y, release x, y
    QTest::addColumn<bool>("line");
    QTest::addColumn<int>("bandHeight");
    QTest::addColumn<std::optional<ReportRect>>("expected");
    // The band is 190 mm wide; the default object 25 mm by 5 mm.
    const auto box = [](int l, int t, int w, int h) {
        return std::optional<ReportRect>(ReportRect{l, t, w, h});
    };
    // Arguments are pressRelease, line, bandHeight and the expected rectangle. A release within 40
    // across and 60 down of the press still counts as a click.
    QTest::newRow("click: default size at the point")
        << QList<double>{3000, 200, 3000, 200} << false << 3200 << box(3000, 200, 2500, 500);
    QTest::newRow("click with a jitter of the mouse")
        << QList<double>{3000, 200, 3040, 260} << false << 3200 << box(3000, 200, 2500, 500);
    // 18000 + 2500 = 20500 would pass the band's 19000, so the left moves in to 19000 - 2500 =
    // 16500.
    QTest::newRow("click near the right edge: moved in")
        << QList<double>{18000, 200, 18000, 200} << false << 3200 << box(16500, 200, 2500, 500);
    // 3100 + 500 = 3600 would pass 3200, so the top moves up to 3200 - 500 = 2700.
    QTest::newRow("click near the bottom: moved up")
        << QList<double>{3000, 3100, 3000, 3100} << false << 3200 << box(3000, 2700, 2500, 500);
    // A band 300 high cuts the default height of 500 to 300 and puts the top at 0.
    QTest::newRow("band lower than the object: made lower")
        << QList<double>{3000, 100, 3000, 100} << false << 300 << box(3000, 0, 2500, 300);
    QTest::newRow("dragged rectangle")
        << QList<double>{1000, 500, 6000, 1500} << false << 3200 << box(1000, 500, 5000, 1000);
    QTest::newRow("dragged up and to the left")
        << QList<double>{6000, 1500, 1000, 500} << false << 3200 << box(1000, 500, 5000, 1000);
    // A drag only 50 wide is given the default width of 2500, while its height of 2000 comes from
    // the drag.
    QTest::newRow("dragged straight down: default width")
        << QList<double>{1000, 500, 1050, 2500} << false << 3200 << box(1000, 500, 2500, 2000);
    // Cut to the band: from 17000 to 19000 gives a width of 2000, and from 2000 to 3200 a height
    // of 1200.
    QTest::newRow("dragged beyond the band: cut at its edges")
        << QList<double>{17000, 2000, 25000, 9000} << false << 3200 << box(17000, 2000, 2000, 1200);
    // The left of -500 is cut to 0, so the width runs from 0 to 1500.
    QTest::newRow("dragged from outside on the left")
        << QList<double>{-500, 100, 1500, 900} << false << 3200 << box(0, 100, 1500, 800);
    // A drag of 5000 across and 300 down gives a level line of height 0; a drag of 200 across and
    // 2000 down gives an upright line of width 0.
    QTest::newRow("line dragged mostly across: level")
        << QList<double>{1000, 500, 6000, 800} << true << 3200 << box(1000, 500, 5000, 0);
    QTest::newRow("line dragged mostly down: upright")
        << QList<double>{1000, 500, 1200, 2500} << true << 3200 << box(1000, 500, 0, 2000);
    // A line has no height, so a line on the bottom edge still fits inside the band.
    QTest::newRow("line clicked on the bottom edge")
        << QList<double>{1000, 3200, 1000, 3200} << true << 3200 << box(1000, 3200, 2500, 0);
    // A box in a band of no height cannot be placed, so no rectangle comes back.
    QTest::newRow("band of no height")
        << QList<double>{1000, 0, 1000, 0} << false << 0 << std::optional<ReportRect>();
}

void DesignerLayoutTest::placedInsideTheBand() {
    QFETCH(QList<double>, pressRelease);
    QFETCH(bool, line);
    QFETCH(int, bandHeight);
    QFETCH(std::optional<ReportRect>, expected);
    // The arguments are press x and y, release x and y, the default width of 2500, the default
    // height (500, or 0 for a line), the line flag, the band width of 19000 and the band height.
    const std::optional<ReportRect> placed =
        PlacedRect(pressRelease[0], pressRelease[1], pressRelease[2], pressRelease[3], 2500, line ? 0 : 500,
                   line, 19000, bandHeight);
    QCOMPARE(placed.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*placed, *expected);
}

// The text is a percentage from 10 to 800, inclusive, with or without a percent sign or
// surrounding blanks, and the zoom is that percentage divided by 100.
void DesignerLayoutTest::zoomFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zoom"); // 0: refused
    QTest::newRow("percent sign") << "150%" << 1.5;
    QTest::newRow("bare number") << "75" << 0.75;
    QTest::newRow("blanks and fraction") << " 137.5 % " << 1.375;
    QTest::newRow("lowest") << "10%" << 0.1;
    QTest::newRow("highest") << "800" << 8.0;
    QTest::newRow("too small") << "9.9" << 0.0;
    QTest::newRow("too large") << "801%" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("negative") << "-50" << 0.0;
    QTest::newRow("words") << "适合宽度" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // Text that is not one number, or lies outside the limits, gives no value.
    QTest::newRow("two numbers") << "100 200" << 0.0;
}

void DesignerLayoutTest::zoomFromText() {
    QFETCH(QString, text);
    QFETCH(double, zoom);
    const std::optional<double> got = ZoomFromText(text);
    QCOMPARE(got.has_value(), zoom > 0);
    // QCOMPARE on doubles compares within floating-point fuzz.
    if (got)
        QCOMPARE(*got, zoom);
}

void DesignerLayoutTest::zoomStepStaysWithinLimits() {
    QCOMPARE(ZoomText(ZoomStep(1.0, 1)), QString("110%"));
    QCOMPARE(ZoomText(ZoomStep(1.0, -2)), QString("83%"));
    // Steps beyond either limit stop at MaxZoom or MinZoom.
    QCOMPARE(ZoomStep(7.9, 3), MaxZoom);
    QCOMPARE(ZoomStep(0.105, -1), MinZoom);
}

// The caption is the style name, or the file name when the style is empty or only blanks, with "
// *" added when modified.
void DesignerLayoutTest::captionNamesTheStyle_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("caption");
    QTest::newRow("style") << "收据" << false << "报表设计 - 收据";
    QTest::newRow("changed") << "样式 2" << true << "报表设计 - 样式 2 *";
    QTest::newRow("no style: the file") << "" << false << "报表设计 - ss_sale3.fr3";
    QTest::newRow("blank style: the file") << "  " << true << "报表设计 - ss_sale3.fr3 *";
}

void DesignerLayoutTest::captionNamesTheStyle() {
    QFETCH(QString, style);
    QFETCH(bool, modified);
    QFETCH(QString, caption);
    // A full path is passed in, but the caption shows only the file name.
    QCOMPARE(DesignerCaption(style, "/app/Print/ss_sale3.fr3", modified), caption);
}

void DesignerLayoutTest::attributeCaptions_data() {
    QTest::addColumn<int>("target"); // 0 object, 1 band, 2 page
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("object text") << 0 << "text"
                                 << "文本";
    // Row names mark captions that lose a unit or a hint compared with the editor's labels.
    QTest::newRow("object left, unit dropped") << 0 << "left"
                                               << "左";
    QTest::newRow("object font size") << 0 << "fontSize"
                                      << "字号";
    QTest::newRow("bar code kind") << 0 << "kind"
                                   << "条码类型";
    QTest::newRow("band rows, hint dropped") << 1 << "rowsPerPage"
                                             << "每页行数";
    QTest::newRow("band filler") << 1 << "fillerBand"
                                 << "补足空行的带区";
    QTest::newRow("page roll") << 2 << "rollPaper"
                               << "连续纸";
    QTest::newRow("page copy label") << 2 << "copyLabel2"
                                     << "第2份标签";
    // An unknown key comes back as its own caption.
    QTest::newRow("unknown key stays") << 0 << "nonsense"
                                       << "nonsense";
}

void DesignerLayoutTest::attributeCaptions() {
    QFETCH(int, target);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QCOMPARE(target == 0   ? ObjectPropertyCaption(key)
             : target == 1 ? BandPropertyCaption(key)
                           : PagePropertyCaption(key),
             caption);
}

QTEST_MAIN(DesignerLayoutTest)
#include "DesignerLayoutTest.moc"
