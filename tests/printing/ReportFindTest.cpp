// Finding text on prepared pages: what is found, where its boxes lie, and what is not found.
#include "FixedTextMeasurer.h"
#include "ReceiptSamples.h"

#include "printing/report/ReportFind.h"
#include "printing/report/ReportLayout.h"

#include <QTest>

namespace {

// Every character 100 units wide, so that the expected boxes can be read off the texts.
class GridMeasurer : public TextMeasurer {
public:
    // Width is 100 units per character of the string, so a hit's left edge is the line's x plus
    // 100 for each character before it, and its width is 100 for each matched character. For
    // example, 日期 starts at index 2 of 收款日期:2024-03-05 drawn at x 1000, so its box is 1200 wide
    // 200.
    double width(const QString &text, const ReportFont &) const override { return 100.0 * text.size(); }
    // The 300 ascent matches the baseline that pagesOf sets 300 below each item's top, and the 400
    // line height matches the item height.
    double ascent(const ReportFont &) const override { return 300; }
    double lineHeight(const ReportFont &) const override { return 400; }
};

// A line of text at (x, y) drawn by object of band, inside box.
struct Line {
    int page;
    QString band;
    QString object;
    // Becomes the item's clip: text outside it is hidden, and the tests expect hidden text not to
    // be found. Lines of one object that share the same box count as one text block.
    ReportRect box;
    int x;
    int y;
    QString text;
};

// Turns test lines into a PreparedReport with one Text item per line, using the same metrics as
// GridMeasurer. Items keep the order of the list, so a row can list a lower line first and still
// expect top-to-bottom hits.
PreparedReport pagesOf(const QList<Line> &lines) {
    PreparedReport report;
    for (const Line &line : lines) {
        // Appends blank 21000 by 10000 pages until the line's page index exists, so a hit's page
        // number is the same as the page given in the data.
        while (report.pages.size() <= line.page)
            report.pages.append(PreparedPage{21000, 10000, {}, {}, {}, {}});
        PreparedItem item;
        item.kind = PreparedItem::Kind::Text;
        item.band = line.band;
        item.object = line.object;
        item.clip = line.box;
        // 100 units per character and 400 high, the same as GridMeasurer reports, so the item's
        // rect and the finder's measured boxes agree.
        item.rect = {line.x, line.y, 100 * int(line.text.size()), 400};
        item.baseline = line.y + 300;
        item.text = line.text;
        report.pages[line.page].items.append(item);
    }
    return report;
}

} // namespace

// Lets QList<Line> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Line>)

class ReportFindTest : public QObject {
    Q_OBJECT

private slots:
    void findsOnPreparedPages_data();
    void findsOnPreparedPages();
    void findsOnTheReceiptTemplate();
};

