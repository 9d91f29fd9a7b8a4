// The designer's commands on the report model: every change undoable to the model it started
// from, refused changes leaving no trace, saving that reads back equal.
#include "printing/designer/DesignerDocument.h"
#include "DesignerRefs.h"
#include "ReceiptSamples.h"
#include "printing/designer/DesignerClipboard.h"
#include "printing/designer/DesignerProperties.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Scans only the first page's bands by exact name and returns the first match, or -1 when no band
// has that name.
int bandIndex(const Report &report, const QString &name) {
    const QList<ReportBand> &bands = report.pages.first().bands;
    for (int b = 0; b < bands.size(); ++b)
        if (bands[b].name == name)
            return b;
    return -1;
}

// Looks the name up in the document's current report rather than the starting one, so it still
// finds an object that a command has moved; std::get throws std::bad_variant_access if the object
// in that place is not a MemoObject.
const MemoObject &memo(const DesignerDocument &document, const QString &name) {
    return std::get<MemoObject>(document.object(DesignerRefOf(document.report(), name)));
}

} // namespace

// Each private slot is a QtTest test function; a slot with a matching _data slot runs once per
// row, and QFETCH reads that row's columns by name.
class DesignerDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void everyChangeUndoesToTheFirstModelAndRedoes();
    void savedFileReadsBackEqual();
    void propertiesOfSeveralObjects_data();
    void propertiesOfSeveralObjects();
    void refusedChangesLeaveNoTrace_data();
    void refusedChangesLeaveNoTrace();
    void alignment_data();
    void alignment();
    void undoCaptionsAreChinese_data();
    void undoCaptionsAreChinese();
    void bringToFrontAndSendToBack();
    void addedObjectsGetFreeNames();
    void bandsKeepTheirFillerReferences();
    void failedSaveIsReported();
    void clipboardTextRoundTrips();
    void barcodesThatCannotPrintAreRefused_data();
    void barcodesThatCannotPrintAreRefused();
};

// An empty refusal means the placement must succeed. Width is used for both sides of a square box,
// and several rows pair a size that fits with one that does not for the same content: the QR code
// of the number fits at 2000 but not 500, and the EAN-13 fits at 2300 but not 2200.
void DesignerDocumentTest::barcodesThatCannotPrintAreRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width"); // hundredths of a millimetre, as high
    QTest::addColumn<QString>("refusal");
    // This is a field reference, not digits. For EAN-13 it is judged only by box size, while the
    // fixed text "ABC" gets the digits refusal instead.
    const QString number = "[frxDBDataset1.\"单据编号\"]";
    QTest::newRow("QR of the number") << int(BarcodeKind::QrCode) << number << 2000 << "";
    QTest::newRow("QR box too small for any number")
        << int(BarcodeKind::QrCode) << number << 500 << "条码“Code”无法打印：框太小，任何内容都放不下。";
    QTest::newRow("EAN-13 of a field in a box too narrow")
        << int(BarcodeKind::Ean13) << number << 2200 << "条码“Code”无法打印：框太小，任何内容都放不下。";
    QTest::newRow("EAN-13 of a field") << int(BarcodeKind::Ean13) << number << 2300 << "";
    QTest::newRow("EAN-13 of letters")
        << int(BarcodeKind::Ean13) << "ABC" << 5000 << "条码“Code”无法打印：EAN-13只能是12或13位数字。";
    // 600 characters of fixed text in a 10 mm box; the refusal states the smallest width that
    // would hold them.
    QTest::newRow("fixed text too long for the box")
        << int(BarcodeKind::DataMatrix) << QString(600, u'x') << 1000
        << "条码“Code”无法打印：内容太长，框放不下（宽至少16.4毫米）。";
    QTest::newRow("Data Matrix of a fixed text") << int(BarcodeKind::DataMatrix) << "SK001" << 1000 << "";
}

