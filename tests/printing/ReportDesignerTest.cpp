// The designer window on the delivered template, driven through its widgets offscreen.
#include "printing/designer/ReportDesigner.h"
#include "DesignerRefs.h"
#include "GuiFixture.h"
#include "ReceiptSamples.h"
#include "ScriptedUiServices.h"
#include "printing/designer/BandItem.h"
#include "printing/designer/DesignerDocument.h"
#include "printing/designer/DesignerLayout.h"
#include "printing/designer/DesignerScene.h"
#include "printing/designer/DesignerView.h"
#include "printing/designer/FieldTree.h"
#include "printing/designer/MemoTextDialog.h"
#include "printing/designer/ObjectItem.h"
#include "printing/designer/PropertyEditor.h"
#include "printing/report/FontTextMeasurer.h"
#include "printing/report/ReportFile.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportPainter.h"
#include "printing/report/ReportUnits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

Q_DECLARE_METATYPE(ReportRect)

namespace {

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ReportDesignerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragsAFieldFromTheTreeOntoABand();
    void arrowKeysNudge_data();
    void arrowKeysNudge();
    void mouseDragMovesItemsWithoutRebuilding();
    void savingAMovedMemoChangesOnlyItsLeft_data();
    void savingAMovedMemoChangesOnlyItsLeft();
    void propertyEditorEditsAllSelected();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();
    void previewShowsSampleData();
    void removingTheSelectionSelectsNoOtherObject_data();
    void removingTheSelectionSelectsNoOtherObject();
    void wholeNumberOutOfRangeIsRefused_data();
    void unknownFieldIsMarked();
    void wholeNumberOutOfRangeIsRefused();
    void pagePropertiesSetCopiesRollAndBackground();
    void enterInAPicturesFieldLoadsNoPicture();
    void toolBarPlacesPrintObjects();
    void toolBarButtonsKeepTheirPlaces();
    void placesAnObjectWhereClicked_data();
    void placesAnObjectWhereClicked();
    void placingOutsideABandPlacesNothing();
    void contextMenuActsOnWhatIsUnderTheMouse();
    void alignAndSpread_data();
    void alignAndSpread();
    void memoTextEditor_data();
    void memoTextEditor();
    void zoomByTextAndWheel_data();
    void zoomByTextAndWheel();
    void captionNamesTheStyle();
    void marginsAreDrawn();
    void memoShowsAsPrinted();
    void droppedFieldStaysInsideTheBand();

private:
    void open();
    QPoint viewportPoint(int band, QPointF local) const;
    void dragRight(const ObjectRef &ref, double mm);
    // Arms the tool and clicks (or drags to `to`) in the band at local, as the user does.
    void place(const char *tool, int band, QPointF local, QPointF to = QPointF(-1, -1));

    std::unique_ptr<ScriptedUiServices> m_ui;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    std::unique_ptr<ReportDesigner> m_designer;
    QList<QList<ReportDataSet>> m_previews;
};

void ReportDesignerTest::init() {
    m_ui = std::make_unique<ScriptedUiServices>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath("ss_sale1.fr3");
    QVERIFY(QFile::copy(ReceiptSamples::templatePath(), m_file));
    m_previews.clear();
    open();
}

void ReportDesignerTest::cleanup() {
    m_designer.reset();
    m_ui.reset();
}

void ReportDesignerTest::open() {
    QList<ReportDataSet> empty = ReceiptSamples::dataSets(0);
    for (ReportDataSet &data : empty)
        data.rows.clear();
    m_designer = std::make_unique<ReportDesigner>(
        LoadReportFile(m_file), empty, m_file,
        [this](const Report &, const QList<ReportDataSet> &data) { m_previews.append(data); });
    m_designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
}

// A field the print pipeline does not hand the report prints empty: the designer frames its
// memo in red and names the field in the memo's tool tip, until the text names a real field.
void ReportDesignerTest::unknownFieldIsMarked() {
    Report report = LoadReportFile(m_file);
    const int detail = 2; // DetailData1
    ReportBand &band = report.pages[0].bands[detail];
    const int good = int(band.objects.size());
    MemoObject memo;
    memo.name = "GoodField";
    memo.rect = ReportRect{200, 100, 2000, 300};
    memo.text = "[frxDBDataset2.\"名称\"]";
    band.objects.append(memo);
    memo.name = "BadField";
    memo.rect.top = 450;
    memo.text = "合计：[frxDBDataset2.\"金 额\"] [frxDBDataset1.\"单据编号\"]";
    band.objects.append(memo);
    memo.name = "PlainText";
    memo.rect.left = 2500;
    memo.allowExpressions = false; // printed as it stands: brackets are no field
    memo.text = "[frxDBDataset2.\"无此字段\"]";
    band.objects.append(memo);
    SaveReportFile(report, m_file);
    m_designer.reset();
    open();

    DesignerScene *scene = m_designer->scene();
    const ObjectRef goodRef{0, detail, good};
    const ObjectRef badRef{0, detail, good + 1};
    const ObjectRef plainRef{0, detail, good + 2};
    QVERIFY(scene->objectItem(goodRef)->unknownFields().isEmpty());
    QVERIFY(scene->objectItem(goodRef)->toolTip().isEmpty());
    QVERIFY(scene->objectItem(plainRef)->unknownFields().isEmpty());
    QCOMPARE(scene->objectItem(badRef)->unknownFields(), QStringList{"frxDBDataset2.金 额"});
    QCOMPARE(scene->objectItem(badRef)->toolTip(), QString("未知字段：frxDBDataset2.金 额（打印时为空）"));
    // The template itself uses only fields the pipeline provides.
    for (int b = 0; b < int(m_designer->document().report().pages[0].bands.size()); ++b)
        for (int i = 0; i < int(m_designer->document().band(0, b).objects.size()); ++i)
            if (ObjectRef{0, b, i} != badRef)
                QVERIFY(scene->objectItem({0, b, i})->unknownFields().isEmpty());

    QVERIFY(m_designer->document().setObjectProperty({badRef}, "text", QString("[frxDBDataset2.\"金额\"]")));
    QVERIFY(scene->objectItem(badRef)->unknownFields().isEmpty());
    QVERIFY(scene->objectItem(badRef)->toolTip().isEmpty());
}

QPoint ReportDesignerTest::viewportPoint(int band, QPointF local) const {
    BandItem *item = m_designer->scene()->bandItem(band);
    const QPointF scenePoint = item->mapToScene(local);
    m_designer->view()->ensureVisible(QRectF(scenePoint, QSizeF(1, 1)), 50, 50);
    return m_designer->view()->mapFromScene(scenePoint);
}