void ReportFindTest::findsOnPreparedPages_data() {
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<ReportFindHit>>("hits");

    const ReportRect wide{1000, 1000, 10000, 400};
    const ReportRect tall{1000, 1000, 10000, 800};
    const ReportRect left{1000, 2000, 200, 400};
    const ReportRect right{1200, 2000, 200, 400};

    // 日期 sits at index 2 of the text: 1000 + 2 × 100 = 1200, and it is 2 × 100 wide.
    QTest::newRow("Chinese word inside a text")
        << QList<Line>{{0, "Title", "Label1", wide, 1000, 1000, "收款日期:2024-03-05"}} << "日期"
        << QList<ReportFindHit>{{0, {{1200, 1000, 200, 400}}}};
    // Matching ignores case: no:sk matches NO:SK at index 0, five characters, so the box is 500
    // wide.
    QTest::newRow("upper and lower case alike")
        << QList<Line>{{0, "Title", "No", wide, 1000, 1000, "NO:SK001"}} << "no:sk"
        << QList<ReportFindHit>{{0, {{1000, 1000, 500, 400}}}};
    // The 商品2 row at top 3000 is listed first, but hits come sorted top to bottom. The row at 2000
    // holds 商品1 at index 0 and again at index 5 (x 1500).
    QTest::newRow("several on one page, top to bottom")
        << QList<Line>{{0, "Detail", "Name", {1000, 3000, 5000, 400}, 1000, 3000, "商品2"},
                       {0, "Detail", "Name", {1000, 2000, 5000, 400}, 1000, 2000, "商品1 配商品1"}}
        << "商品1" << QList<ReportFindHit>{{0, {{1000, 2000, 300, 400}}}, {0, {{1500, 2000, 300, 400}}}};
    // Hits follow page order, and page 2 has no match, so only two hits come back.
    QTest::newRow("pages in order") << QList<Line>{{0, "Detail", "Name", wide, 1000, 1000, "商品1"},
                                                   {1, "Detail", "Name", wide, 1000, 1000, "商品5"},
                                                   {2, "Summary", "Total", wide, 1000, 1000, "合计"}}
                                    << "商品"
                                    << QList<ReportFindHit>{{0, {{1000, 1000, 200, 400}}},
                                                            {1, {{1000, 1000, 200, 400}}}};
    QTest::newRow("not there") << QList<Line>{{0, "Title", "Title", wide, 1000, 1000, "收据"}} << "发票"
                               << QList<ReportFindHit>{};
    QTest::newRow("empty text finds nothing")
        << QList<Line>{{0, "Title", "Title", wide, 1000, 1000, "收据"}} << "" << QList<ReportFindHit>{};
    // Two objects whose boxes touch are still separate texts, so a word split across them is not
    // found.
    QTest::newRow("neighbouring boxes are not joined")
        << QList<Line>{{0, "Title", "A", left, 1000, 2000, "收"}, {0, "Title", "B", right, 1200, 2000, "据"}}
        << "收据" << QList<ReportFindHit>{};
    // These two lines have different boxes (tops 2000 and 2400), so they are separate texts even
    // though they share an object name.
    QTest::newRow("rows of one box are not joined")
        << QList<Line>{{0, "Detail", "Name", {1000, 2000, 5000, 400}, 1000, 2000, "商品"},
                       {0, "Detail", "Name", {1000, 2400, 5000, 400}, 1000, 2400, "1号"}}
        << "品1" << QList<ReportFindHit>{};
    // Both lines share one 800-high box, so they form one text. The hit takes one rect per line:
    // 星河 at index 5 of the first line (x 1500), and 文具 at index 0 of the second line.
    QTest::newRow("a word wrapped onto the next line")
        << QList<Line>{{0, "Title", "Party", tall, 1000, 1000, "交款单位：星河"},
                       {0, "Title", "Party", tall, 1000, 1400, "文具公司"}}
        << "星河文具" << QList<ReportFindHit>{{0, {{1500, 1000, 200, 400}, {1000, 1400, 200, 400}}}};
    // Runs on the same y in the same box join into one line. In "Bold" + "face", the d at x 1300
    // through the a at x 1500 gives one rect 300 wide.
    QTest::newRow("runs of one line make one box")
        << QList<Line>{{0, "Title", "Rich", wide, 1000, 1000, "Bold"},
                       {0, "Title", "Rich", wide, 1400, 1000, "face"}}
        << "dfa" << QList<ReportFindHit>{{0, {{1300, 1000, 300, 400}}}};
    // Matching goes on after the end of each hit. In aaaaa, aa is found at index 0 and at index 2,
    // not at index 1, and the last lone a is left over.
    QTest::newRow("hits do not overlap")
        << QList<Line>{{0, "Title", "A", wide, 1000, 1000, "aaaaa"}} << "aa"
        << QList<ReportFindHit>{{0, {{1000, 1000, 200, 400}}}, {0, {{1200, 1000, 200, 400}}}};
    // Box A ends at y 1400, so its second line lies outside it. Box B ends at x 1300, but 备注 in
    // 长长的备注 starts at index 3 (x 1300). Only A's first line counts.
    QTest::newRow("what the box cuts off is not found")
        << QList<Line>{{0, "Title", "A", {1000, 1000, 500, 400}, 1000, 1000, "备注"},
                       {0, "Title", "A", {1000, 1000, 500, 400}, 1000, 1400, "备注"},
                       {0, "Title", "B", {1000, 2000, 300, 400}, 1000, 2000, "长长的备注"}}
        << "备注" << QList<ReportFindHit>{{0, {{1000, 1000, 200, 400}}}};
    // 计金 covers x 1100 to 1300, but the box ends at 1250, so only the visible 150 units are
    // returned.
    QTest::newRow("the part inside the box")
        << QList<Line>{{0, "Title", "A", {1000, 1000, 250, 400}, 1000, 1000, "合计金额"}} << "计金"
        << QList<ReportFindHit>{{0, {{1100, 1000, 150, 400}}}};
}