// A bar code that could not print is refused as it is placed, with the reason, and leaves no
// trace.
void DesignerDocumentTest::barcodesThatCannotPrintAreRefused() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, refusal);
    const Report first = ReceiptSamples::loadTemplate();
    // The document starts from a copy of the template, and first is kept unchanged for comparison.
    DesignerDocument document(first);
    BarcodeObject code;
    code.name = "Code";
    code.kind = BarcodeKind(kind);
    code.text = text;
    // A square box at the band's top-left corner.
    code.rect = {0, 0, width, width};
    // addObjects takes page, band index (band 0 here, not looked up by name), the objects and an
    // undo caption, and returns refs to what it added; an empty list is read as a refusal.
    const bool added = !document.addObjects(0, 0, {code}, "add").isEmpty();
    QCOMPARE(added, refusal.isEmpty());
    // Compared exactly, so a successful add must leave lastError empty on this fresh document.
    QCOMPARE(document.lastError(), refusal);
    // Only a refused add is required to leave the model equal; a successful one changes it.
    if (!added)
        QCOMPARE(document.report(), first);
}

void DesignerDocumentTest::everyChangeUndoesToTheFirstModelAndRedoes() {
    const Report first = ReceiptSamples::loadTemplate();
    DesignerDocument document(first);
    // Refs are page, band and index positions, taken from first; they hold in the document because
    // it starts from an equal model.
    const ObjectRef price = DesignerRefOf(first, "Memo24");
    const int detail = bandIndex(first, "DetailData1");

    MemoObject added;
    added.name = "Memo99";
    added.rect = {1000, 100, 2000, 500};
    added.text = "[frxDBDataset2.\"规格型号\"]";
    // One object in, so one ref back.
    QCOMPARE(document.addObjects(0, detail, {added}, "add").size(), 1);
    QVERIFY(document.moveObjects({price}, 10, 0));  // Shift+arrow
    QVERIFY(document.moveObjects({price}, 0, 100)); // arrow
    // One command sets bold on both memos at once.
    QVERIFY(document.setObjectProperty({price, DesignerRefOf(first, "Memo23")}, "fontBold", true));
    QVERIFY(document.setBandProperty(0, detail, "rowsPerPage", 6));
    // addBand returns the new band's index, or a negative value when it refuses.
    QVERIFY(document.addBand(0, BandKind::PageFooter) >= 0);
    QVERIFY(document.setPageProperty(0, "paperHeight", 12000));
    // Even the preview zoom is a page property and goes through the undo stack, so it counts among
    // the eight commands.
    QVERIFY(document.setPageProperty(0, "previewZoom", 150));
    // Snapshot after all eight commands, compared again once everything is redone.
    const Report last = document.report();

    // The two moves add up: a template Memo24 at left 7900, top 140 moves 10 across and 100 down,
    // ending at 7910, 240.
    QCOMPARE(memo(document, "Memo24").rect.left, 7910);
    QCOMPARE(memo(document, "Memo24").rect.top, 240);
    QVERIFY(memo(document, "Memo23").font.bold);
    // Add, two moves, bold, rows per page, new band and two page properties: eight separate
    // entries, so consecutive moves are not merged.
    QCOMPARE(document.undoStack().count(), 8);
    QVERIFY(document.isModified());

    // Undoing everything must give back a model equal to the first and clear isModified, so the
    // modified flag follows the undo position.
    while (document.undoStack().canUndo())
        document.undoStack().undo();
    QCOMPARE(document.report(), first);
    QVERIFY(!document.isModified());
    while (document.undoStack().canRedo())
        document.undoStack().redo();
    // Redoing every command reproduces the final model exactly.
    QCOMPARE(document.report(), last);
}