// Drags the object with the mouse at double zoom, from a point inside it, mm to the right in
// ten steps.
void ReportDesignerTest::dragRight(const ObjectRef &ref, double mm) {
    const ReportRect rect = ObjectRect(m_designer->document().object(ref));
    m_designer->view()->setZoom(2.0);
    QWidget *viewport = m_designer->view()->viewport();
    const QPoint from = viewportPoint(ref.band, QPointF(rect.left + 1000, rect.top + 250));
    const double perMm = m_designer->view()->pixelsPerUnit() * 100;
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(viewport, from + QPoint(int(std::lround(step * mm / 10 * perMm)), 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(int(std::lround(mm * perMm)), 0));
}

void ReportDesignerTest::place(const char *tool, int band, QPointF local, QPointF to) {
    auto *action = GuiFixture::find<QAction>(m_designer.get(), tool);
    QVERIFY(action);
    action->trigger();
    QVERIFY(action->isChecked());
    QWidget *viewport = m_designer->view()->viewport();
    const QPoint from = viewportPoint(band, local);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    const QPoint end = to.x() < 0 ? from : viewportPoint(band, to);
    if (end != from)
        QTest::mouseMove(viewport, end);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    QApplication::processEvents();
}

void ReportDesignerTest::dragsAFieldFromTheTreeOntoABand() {
    auto *tree = m_designer->findChild<FieldTree *>("FieldTree");
    QVERIFY(tree);
    QTreeWidgetItem *field = tree->fieldItem("frxDBDataset2", "规格型号");
    QVERIFY(field);
    std::unique_ptr<QMimeData> mime(tree->mimeData({field}));
    QVERIFY(mime);

    DesignerDocument &document = m_designer->document();
    const int detail = 2; // DetailData1
    const int before = int(document.band(0, detail).objects.size());
    QWidget *viewport = m_designer->view()->viewport();
    const QPoint at = viewportPoint(detail, QPointF(3040, 130)); // snapped to 30 mm, 1 mm
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());

    const QList<ReportObject> &objects = document.band(0, detail).objects;
    QCOMPARE(objects.size(), before + 1);
    const auto &memo = std::get<MemoObject>(objects.last());
    QCOMPARE(memo.text, QString("[frxDBDataset2.\"规格型号\"]"));
    QCOMPARE(memo.rect.left, 3000);
    QCOMPARE(memo.rect.top, 100);
    QCOMPARE(memo.name, QString("Memo42"));
    QCOMPARE(m_designer->scene()->selectedRefs(), (ObjectRefs{{0, detail, int(before)}}));
    document.undoStack().undo();
    QCOMPARE(document.report(), LoadReportFile(m_file));
}

void ReportDesignerTest::arrowKeysNudge_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("right 1 mm") << int(Qt::Key_Right) << false << 100 << 0;
    QTest::newRow("left 0.1 mm") << int(Qt::Key_Left) << true << -10 << 0;
    QTest::newRow("down 1 mm") << int(Qt::Key_Down) << false << 0 << 100;
    QTest::newRow("up 0.1 mm") << int(Qt::Key_Up) << true << 0 << -10;
}

void ReportDesignerTest::arrowKeysNudge() {
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, dx);
    QFETCH(int, dy);
    DesignerDocument &document = m_designer->document();
    const ObjectRef price = DesignerRefOf(document.report(), "Memo24");
    const ObjectRef quantity = DesignerRefOf(document.report(), "Memo23");
    const ReportRect priceBefore = ObjectRect(document.object(price));
    const ReportRect quantityBefore = ObjectRect(document.object(quantity));
    m_designer->scene()->select({price, quantity});
    QTest::keyClick(m_designer->view(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(ObjectRect(document.object(price)).left, priceBefore.left + dx);
    QCOMPARE(ObjectRect(document.object(price)).top, priceBefore.top + dy);
    QCOMPARE(ObjectRect(document.object(quantity)).left, quantityBefore.left + dx);
    QCOMPARE(m_designer->scene()->objectItem(price)->pos(),
             QPointF(priceBefore.left + dx, priceBefore.top + dy)); // the item followed
    QCOMPARE(document.undoStack().count(), 1);
}

void ReportDesignerTest::mouseDragMovesItemsWithoutRebuilding() {
    DesignerDocument &document = m_designer->document();
    DesignerScene *scene = m_designer->scene();
    const ObjectRef price = DesignerRefOf(document.report(), "Memo24");
    ObjectItem *item = scene->objectItem(price);
    const int rebuilds = scene->rebuildCount();
    const ReportRect before = ObjectRect(document.object(price));
    dragRight(price, 2.1);
    QCOMPARE(ObjectRect(document.object(price)).left, before.left + 200); // snapped to whole millimetres
    QCOMPARE(ObjectRect(document.object(price)).top, before.top);
    QCOMPARE(scene->rebuildCount(), rebuilds);
    QCOMPARE(scene->objectItem(price), item);
    QCOMPARE(document.undoStack().count(), 1);
}

void ReportDesignerTest::savingAMovedMemoChangesOnlyItsLeft_data() {
    QTest::addColumn<bool>("drag");
    QTest::newRow("arrow key twice") << false;
    QTest::newRow("mouse drag at double zoom") << true;
}

// The file saved after moving the unit price 2 mm to the right is the delivered one with that
// memo's left attribute 2 mm larger, and not a byte else: nothing the designer shows (zoom,
// selection, grown text boxes) leaks into the file.
void ReportDesignerTest::savingAMovedMemoChangesOnlyItsLeft() {
    QFETCH(bool, drag);
    // The delivered template is a file of an older version: start from one written by this one.
    m_designer.reset();
    SaveReportFile(LoadReportFile(m_file), m_file);
    open();
    const QStringList original = QString::fromUtf8(fileBytes(m_file)).split(u'\n');
    const qsizetype line = original.indexOf(QRegularExpression(QStringLiteral(".*<Memo name=\"Memo24\" .*")));
    QVERIFY(line >= 0);
    QVERIFY(original[line].contains(QStringLiteral("text=\"[frxDBDataset2.&quot;单价&quot;]\"")));
    const QRegularExpressionMatch left =
        QRegularExpression(QStringLiteral(" left=\"([^\"]*)\"")).match(original[line]);
    QVERIFY(left.hasMatch());
    int units = 0;
    QVERIFY(TextToUnits(left.captured(1), units));
    QStringList expected = original;
    expected[line].replace(left.capturedStart(1), left.capturedLength(1), UnitsToText(units + 200));

    DesignerDocument &document = m_designer->document();
    const ObjectRef price = DesignerRefOf(document.report(), "Memo24");
    if (drag) {
        dragRight(price, 2.1); // snapped to 2 mm
    } else {
        m_designer->scene()->select({price});
        QTest::keyClick(m_designer->view(), Qt::Key_Right);
        QTest::keyClick(m_designer->view(), Qt::Key_Right);
    }
    QCOMPARE(ObjectRect(document.object(price)).left, units + 200);
    auto *saveAction = m_designer->findChild<QAction *>("SaveAction");
    QVERIFY(saveAction);
    saveAction->trigger();
    QCOMPARE(m_ui->texts(), QStringList());
    QVERIFY(!document.isModified());
    QCOMPARE(QString::fromUtf8(fileBytes(m_file)).split(u'\n'), expected);
}

void ReportDesignerTest::propertyEditorEditsAllSelected() {
    DesignerDocument &document = m_designer->document();
    const ObjectRef price = DesignerRefOf(document.report(), "Memo24");
    const ObjectRef quantity = DesignerRefOf(document.report(), "Memo23");
    m_designer->scene()->select({price, quantity});
    QApplication::processEvents();
    auto *editor = m_designer->findChild<PropertyEditor *>("PropertyEditor");
    auto *bold = qobject_cast<QCheckBox *>(editor->editor("fontBold"));
    QVERIFY(bold);
    bold->click();
    QVERIFY(std::get<MemoObject>(document.object(price)).font.bold);
    QVERIFY(std::get<MemoObject>(document.object(quantity)).font.bold);
    QApplication::processEvents();
    auto *format = qobject_cast<QLineEdit *>(editor->editor("displayFormat"));
    QVERIFY(format);
    QCOMPARE(format->text(), QString()); // %2.2f and %g: mixed
    QCOMPARE(format->placeholderText(), QString("（多个值）"));
    auto *left = qobject_cast<QLineEdit *>(editor->editor("left"));
    left->setFocus();
    left->selectAll();
    QTest::keyClicks(left, "12.5");
    QTest::keyClick(left, Qt::Key_Return);
    QCOMPARE(ObjectRect(document.object(price)).left, 1250);
    QCOMPARE(ObjectRect(document.object(quantity)).left, 1250);
    QCOMPARE(document.undoStack().count(), 2);
}

void ReportDesignerTest::closingWithChangesAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes: saved") << int(UiServices::Answer::Yes) << true << true;
    QTest::newRow("no: closed as it was") << int(UiServices::Answer::No) << true << false;
    QTest::newRow("cancel: stays open") << int(UiServices::Answer::Cancel) << false << false;
}