// Compares hits in order: the count, then each hit's page, then each of its rects. A wrong rect is
// reported with both its found and expected position and size.
void ReportFindTest::findsOnPreparedPages() {
    QFETCH(QList<Line>, lines);
    QFETCH(QString, text);
    QFETCH(QList<ReportFindHit>, hits);
    const QList<ReportFindHit> found = FindInReport(pagesOf(lines), text, GridMeasurer());
    QCOMPARE(found.size(), hits.size());
    for (qsizetype i = 0; i < hits.size(); ++i) {
        QCOMPARE(found.at(i).page, hits.at(i).page);
        QCOMPARE(found.at(i).rects.size(), hits.at(i).rects.size());
        for (qsizetype r = 0; r < hits.at(i).rects.size(); ++r) {
            const ReportRect a = found.at(i).rects.at(r);
            const ReportRect e = hits.at(i).rects.at(r);
            QVERIFY2(a == e, qPrintable(QString("hit %1 box %2: %3,%4 %5x%6, expected %7,%8 %9x%10")
                                            .arg(i)
                                            .arg(r)
                                            .arg(a.left)
                                            .arg(a.top)
                                            .arg(a.width)
                                            .arg(a.height)
                                            .arg(e.left)
                                            .arg(e.top)
                                            .arg(e.width)
                                            .arg(e.height)));
        }
    }
}

// On the laid-out template: the goods of a 9-line receipt on its three sheets (four rows to a
// sheet), each box over the first two characters of a goods name; the receipt number, whatever
// its case, once in the title band of the first sheet.
void ReportFindTest::findsOnTheReceiptTemplate() {
    // The same measurer lays the report out and finds text in it, so the found boxes can line up
    // with the laid-out items.
    const FixedTextMeasurer measurer;
    const PreparedReport prepared =
        PrepareReport(ReceiptSamples::loadTemplate(), ReceiptSamples::dataSets(9), measurer);
    // Nine lines at four rows to a sheet need three sheets.
    QCOMPARE(prepared.pages.size(), 3);

    const QList<ReportFindHit> goods = FindInReport(prepared, QStringLiteral("商品"), measurer);
    QList<int> perPage(3, 0);
    for (const ReportFindHit &hit : goods) {
        // Page indices stay within 0 to 2, because the layout was checked to have three pages.
        ++perPage[hit.page];
        QCOMPARE(hit.rects.size(), 1);
        // The box lies on the goods name of a detail row, over its first two characters.
        const ReportRect box = hit.rects.first();
        // A hit is on a name if some Text item starting with 商品 has the same top as the box, a
        // left edge within 1 unit, and a width of 商品 in the item's font within 2 units of the box
        // width. The small tolerances allow for rounding.
        bool onName = false;
        for (const PreparedItem &item : prepared.pages.at(hit.page).items)
            if (item.kind == PreparedItem::Kind::Text && item.text.startsWith(QStringLiteral("商品")) &&
                item.rect.top == box.top && qAbs(item.rect.left - box.left) <= 1 &&
                qAbs(box.width - measurer.width(QStringLiteral("商品"), item.font)) <= 2)
                onName = true;
        QVERIFY(onName);
    }
    // Nine rows split four, four and one across the three sheets.
    QCOMPARE(perPage, QList<int>({4, 4, 1}));
    // On each sheet, later hits lie lower than earlier ones.
    for (qsizetype i = 1; i < goods.size(); ++i)
        if (goods.at(i).page == goods.at(i - 1).page)
            QVERIFY(goods.at(i).rects.first().top > goods.at(i - 1).rects.first().top);

    // The number is searched in lower case, so this also checks that case is ignored. It is found
    // once, on sheet 0 only.
    const QList<ReportFindHit> number = FindInReport(prepared, QStringLiteral("sk20240305001"), measurer);
    QCOMPARE(number.size(), 1);
    QCOMPARE(number.first().page, 0);
    // The sample data names its rows 商品1 to 商品9, so nothing may match 商品10.
    QVERIFY(FindInReport(prepared, QStringLiteral("商品10"), measurer).isEmpty());
}

QTEST_MAIN(ReportFindTest)
#include "ReportFindTest.moc"