void DesignerDocumentTest::savedFileReadsBackEqual() {
    // The temporary directory and the copy in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath("ss_sale1.fr3");
    // The test writes to a copy, so the template that other tests load stays unchanged.
    QVERIFY(QFile::copy(ReceiptSamples::templatePath(), file));
    // The file path given here is where save() writes.
    DesignerDocument document(LoadReportFile(file), file);
    const ObjectRef price = DesignerRefOf(document.report(), "Memo24");
    QVERIFY(document.moveObjects({price}, 200, 0));
    QVERIFY(document.setObjectProperty({price}, "text", "单价：[frxDBDataset2.\"单价\"]"));
    QVERIFY(document.save());
    QVERIFY(!document.isModified());
    // Reading the file back from disk must equal the model in memory, including the moved position
    // and the Chinese text.
    QCOMPARE(LoadReportFile(file), document.report());
}

// changed counts how many of the three objects differ after the property is set on all of them.
void DesignerDocumentTest::propertiesOfSeveralObjects_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("changed"); // of a memo, a line and a rectangle
    QTest::newRow("left: all") << "left" << QVariant(500) << 3;
    QTest::newRow("font size: the memo") << "fontSize" << QVariant(12.5) << 1;
    QTest::newRow("shrink to fit: the memo") << "shrinkToFit" << QVariant(true) << 1;
    QTest::newRow("minimal font size: the memo") << "minFontSize" << QVariant(7.0) << 1;
    QTest::newRow("line width: line and rectangle") << "lineWidth" << QVariant(50) << 2;
    // Fill reaches the memo and the rectangle but not the line, so setting it on all three changes
    // two.
    QTest::newRow("fill: memo and rectangle") << "fill" << QVariant(QColor(Qt::yellow)) << 2;
    QTest::newRow("grows with its band: all") << "bandGrowth" << QVariant(int(BandGrowth::Stretch)) << 3;
}

// The report is built by hand so that each of the three kinds is present exactly once.
void DesignerDocumentTest::propertiesOfSeveralObjects() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, changed);
    Report report;
    report.pages.append(ReportPage());
    ReportBand band;
    band.name = "Band1";
    band.height = 3000;
    MemoObject m;
    m.name = "Memo1";
    m.rect = {0, 0, 1000, 500};
    LineObject l;
    l.name = "Line1";
    // A line of height 0, that is, a level line.
    l.rect = {0, 600, 1000, 0};
    RectangleObject r;
    r.name = "Rect1";
    r.rect = {0, 700, 1000, 800};
    band.objects = {m, l, r};
    report.pages[0].bands.append(band);
    DesignerDocument document(report);
    // Refs are page, band and index, in the order of band.objects.
    const ObjectRefs all = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}};

    // The editor shows the row when all have it, mixed where their values differ.
    const QList<PropertyRow> rows = ObjectPropertyRows({m, l, r});
    bool shown = false;
    for (const PropertyRow &row : rows)
        shown = shown || row.key == key;
    QCOMPARE(shown, changed == 3);

    // Succeeds even when some objects lack the key; those objects stay as they were.
    QVERIFY(document.setObjectProperty(all, key, value));
    int differ = 0;
    for (int i = 0; i < 3; ++i)
        differ += document.object(all[i]) != report.pages[0].bands[0].objects[i];
    QCOMPARE(differ, changed);
    QCOMPARE(document.undoStack().count(), 1); // one command for all of them
    document.undoStack().undo();
    // A single undo restores every object the command touched.
    QCOMPARE(document.report(), report);
}

// Each row names one refused change, which the test's chain of ifs performs.
void DesignerDocumentTest::refusedChangesLeaveNoTrace_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("negative width") << "width";
    QTest::newRow("name of another object") << "name";
    QTest::newRow("font size 0") << "fontSize";
    QTest::newRow("band height negative") << "bandHeight";
    QTest::newRow("filler that is no child band") << "filler";
    QTest::newRow("paper smaller than its margins") << "paper";
}