void ReportDesignerTest::closingWithChangesAsks() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    const QByteArray before = fileBytes(m_file);
    DesignerDocument &document = m_designer->document();
    QVERIFY(document.moveObjects({DesignerRefOf(document.report(), "Memo24")}, 200, 0));
    m_ui->answer(UiServices::Answer(answer));
    m_designer->reject();
    QCOMPARE(m_ui->texts(), QStringList{"报表已修改，是否保存？"});
    QCOMPARE(m_designer->isVisible(), !closed);
    QCOMPARE(fileBytes(m_file) != before, saved);
    if (saved)
        QCOMPARE(LoadReportFile(m_file), document.report());
}

void ReportDesignerTest::previewShowsSampleData() {
    auto *previewAction = m_designer->findChild<QAction *>("PreviewAction");
    QVERIFY(previewAction);
    previewAction->trigger();
    QCOMPARE(m_previews.size(), 1);
    const QList<ReportDataSet> &data = m_previews.first();
    QCOMPARE(data.size(), 2);
    QCOMPARE(data[1].rows.size(), 1);
    QCOMPARE(data[1].rows[0].at(data[1].fieldIndex("单价")).toString(), QString("单价"));
}

void ReportDesignerTest::removingTheSelectionSelectsNoOtherObject_data() {
    QTest::addColumn<bool>("wholeBand");
    QTest::newRow("delete the object") << false;
    QTest::newRow("delete its band") << true;
}

// The selection must not slide onto the object that takes the removed one's place: a second
// Delete would remove an object the user never chose.
void ReportDesignerTest::removingTheSelectionSelectsNoOtherObject() {
    QFETCH(bool, wholeBand);
    DesignerDocument &document = m_designer->document();
    const QList<ReportBand> &bands = document.report().pages.first().bands;
    // The first object of a band with another object after it, and a band with objects next.
    int band = -1;
    for (int b = 0; b + 1 < bands.size() && band < 0; ++b)
        if (bands[b].objects.size() >= 2 && !bands[b + 1].objects.isEmpty())
            band = b;
    QVERIFY(band >= 0);
    const QString chosen = ObjectName(bands[band].objects.first());
    m_designer->scene()->select({{0, band, 0}});
    QApplication::processEvents();
    if (wholeBand) {
        auto *bandButton = m_designer->findChild<QToolButton *>("BandButton");
        QVERIFY(bandButton && bandButton->menu());
        QAction *removeBand = nullptr;
        for (QAction *a : bandButton->menu()->actions())
            if (a->text() == QStringLiteral("删除当前带区"))
                removeBand = a;
        QVERIFY(removeBand);
        m_ui->answer(UiServices::Answer::Yes);
        removeBand->trigger();
    } else {
        m_designer->findChild<QAction *>("DeleteAction")->trigger();
    }
    QVERIFY(!document.report().findObject(chosen));
    QCOMPARE(m_designer->scene()->selectedRefs(), ObjectRefs());
    const Report after = document.report();
    m_designer->findChild<QAction *>("DeleteAction")->trigger();
    QCOMPARE(document.report(), after);
}

void ReportDesignerTest::wholeNumberOutOfRangeIsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("1e10") << "1e10";
    QTest::newRow("minus 1e10") << "-1e10";
    QTest::newRow("eleven digits") << "99999999999";
    QTest::newRow("infinity") << "inf";
    QTest::newRow("not a number") << "nan";
}

// A number beyond any whole number the report can hold is refused as typed, not turned into
// some other number first.
void ReportDesignerTest::wholeNumberOutOfRangeIsRefused() {
    QFETCH(QString, typed);
    DesignerDocument &document = m_designer->document();
    const Report before = document.report();
    m_designer->scene()->select({});
    m_designer->scene()->setCurrentBand(-1);
    QApplication::processEvents();
    auto *editor = m_designer->findChild<PropertyEditor *>("PropertyEditor");
    auto *zoom = qobject_cast<QLineEdit *>(editor->editor("previewZoom"));
    QVERIFY(zoom);
    zoom->setFocus();
    zoom->selectAll();
    QTest::keyClicks(zoom, typed);
    QTest::keyClick(zoom, Qt::Key_Return);
    QCOMPARE(m_ui->texts(), QStringList{QStringLiteral("“%1”不是有效的数字。").arg(typed)});
    QCOMPARE(document.report(), before);
    QCOMPARE(document.undoStack().count(), 0);
}