// Rows cover a negative width, a name equal to Memo23 except for case (names clash regardless of
// case), a zero font size, a negative band height, a summary band given as a filler where only
// child bands are accepted, and a paper width of 1000 narrower than its margins.
void DesignerDocumentTest::refusedChangesLeaveNoTrace() {
    QFETCH(QString, change);
    const Report first = ReceiptSamples::loadTemplate();
    DesignerDocument document(first);
    const ObjectRef price = DesignerRefOf(first, "Memo24");
    bool ok = true;
    if (change == "width")
        ok = document.setObjectProperty({price}, "width", -100);
    else if (change == "name")
        ok = document.setObjectProperty({price}, "name", "memo23");
    else if (change == "fontSize")
        ok = document.setObjectProperty({price}, "fontSize", 0.0);
    else if (change == "bandHeight")
        ok = document.setBandHeight(0, 0, -1);
    else if (change == "filler")
        ok = document.setBandProperty(0, bandIndex(first, "DetailData1"), "fillerBand", "ReportSummary1");
    else
        ok = document.setPageProperty(0, "paperWidth", 1000);
    // A refused change returns false, records a reason, and leaves both the model and the undo
    // stack untouched.
    QVERIFY(!ok);
    QVERIFY(!document.lastError().isEmpty());
    QCOMPARE(document.report(), first);
    QCOMPARE(document.undoStack().count(), 0);
}

void DesignerDocumentTest::undoCaptionsAreChinese_data() {
    QTest::addColumn<int>("target"); // 0 the memo Memo24, 1 the band DetailData1, 2 the page
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("caption");
    // Each caption is a prefix for the kind of target followed by the attribute's caption as given
    // by ObjectPropertyCaption, BandPropertyCaption or PagePropertyCaption.
    QTest::newRow("memo text") << 0 << "text" << QVariant("单价") << "修改属性 文本";
    QTest::newRow("memo font size") << 0 << "fontSize" << QVariant(12.0) << "修改属性 字号";
    QTest::newRow("memo left") << 0 << "left" << QVariant(1200) << "修改属性 左";
    QTest::newRow("band rows") << 1 << "rowsPerPage" << QVariant(6) << "修改带区 每页行数";
    QTest::newRow("page margin") << 2 << "leftMargin" << QVariant(1500) << "修改页面 左边距";
}

// What undo and redo name is said in the words the property editor shows.
void DesignerDocumentTest::undoCaptionsAreChinese() {
    QFETCH(int, target);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, caption);
    DesignerDocument document(ReceiptSamples::loadTemplate());
    // The target column selects the setter: 0 is Memo24's properties, 1 is the DetailData1 band,
    // and anything else is page 0.
    const bool changed =
        target == 0   ? document.setObjectProperty({DesignerRefOf(document.report(), "Memo24")}, key, value)
        : target == 1 ? document.setBandProperty(0, bandIndex(document.report(), "DetailData1"), key, value)
                      : document.setPageProperty(0, key, value);
    QVERIFY(changed);
    // The undo text of the command just pushed.
    QCOMPARE(document.undoStack().undoText(), caption);
}

// Front and back are the order of the band's objects (the later print over the earlier);
// the chosen ones keep their own order.
void DesignerDocumentTest::bringToFrontAndSendToBack() {
    const Report first = ReceiptSamples::loadTemplate();
    DesignerDocument document(first);
    const int detail = bandIndex(first, "DetailData1");
    // Reads the band afresh on each call, so it reflects whatever state the document has reached.
    const auto names = [&] {
        QStringList out;
        for (const ReportObject &o : document.band(0, detail).objects)
            out << ObjectName(o);
        return out;
    };
    const QStringList original = names();
    // Needs at least five objects so that indices 0, 2 and the last one are distinct, with objects
    // left between them.
    QVERIFY(original.size() > 4);
    // The selection is given as 2 then 0, yet the expected result puts 0 before 2. Worked example:
    // names A B C D E with C and A chosen become B D E A C.
    const ObjectRefs chosen{{0, detail, 2}, {0, detail, 0}};
    QVERIFY(document.bringToFront(chosen));
    QStringList expected = original;
    expected.removeAt(2);
    expected.removeAt(0);
    expected << original[0] << original[2];
    QCOMPARE(names(), expected);
    QCOMPARE(document.undoStack().undoText(), QString("置于顶层"));
    document.undoStack().undo();
    QCOMPARE(names(), original);
    // The last object goes first and all the others keep their order, shifted back by one.
    QVERIFY(document.sendToBack({{0, detail, int(original.size()) - 1}}));
    QCOMPARE(names().first(), original.last());
    QCOMPARE(names().mid(1), original.mid(0, original.size() - 1));
    document.undoStack().undo();
    // The bringToFront command was already undone, and the sendToBack pushed after it replaced it,
    // so one undo reaches the first model.
    QCOMPARE(document.report(), first);
}