// The tool bar places a bar code, a check box and a rich text; the property editor edits
// them, and a bar code text that could not print is refused with its reason.
void ReportDesignerTest::toolBarPlacesPrintObjects() {
    DesignerDocument &document = m_designer->document();
    auto *editor = m_designer->findChild<PropertyEditor *>("PropertyEditor");
    place("AddBarcodeAction", 0, QPointF(2000, 500));
    const ObjectRef code = DesignerRefOf(document.report(), "Barcode1");
    QCOMPARE(std::get<BarcodeObject>(document.object(code)).text, "[frxDBDataset1.\"单据编号\"]");
    QCOMPARE(m_designer->scene()->selectedRefs(), ObjectRefs{code});

    const auto type = [&](const char *key, const QString &text) {
        auto *edit = qobject_cast<QLineEdit *>(editor->editor(key));
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    };
    const auto chooseKind = [&](const QString &label) {
        auto *kind = qobject_cast<QComboBox *>(editor->editor("kind"));
        QVERIFY(kind);
        const int index = kind->findText(label);
        QVERIFY(index >= 0);
        kind->setCurrentIndex(index);
        emit kind->activated(index);
        QApplication::processEvents();
    };
    // 20 mm hold no EAN-13 at all.
    chooseKind("EAN-13");
    QCOMPARE(m_ui->texts(), QStringList{"条码“Barcode1”无法打印：框太小，任何内容都放不下。"});
    QCOMPARE(std::get<BarcodeObject>(document.object(code)).kind, BarcodeKind::QrCode);
    type("width", "30");
    chooseKind("EAN-13");
    QCOMPARE(std::get<BarcodeObject>(document.object(code)).kind, BarcodeKind::Ean13);

    type("text", "69012345678AB");
    QCOMPARE(m_ui->texts().last(), "条码“Barcode1”无法打印：EAN-13只能是12或13位数字。");
    QCOMPARE(std::get<BarcodeObject>(document.object(code)).text, "[frxDBDataset1.\"单据编号\"]");
    type("text", "6901234567892");
    QCOMPARE(std::get<BarcodeObject>(document.object(code)).text, "6901234567892");
    QCOMPARE(m_ui->texts().size(), 2);
    // Narrowing the box again would leave the code unprintable.
    type("width", "20");
    QCOMPARE(m_ui->texts().last(), "条码“Barcode1”无法打印：内容太长，框放不下（宽至少22.6毫米）。");
    QCOMPARE(std::get<BarcodeObject>(document.object(code)).rect.width, MmToUnits(30));

    place("AddCheckBoxAction", 0, QPointF(12000, 500));
    const ObjectRef box = DesignerRefOf(document.report(), "CheckBox1");
    QVERIFY(std::holds_alternative<CheckBoxObject>(document.object(box)));
    auto *mark = qobject_cast<QComboBox *>(editor->editor("mark"));
    QVERIFY(mark);
    const int cross = mark->findText("叉");
    emit mark->activated(cross);
    QCOMPARE(std::get<CheckBoxObject>(document.object(box)).mark, CheckMark::Cross);

    place("AddRichTextAction", 0, QPointF(12000, 1500));
    const ObjectRef rich = DesignerRefOf(document.report(), "RichText1");
    QVERIFY(std::holds_alternative<RichTextObject>(document.object(rich)));
    auto *shrink = qobject_cast<QCheckBox *>(editor->editor("shrinkToFit"));
    QVERIFY(shrink);
    shrink->click();
    QVERIFY(std::get<RichTextObject>(document.object(rich)).shrinkToFit);

    // Saved and loaded again: the three objects as placed.
    QVERIFY(document.save());
    QCOMPARE(LoadReportFile(m_file), document.report());
}

// Copies, roll paper and the background scan are page properties; the scan shows behind the
// bands where they lie on the paper, can be hidden, and is kept in the file.
void ReportDesignerTest::pagePropertiesSetCopiesRollAndBackground() {
    DesignerDocument &document = m_designer->document();
    DesignerScene *scene = m_designer->scene();
    scene->select({});
    scene->setCurrentBand(-1);
    auto *editor = m_designer->findChild<PropertyEditor *>("PropertyEditor");
    QTRY_VERIFY(editor->editor("copies"));
    const auto type = [&](const char *key, const QString &text) {
        QTRY_VERIFY(qobject_cast<QLineEdit *>(editor->editor(key)));
        auto *edit = qobject_cast<QLineEdit *>(editor->editor(key));
        edit->setFocus();
        edit->setText(text); // typed (keyClicks knows no Chinese)
        edit->setModified(true);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    };
    type("copies", "6");
    QCOMPARE(m_ui->lastText(), QString("页面“Page1”的打印份数6无效（1～5）。"));
    QCOMPARE(document.report().pages[0].copies, 1);
    type("copies", "3");
    type("copyLabel1", "第一联：存根联");
    type("copyLabel3", "第三联：记账联");
    QCOMPARE(document.report().pages[0].copies, 3);
    QCOMPARE(document.report().pages[0].copyLabels, QStringList({"第一联：存根联", "", "第三联：记账联"}));

    // A red scan loaded through the property editor, 20 mm from the paper's top.
    QVERIFY(!scene->hasBackground());
    QImage scan(21, 10, QImage::Format_RGB32);
    scan.fill(Qt::red);
    const QString scanFile = m_dir->filePath("scan.png");
    QVERIFY(scan.save(scanFile));
    m_ui->answerFileName(scanFile);
    QTRY_VERIFY(editor->findChild<QPushButton *>("LoadPictureButton"));
    editor->findChild<QPushButton *>("LoadPictureButton")->click();
    QVERIFY(scene->hasBackground());
    type("backgroundTop", "20");
    QCOMPARE(document.report().pages[0].backgroundRect, (ReportRect{0, 2000, 0, 0}));

    // (Points between the grid's dots.) The title band lies from the top margin (10 mm) to 42 mm: the scan
    // shows from 10 mm into it; the rows below the title are covered all over.
    const auto redAt = [&](int band, QPointF local) {
        BandItem *item = scene->bandItem(band);
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(0.1, 0.1); // 1 pixel: 0.1 mm
        painter.translate(-local);
        QStyleOptionGraphicsItem option;
        option.exposedRect = item->boundingRect();
        item->paint(&painter, &option, nullptr);
        painter.end();
        const QColor c = image.pixelColor(0, 0);
        return c.red() > 200 && c.green() < 150 && c.blue() < 150;
    };
    QCOMPARE(scene->bandPaperTop(0), 1000);
    QVERIFY(!redAt(0, {550, 550}));
    QVERIFY(redAt(0, {550, 1550}));
    // Below the title (32 mm) a full sheet holds four rows: the first of DetailData1, then
    // three of its filler Child1; the summary follows them.
    QCOMPARE(scene->bandPaperTop(2), 1000 + 3200);
    QCOMPARE(scene->bandPaperTop(3), 1000 + 3200 + 800);
    QCOMPARE(scene->bandPaperTop(4), 1000 + 3200 + 4 * 800);
    QVERIFY(redAt(2, {550, 150}));
    m_designer->findChild<QAction *>("BackgroundAction")->trigger(); // hidden
    QVERIFY(!redAt(2, {550, 150}));
    m_designer->findChild<QAction *>("BackgroundAction")->trigger();
    // On a roll the rows do not fill the sheet: the summary follows the first row.
    QTRY_VERIFY(qobject_cast<QCheckBox *>(editor->editor("rollPaper")));
    qobject_cast<QCheckBox *>(editor->editor("rollPaper"))->click();
    QVERIFY(document.report().pages[0].rollPaper);
    QCOMPARE(scene->bandPaperTop(4), 1000 + 3200 + 800 + 800);

    // The copy's label is offered with the fields.
    auto *fields = m_designer->findChild<FieldTree *>("FieldTree");
    QCOMPARE(FieldTree::fieldReference(fields->fieldItem("打印份数", "份数标签")), QString("[份数标签]"));

    QVERIFY(m_designer->save());
    const ReportPage saved = LoadReportFile(m_file).pages[0];
    QCOMPARE(saved.copies, 3);
    QVERIFY(saved.rollPaper);
    QCOMPARE(QImage::fromData(saved.backgroundImage).size(), QSize(21, 10));
    QCOMPARE(saved.backgroundRect.top, 2000);
}