void DesignerDocumentTest::alignment_data() {
    QTest::addColumn<int>("edge");
    QTest::addColumn<QList<int>>("second"); // left, top, width, height of the second object after
    // Anchor A is {1000, 200, 2000, 800}. For Right, B's left is 1000 + 2000 - 500 = 2500; for
    // Bottom, B's top is 200 + 800 - 400 = 600.
    QTest::newRow("left") << int(AlignEdge::Left) << QList<int>{1000, 3000, 500, 400};
    QTest::newRow("right") << int(AlignEdge::Right) << QList<int>{2500, 3000, 500, 400};
    QTest::newRow("top") << int(AlignEdge::Top) << QList<int>{5000, 200, 500, 400};
    QTest::newRow("bottom") << int(AlignEdge::Bottom) << QList<int>{5000, 600, 500, 400};
    QTest::newRow("same width") << int(AlignEdge::SameWidth) << QList<int>{5000, 3000, 2000, 400};
    QTest::newRow("same height") << int(AlignEdge::SameHeight) << QList<int>{5000, 3000, 500, 800};
}

void DesignerDocumentTest::alignment() {
    QFETCH(int, edge);
    QFETCH(QList<int>, second);
    Report report;
    report.pages.append(ReportPage());
    ReportBand band;
    band.name = "Band1";
    band.height = 5000;
    MemoObject a;
    a.name = "A";
    a.rect = {1000, 200, 2000, 800}; // the anchor: selected first
    MemoObject b;
    b.name = "B";
    b.rect = {5000, 3000, 500, 400};
    // B is stored before A in the band, but A comes first in the selection; the anchor is the
    // first ref given, not the first in band order.
    band.objects = {b, a};
    report.pages[0].bands.append(band);
    DesignerDocument document(report);
    // The refs are {0,0,1}, which is A, then {0,0,0}, which is B.
    QVERIFY(document.alignObjects({{0, 0, 1}, {0, 0, 0}}, AlignEdge(edge)));
    const ReportRect r = ObjectRect(document.object({0, 0, 0}));
    QCOMPARE((QList<int>{r.left, r.top, r.width, r.height}), second);
    // The anchor itself is never moved or resized.
    QCOMPARE(ObjectRect(document.object({0, 0, 1})), a.rect);
}

void DesignerDocumentTest::addedObjectsGetFreeNames() {
    const Report first = ReceiptSamples::loadTemplate();
    DesignerDocument document(first);
    // freeName appends to the prefix a number no object in this template uses yet, which gives
    // Memo42 here.
    QCOMPARE(document.freeName("Memo"), QString("Memo42"));
    MemoObject copy = std::get<MemoObject>(document.object(DesignerRefOf(first, "Memo24")));
    LineObject line;
    // Two copies named like Memo24 and one unnamed line, pasted into band index 2.
    const ObjectRefs added = document.addObjects(0, 2, {copy, copy, line}, "paste");
    QCOMPARE(added.size(), 3);
    QCOMPARE(ObjectName(document.object(added[0])), QString("Memo42"));
    // Names are handed out in turn, so the second copy sees Memo42 already taken and gets Memo43.
    QCOMPARE(ObjectName(document.object(added[1])), QString("Memo43"));
    // Even a nameless object gets a name.
    QVERIFY(!ObjectName(document.object(added[2])).isEmpty());
    QCOMPARE(std::get<MemoObject>(document.object(added[0])).text, copy.text);

    // A copy from another report may bear the name of this report's page.
    MemoObject namedLikeThePage = copy;
    namedLikeThePage.name = first.pages[0].name;
    const ObjectRefs pasted = document.addObjects(0, 2, {namedLikeThePage}, "paste");
    QCOMPARE(pasted.size(), 1);
    // The pasted object must not take the page's name, and the comparison ignores case.
    QVERIFY(ObjectName(document.object(pasted[0])).compare(first.pages[0].name, Qt::CaseInsensitive) != 0);
}