// Enter in a field of a picture's properties takes the value; it does not press the load
// button beside as the window's default button (an unasked file dialog).
void ReportDesignerTest::enterInAPicturesFieldLoadsNoPicture() {
    DesignerDocument &document = m_designer->document();
    const ObjectRef picture = DesignerRefOf(document.report(), "Picture1");
    m_designer->scene()->select({picture});
    QApplication::processEvents();
    auto *editor = m_designer->findChild<PropertyEditor *>("PropertyEditor");
    auto *left = qobject_cast<QLineEdit *>(editor->editor("left"));
    QVERIFY(left);
    left->setFocus();
    left->selectAll();
    QTest::keyClicks(left, "7");
    QTest::keyClick(left, Qt::Key_Return);
    QCOMPARE(ObjectRect(document.object(picture)).left, 700);
    QCOMPARE(m_ui->texts(), QStringList());
}

// The tool bar's buttons stay where they are whatever is done: the change that undo or redo
// would take back is named in the tool tip, in Chinese.
void ReportDesignerTest::toolBarButtonsKeepTheirPlaces() {
    auto *bar = GuiFixture::find<QToolBar>(m_designer.get(), "DesignerToolBar");
    auto *undo = GuiFixture::find<QAction>(m_designer.get(), "UndoAction");
    auto *redo = GuiFixture::find<QAction>(m_designer.get(), "RedoAction");
    QVERIFY(bar && undo && redo);
    const auto places = [bar] {
        QList<QRect> out;
        for (QAction *a : bar->actions())
            if (QWidget *w = bar->widgetForAction(a))
                out.append(w->geometry());
        return out;
    };
    const QList<QRect> before = places();
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->toolTip(), QString("撤销"));

    DesignerDocument &document = m_designer->document();
    const ObjectRef price = DesignerRefOf(document.report(), "Memo24");
    QVERIFY(document.setObjectProperty({price}, "text", QString("单价（元）")));
    QApplication::processEvents();
    QCOMPARE(undo->text(), QString("撤销"));
    QCOMPARE(undo->toolTip(), QString("撤销 修改属性 文本"));
    QVERIFY(undo->isEnabled());
    QCOMPARE(places(), before);

    undo->trigger();
    QApplication::processEvents();
    QCOMPARE(std::get<MemoObject>(document.object(price)).text, QString("[frxDBDataset2.\"单价\"]"));
    QCOMPARE(redo->text(), QString("重做"));
    QCOMPARE(redo->toolTip(), QString("重做 修改属性 文本"));
    QCOMPARE(places(), before);
    redo->trigger();
    QCOMPARE(std::get<MemoObject>(document.object(price)).text, QString("单价（元）"));
}

void ReportDesignerTest::placesAnObjectWhereClicked_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("band");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to"); // (-1, -1): a click
    QTest::addColumn<ReportRect>("expected");
    // The title band is 190 mm wide and 32 mm high; the grid snaps to whole millimetres.
    QTest::newRow("QR code by a click") << "AddBarcodeAction" << 0 << QPointF(3020, 1010) << QPointF(-1, -1)
                                        << ReportRect{3000, 1000, 2000, 2000};
    QTest::newRow("QR code clicked at the bottom right corner: inside")
        << "AddBarcodeAction" << 0 << QPointF(18900, 3150) << QPointF(-1, -1)
        << ReportRect{17000, 1200, 2000, 2000};
    QTest::newRow("memo by a dragged rectangle") << "AddMemoAction" << 2 << QPointF(2000, 100)
                                                 << QPointF(6000, 600) << ReportRect{2000, 100, 4000, 500};
    QTest::newRow("rectangle dragged past the band's bottom: cut there")
        << "AddRectangleAction" << 2 << QPointF(2000, 300) << QPointF(5000, 1500)
        << ReportRect{2000, 300, 3000, 500};
    QTest::newRow("line dragged across")
        << "AddLineAction" << 4 << QPointF(1000, 800) << QPointF(9000, 900) << ReportRect{1000, 800, 8000, 0};
}

// An object tool places its object where the user clicks, or over the rectangle dragged, in
// the band clicked; it never stands over the band's edges.
void ReportDesignerTest::placesAnObjectWhereClicked() {
    QFETCH(QString, tool);
    QFETCH(int, band);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(ReportRect, expected);
    DesignerDocument &document = m_designer->document();
    const qsizetype before = document.band(0, band).objects.size();
    place(qPrintable(tool), band, from, to);
    QCOMPARE(document.band(0, band).objects.size(), before + 1);
    const ReportObject &placed = document.band(0, band).objects.last();
    QCOMPARE(ObjectRect(placed), expected);
    QCOMPARE(m_designer->scene()->selectedRefs(), (ObjectRefs{{0, band, int(before)}}));
    QCOMPARE(document.undoStack().undoText(), QStringLiteral("添加") + ObjectKindLabel(placed));
    QVERIFY(!GuiFixture::find<QAction>(m_designer.get(), tool)->isChecked()); // one object per click
    QCOMPARE(m_ui->texts(), QStringList());
}

// A click beside the bands places nothing and the tool waits on; a band of no height cannot
// hold an object and says so; Esc gives the tool up.
void ReportDesignerTest::placingOutsideABandPlacesNothing() {
    DesignerDocument &document = m_designer->document();
    const Report before = document.report();
    auto *tool = GuiFixture::find<QAction>(m_designer.get(), "AddBarcodeAction");
    tool->trigger();
    QWidget *viewport = m_designer->view()->viewport();
    const QPoint beside = viewportPoint(0, QPointF(-500, 1000)); // in the left margin
    QTest::mouseClick(viewport, Qt::LeftButton, {}, beside);
    QCOMPARE(document.report(), before);
    QVERIFY(tool->isChecked());
    QVERIFY(GuiFixture::find<QLabel>(m_designer.get(), "StatusLabel")->text().startsWith("请在带区中点击"));

    // MasterData1 is 0 mm high: a click on its strip.
    QCOMPARE(document.band(0, 1).height, 0);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewportPoint(1, QPointF(3000, -200)));
    QCOMPARE(m_ui->texts(), QStringList{"带区“MasterData1”没有高度，放不下对象：请先拉高带区。"});
    QCOMPARE(document.report(), before);

    tool->trigger();
    QVERIFY(tool->isChecked());
    QTest::keyClick(m_designer->view(), Qt::Key_Escape);
    QVERIFY(!tool->isChecked());
    QVERIFY(m_designer->isVisible()); // Esc gave up the tool, not the window
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewportPoint(0, QPointF(3000, 1000)));
    QCOMPARE(document.report(), before);
}

// The right-click menu acts on the object under the mouse (chosen by the click) or, on an
// empty spot, offers what makes sense there.
void ReportDesignerTest::contextMenuActsOnWhatIsUnderTheMouse() {
    QApplication::clipboard()->clear();
    DesignerDocument &document = m_designer->document();
    DesignerScene *scene = m_designer->scene();
    QWidget *viewport = m_designer->view()->viewport();
    const auto rightClick = [&](int band, QPointF local) {
        const QPoint at = viewportPoint(band, local);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        auto *menu = GuiFixture::find<QMenu>(m_designer.get(), "DesignerContextMenu");
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
    };
    const auto enabled = [&](const char *name) {
        return GuiFixture::find<QAction>(m_designer.get(), name)->isEnabled();
    };
    const auto menu = [&] { return GuiFixture::find<QMenu>(m_designer.get(), "DesignerContextMenu"); };

    const ObjectRef price = DesignerRefOf(document.report(), "Memo24");
    const ReportRect rect = ObjectRect(document.object(price));
    rightClick(price.band, QPointF(rect.left + 500, rect.top + 200));
    QCOMPARE(scene->selectedRefs(), ObjectRefs{price});
    QVERIFY(enabled("CutAction") && enabled("CopyAction") && enabled("DeleteAction"));
    QVERIFY(enabled("BringToFrontAction") && enabled("SendToBackAction"));
    QVERIFY(!enabled("PasteAction")); // the clipboard holds no objects
    QVERIFY(GuiFixture::find<QAction>(m_designer.get(), "EditTextAction")->isVisible());
    QStringList texts;
    for (QAction *a : menu()->actions())
        if (!a->isSeparator() && a->isVisible())
            texts << a->text();
    QCOMPARE(texts, QStringList({"剪切", "复制", "粘贴", "删除", "置于顶层", "置于底层", "对齐",
                                 "编辑文本...", "属性"}));
    GuiFixture::find<QAction>(m_designer.get(), "BringToFrontAction")->trigger();
    menu()->close();
    QCOMPARE(ObjectName(document.band(0, price.band).objects.last()), QString("Memo24"));
    QCOMPARE(document.undoStack().undoText(), QString("置于顶层"));
    const ObjectRef front = DesignerRefOf(document.report(), "Memo24");
    QCOMPARE(scene->selectedRefs(), ObjectRefs{front}); // still the same object
    GuiFixture::find<QAction>(m_designer.get(), "CopyAction")->trigger();

    // Beside the bands: the page, nothing to cut; what was copied can be pasted.
    rightClick(0, QPointF(-500, 1000));
    QCOMPARE(scene->selectedRefs(), ObjectRefs());
    QCOMPARE(scene->currentBand(), -1);
    QVERIFY(!enabled("CutAction") && !enabled("DeleteAction") && !enabled("BringToFrontAction"));
    QVERIFY(!GuiFixture::find<QAction>(m_designer.get(), "EditTextAction")->isVisible());
    menu()->close();
    // The menu shares the tool bar's actions: they follow the selection, not the last menu.
    scene->select({front});
    QVERIFY(enabled("CutAction") && enabled("DeleteAction"));
    scene->select({});
    QVERIFY(!enabled("CutAction"));
    // An empty spot of the summary band: pasted there.
    const int summary = 4;
    rightClick(summary, QPointF(18500, 1500));
    QCOMPARE(scene->currentBand(), summary);
    QVERIFY(enabled("PasteAction"));
    const qsizetype before = document.band(0, summary).objects.size();
    GuiFixture::find<QAction>(m_designer.get(), "PasteAction")->trigger();
    menu()->close();
    QCOMPARE(document.band(0, summary).objects.size(), before + 1);
    QCOMPARE(std::get<MemoObject>(document.band(0, summary).objects.last()).text,
             QString("[frxDBDataset2.\"单价\"]"));

    // "属性" puts the keyboard into the property editor.
    rightClick(front.band, QPointF(rect.left + 500, rect.top + 200));
    GuiFixture::find<QAction>(m_designer.get(), "PropertiesAction")->trigger();
    menu()->close();
    auto *editor = GuiFixture::find<PropertyEditor>(m_designer.get(), "PropertyEditor");
    QTRY_VERIFY(editor->isAncestorOf(m_designer->focusWidget()));
}