void DesignerDocumentTest::bandsKeepTheirFillerReferences() {
    const Report first = ReceiptSamples::loadTemplate();
    DesignerDocument document(first);
    const int detail = bandIndex(first, "DetailData1");
    const int child = bandIndex(first, "Child1");
    // Renaming the child band also updates DetailData1's reference to it.
    QVERIFY(document.setBandProperty(0, child, "name", "Blank"));
    QCOMPARE(document.band(0, detail).fillerBand, QString("Blank"));
    // Removing the filler band clears the reference but leaves rowsPerPage at 4.
    QVERIFY(document.removeBand(0, child));
    QCOMPARE(document.band(0, detail).fillerBand, QString());
    QCOMPARE(document.band(0, detail).rowsPerPage, 4);
    const int added = document.addBand(0, BandKind::Child);
    QVERIFY(added > detail);
    // A newly added child band is accepted as a filler, unlike the summary band refused in
    // refusedChangesLeaveNoTrace.
    QVERIFY(document.setBandProperty(0, detail, "fillerBand", document.band(0, added).name));
    QVERIFY(document.setBandProperty(0, detail, "rowsPerPage", 8));
    QCOMPARE(document.band(0, detail).rowsPerPage, 8);
}

void DesignerDocumentTest::failedSaveIsReported() {
    QTemporaryDir dir;
    // The file sits in a subdirectory that does not exist, so save() fails.
    DesignerDocument document(ReceiptSamples::loadTemplate(), dir.filePath("missing/ss_sale1.fr3"));
    QVERIFY(document.moveObjects({DesignerRefOf(document.report(), "Memo24")}, 200, 0));
    QVERIFY(!document.save());
    // The error names the file; QVERIFY2 prints the whole message if the check fails.
    QVERIFY2(document.lastError().contains("ss_sale1.fr3"), qPrintable(document.lastError()));
    QVERIFY(document.isModified()); // the close question still comes
}

void DesignerDocumentTest::clipboardTextRoundTrips() {
    const Report report = ReceiptSamples::loadTemplate();
    const QList<ReportObject> objects = report.pages[0].bands[0].objects.mid(0, 5);
    QCOMPARE(ObjectsFromClipboardXml(ObjectsToClipboardXml(objects)), objects);
    // Whatever the objects are called, they come back.
    for (const QString &name :
         {QStringLiteral("Clipboard"), QStringLiteral("page1"), QStringLiteral("Clipboard1")}) {
        // A copy is taken so that only the first object's name differs from objects.
        QList<ReportObject> named = objects;
        std::get<MemoObject>(named[0]).name = name;
        QCOMPARE(ObjectsFromClipboardXml(ObjectsToClipboardXml(named)), named);
    }
    // Foreign text yields an empty list rather than an error.
    QVERIFY(ObjectsFromClipboardXml("<html>not ours</html>").isEmpty());
    QVERIFY(ObjectsFromClipboardXml(WriteReportXml(report)).isEmpty()); // a whole report is no clipboard
}

// Runs with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(DesignerDocumentTest)
#include "DesignerDocumentTest.moc"