void ReportDesignerTest::alignAndSpread_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("lefts"); // of Memo21, Memo23, Memo25 after
    QTest::addColumn<QList<int>>("tops");
    // Memo21 {100, 140, 5200, 520}, Memo23 {6500, 140, 1400, 520}, Memo25 {10000, 140, 620, 520};
    // Memo23 moved down by 2 mm first.
    QTest::newRow("left") << "AlignLeftAction" << QList<int>{100, 100, 100} << QList<int>{140, 340, 140};
    QTest::newRow("centre across") << "AlignCenterHAction" << QList<int>{100, 2000, 2390}
                                   << QList<int>{140, 340, 140};
    QTest::newRow("bottom") << "AlignBottomAction" << QList<int>{100, 6500, 10000}
                            << QList<int>{140, 140, 140};
    QTest::newRow("centre down") << "AlignCenterVAction" << QList<int>{100, 6500, 10000}
                                 << QList<int>{140, 140, 140};
    // Gaps of (10620 - 100 - 7220) / 2 = 1650: Memo23 from 5300 + 1650.
    QTest::newRow("spread across") << "SpreadHorizontalAction" << QList<int>{100, 6950, 10000}
                                   << QList<int>{140, 340, 140};
}

// Lining up and spreading the selection from the align menu (the first object chosen stays).
void ReportDesignerTest::alignAndSpread() {
    QFETCH(QString, action);
    QFETCH(QList<int>, lefts);
    QFETCH(QList<int>, tops);
    DesignerDocument &document = m_designer->document();
    const QStringList names{"Memo21", "Memo23", "Memo25"};
    QVERIFY(document.moveObjects({DesignerRefOf(document.report(), "Memo23")}, 0, 200));
    ObjectRefs refs;
    for (const QString &name : names)
        refs << DesignerRefOf(document.report(), name);
    auto *menu = GuiFixture::find<QMenu>(m_designer.get(), "AlignMenu");
    QVERIFY(menu);
    // One object alone has nothing to line up with.
    m_designer->scene()->select({refs.first()});
    emit menu->aboutToShow();
    QVERIFY(!GuiFixture::find<QAction>(m_designer.get(), qPrintable(action))->isEnabled());
    m_designer->scene()->select(refs);
    emit menu->aboutToShow();
    QVERIFY(GuiFixture::find<QAction>(m_designer.get(), qPrintable(action))->isEnabled());
    GuiFixture::find<QAction>(m_designer.get(), qPrintable(action))->trigger();
    for (int i = 0; i < names.size(); ++i) {
        const ReportRect r = ObjectRect(document.object(refs[i]));
        QCOMPARE(QList<int>({r.left, r.top}), QList<int>({lefts[i], tops[i]}));
    }
    QCOMPARE(m_ui->texts(), QStringList());
}

void ReportDesignerTest::memoTextEditor_data() {
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<bool>("accept");
    QTest::newRow("button, OK") << false << true;
    QTest::newRow("double click, OK") << true << true;
    QTest::newRow("button, cancel") << false << false;
}

// A memo's text is edited over several lines; a field chosen in the dialog's list is written
// where the cursor stands, in the form the files keep.
void ReportDesignerTest::memoTextEditor() {
    QFETCH(bool, byDoubleClick);
    QFETCH(bool, accept);
    DesignerDocument &document = m_designer->document();
    const ObjectRef memo = DesignerRefOf(document.report(), "Memo1"); // "NO:"
    m_designer->scene()->select({memo});
    QApplication::processEvents();
    // What the dialog showed, looked at once it is closed (a failure inside would leave it open).
    bool handled = false;
    QString caption;
    QString shownText;
    QString firstDataSet;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<MemoTextDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        handled = true;
        caption = dialog->windowTitle();
        auto *edit = GuiFixture::find<QPlainTextEdit>(dialog, "MemoTextEdit");
        shownText = edit->toPlainText();
        edit->moveCursor(QTextCursor::End);
        edit->insertPlainText("\n号码 ");
        auto *fields = GuiFixture::find<FieldTree>(dialog, "MemoFieldTree");
        firstDataSet = fields->topLevelItem(0)->text(0);
        fields->setCurrentItem(fields->fieldItem("收据表头", "单据编号"));
        GuiFixture::find<QPushButton>(dialog, "InsertFieldButton")->click();
        GuiFixture::find<QPushButton>(dialog, accept ? "OkButton" : "CancelButton")->click();
    });
    if (byDoubleClick) {
        const ReportRect r = ObjectRect(document.object(memo));
        QTest::mouseDClick(m_designer->view()->viewport(), Qt::LeftButton, {},
                           viewportPoint(memo.band, QPointF(r.left + 300, r.top + 200)));
    } else {
        auto *editor = GuiFixture::find<PropertyEditor>(m_designer.get(), "PropertyEditor");
        GuiFixture::find<QPushButton>(editor, "EditTextButton")->click();
    }
    QVERIFY(handled);
    QCOMPARE(caption, QString("编辑文本 - Memo1"));
    QCOMPARE(shownText, QString("NO:"));
    QCOMPARE(firstDataSet, QString("收据表头")); // the field list as the designer's
    const QString text = std::get<MemoObject>(document.object(memo)).text;
    if (!accept) {
        QCOMPARE(text, QString("NO:"));
        QCOMPARE(document.undoStack().count(), 0);
        return;
    }
    QCOMPARE(text, QString("NO:\n号码 [frxDBDataset1.\"单据编号\"]"));
    QCOMPARE(document.undoStack().undoText(), QString("修改属性 文本"));
}

void ReportDesignerTest::zoomByTextAndWheel_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("zoom"); // 0: refused, stays at 100 %
    QTest::newRow("any percentage") << "137%" << 1.37;
    QTest::newRow("number alone") << "60" << 0.6;
    QTest::newRow("not a number") << "大" << 0.0;
    QTest::newRow("beyond the limit") << "5000%" << 0.0;
}

void ReportDesignerTest::zoomByTextAndWheel() {
    QFETCH(QString, typed);
    QFETCH(double, zoom);
    auto *box = GuiFixture::find<QComboBox>(m_designer.get(), "ZoomBox");
    QVERIFY(box && box->isEditable());
    QCOMPARE(box->currentText(), QString("100%"));
    box->lineEdit()->setFocus();
    box->lineEdit()->setText(typed); // typed (keyClicks knows no Chinese)
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    if (zoom > 0) {
        QCOMPARE(m_designer->view()->zoom(), zoom);
        QCOMPARE(m_ui->texts(), QStringList());
    } else {
        QCOMPARE(m_designer->view()->zoom(), 1.0);
        QCOMPARE(m_ui->texts(),
                 QStringList{QStringLiteral("“%1”不是有效的缩放比例（10%～800%）。").arg(typed)});
        QCOMPARE(box->currentText(), QString("100%"));
    }
    // Ctrl + wheel: a tenth larger per notch; the box follows.
    const double from = m_designer->view()->zoom();
    QWidget *viewport = m_designer->view()->viewport();
    const QPointF at(100, 100);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(m_designer->view()->zoom(), from * 1.1);
    QCOMPARE(box->currentText(), ZoomText(from * 1.1));
}

// The caption names the style as the print configuration lists it, not the file.
void ReportDesignerTest::captionNamesTheStyle() {
    m_designer->setStyleName("收据");
    QCOMPARE(m_designer->windowTitle(), QString("报表设计 - 收据"));
    DesignerDocument &document = m_designer->document();
    QVERIFY(document.moveObjects({DesignerRefOf(document.report(), "Memo24")}, 100, 0));
    QCOMPARE(m_designer->windowTitle(), QString("报表设计 - 收据 *"));
    document.undoStack().undo();
    QCOMPARE(m_designer->windowTitle(), QString("报表设计 - 收据"));
}

// The sheet shows around the bands with its margins: white paper left of the bands up to the
// left margin, the grey desk beyond it, a dashed line where the margin lies.
void ReportDesignerTest::marginsAreDrawn() {
    DesignerScene *scene = m_designer->scene();
    const int top = int(scene->bandItem(0)->pos().y()) + 1000;
    const auto colourAt = [scene](QPointF p) {
        QImage image(1, 1, QImage::Format_RGB32);
        QPainter painter(&image);
        scene->render(&painter, QRectF(0, 0, 1, 1), QRectF(p, QSizeF(1, 1)));
        painter.end();
        return image.pixelColor(0, 0);
    };
    QCOMPARE(colourAt(QPointF(-500, top)), QColor(Qt::white));    // in the 10 mm margin
    QVERIFY(colourAt(QPointF(-1100, top)) != QColor(Qt::white));  // beyond the paper
    QCOMPARE(colourAt(QPointF(19500, top)), QColor(Qt::white));   // the right margin
    const qreal gap = scene->bandItem(0)->pos().y() + 3200 + 100; // between two bands
    QCOMPARE(colourAt(QPointF(-500, gap)), QColor(Qt::white));
    QVERIFY(colourAt(QPointF(0, gap)).blue() > colourAt(QPointF(0, gap)).red()); // the margin line
    // A narrower margin narrows the sheet.
    QVERIFY(m_designer->document().setPageProperty(0, "leftMargin", 300));
    QVERIFY(colourAt(QPointF(-500, top)) != QColor(Qt::white));
}

// What a memo shows in the designer is what prints: a text too long for its box is cut as
// the printed page cuts it (whole lines), not half a line below the box's edge.
void ReportDesignerTest::memoShowsAsPrinted() {
    DesignerDocument &document = m_designer->document();
    MemoObject memo;
    memo.name = "Long";
    memo.font = document.report().pages[0].font;
    const double line = FontTextMeasurer().lineHeight(memo.font);
    memo.rect = {2000, 1000, 2500, int(line * 1.6)}; // room for one line and a half
    memo.text = "第一行文字\n第二行文字\n第三行";
    memo.wordWrap = false;
    const ObjectRefs added = document.addObjects(0, 0, {memo}, "test");
    QCOMPARE(added.size(), 1);
    m_designer->scene()->select({});

    // The designer's picture of the memo, 0.1 mm a pixel.
    const auto picture = [&](const std::function<void(QPainter &)> &paint) {
        QImage image(250, memo.rect.height / 10 + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(0.1, 0.1);
        paint(painter);
        painter.end();
        return image.copy(3, 3, 244, image.height() - 6); // the designer's dotted outline left aside
    };
    const QImage shown = picture([&](QPainter &painter) {
        QStyleOptionGraphicsItem option;
        m_designer->scene()->objectItem(added.first())->paint(&painter, &option, nullptr);
    });
    // The printed page, moved so that the memo's box lies where the designer draws it.
    const PreparedReport prepared = PrepareReport(document.report(), {}, FontTextMeasurer());
    const PreparedPage &page = prepared.pages.first();
    const auto band = *std::find_if(page.bands.cbegin(), page.bands.cend(),
                                    [](const PreparedBand &b) { return b.name == "ReportTitle1"; });
    QList<PreparedItem> items;
    for (const PreparedItem &item : page.items)
        if (item.object == "Long")
            items << item;
    QCOMPARE(items.size(), 1); // one line: the second does not fit whole
    const QImage printed = picture([&](QPainter &painter) {
        painter.translate(-band.rect.left - memo.rect.left, -band.rect.top - memo.rect.top);
        PaintItems(painter, items);
    });
    QCOMPARE(shown, printed);
    // Ink in the first line, none below it where half of the second would show.
    const auto inkIn = [&shown](int fromY, int toY) {
        for (int y = std::max(0, fromY); y < std::min(toY, int(shown.height())); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    const int firstLineEnd = int(std::ceil(line / 10)) - 3; // pixels, in the cut-out
    QVERIFY(inkIn(0, firstLineEnd));
    QVERIFY(!inkIn(firstLineEnd + 1, shown.height()));
}

// A field dropped near the band's corner lands inside the band, as a click of the memo tool.
void ReportDesignerTest::droppedFieldStaysInsideTheBand() {
    auto *tree = GuiFixture::find<FieldTree>(m_designer.get(), "FieldTree");
    std::unique_ptr<QMimeData> mime(tree->mimeData({tree->fieldItem("收据明细", "金额")}));
    QVERIFY(mime);
    const int detail = 2; // DetailData1, 190 mm by 8 mm
    const qsizetype before = m_designer->document().band(0, detail).objects.size();
    const QPoint at = viewportPoint(detail, QPointF(18800, 700));
    QWidget *viewport = m_designer->view()->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCOMPARE(m_designer->document().band(0, detail).objects.size(), before + 1);
    const auto &memo = std::get<MemoObject>(m_designer->document().band(0, detail).objects.last());
    QCOMPARE(memo.text, QString("[frxDBDataset2.\"金额\"]"));
    QCOMPARE(memo.rect, (ReportRect{16500, 300, 2500, 500}));
}

QTEST_MAIN(ReportDesignerTest)
#include "ReportDesignerTest.moc"
