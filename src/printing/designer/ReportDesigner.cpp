/*
 * A report layout editor dialog. It owns a DesignerDocument, which is the model and its undo
 * stack. DesignerScene and DesignerView draw that model, the FieldTree supplies data fields to
 * drop, and the PropertyEditor shows rows for the selection, the current band or the page. The
 * code works only on page 0. Each edit goes through a document method that returns false on
 * refusal; refused() then shows the document's lastError(). Selection, band and undo-index signals
 * all reach refreshProperties() through scheduleRefresh(), and actions are created as named
 * children so that updateActions() and the context menu can find them with findChild().
 */
#include "printing/designer/ReportDesigner.h"

#include "printing/designer/DesignerClipboard.h"
#include "printing/designer/DesignerDocument.h"
#include "printing/designer/DesignerLayout.h"
#include "printing/designer/DesignerProperties.h"
#include "printing/designer/DesignerRuler.h"
#include "printing/designer/DesignerSampleData.h"
#include "printing/designer/DesignerScene.h"
#include "printing/designer/DesignerView.h"
#include "printing/designer/FieldTree.h"
#include "printing/designer/MemoTextDialog.h"
#include "printing/designer/ObjectItem.h"
#include "printing/designer/PropertyEditor.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to MayLeaveUnsaved by maySave() when the dialog closes with unsaved changes.
const QString ModifiedQuestion = QStringLiteral("报表已修改，是否保存？");

// Shown when PlacedRect returns no rectangle, which happens both when placing a tool object and
// when dropping a field.
QString noHeightText(const ReportBand &band) {
    return QStringLiteral("带区“%1”没有高度，放不下对象：请先拉高带区。").arg(band.name);
}

} // namespace

// The document is made in the initialiser list because the scene is built on it. ZoomBox must
// exist before buildToolBar(), and the tool bar must be built before the closing calls, because
// they read m_undo, m_redo and the named actions.
ReportDesigner::ReportDesigner(const Report &report, const QList<ReportDataSet> &dataSets,
                               const QString &fileName, Previewer previewer, QWidget *parent)
    : QDialog(parent)
    , m_document(std::make_unique<DesignerDocument>(report, fileName))
    , m_dataSets(dataSets)
    , m_previewer(std::move(previewer)) {
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(DesignerCaption(QString(), fileName, false));
    setMinimumSize(900, 560);
    resize(1240, 760);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // The data sets are also kept in m_dataSets for the memo text dialog and for preview sample
    // data.
    m_document->setDataSets(dataSets);
    // The 0 is the page index; every band and property call in this dialog uses page 0.
    m_scene = new DesignerScene(*m_document, 0, this);
    m_view = new DesignerView(m_scene);
    m_view->setObjectName(QStringLiteral("DesignerView"));
    m_fields = new FieldTree(dataSets);
    m_fields->setObjectName(QStringLiteral("FieldTree"));
    m_properties = new PropertyEditor;
    m_properties->setObjectName(QStringLiteral("PropertyEditor"));

    auto *toolBar = new QToolBar;
    toolBar->setObjectName(QStringLiteral("DesignerToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ZoomBox = new QComboBox;
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    // Any percentage may be typed; the list offers the usual ones.
    ZoomBox->setEditable(true);
    ZoomBox->setInsertPolicy(QComboBox::NoInsert);
    ZoomBox->setMinimumContentsLength(6);
    ZoomBox->setToolTip(
        QStringLiteral("缩放比例：选择或输入百分比（10%～800%），也可按住 Ctrl 滚动鼠标滚轮"));
    // The item data holds the zoom factor; 0.0 marks fit-to-width, which zoomChosen() recognises
    // as any value <= 0. For example, 150 stores 1.5.
    ZoomBox->addItem(QStringLiteral("适合宽度"), 0.0);
    for (int percent : {50, 75, 100, 150, 200, 300})
        ZoomBox->addItem(ZoomText(percent / 100.0), percent / 100.0);
    buildToolBar(toolBar);

    // A 2x2 grid: a blank corner square the size of a ruler's thickness, the horizontal ruler on
    // top, the vertical ruler on the left, and the view in the remaining cell. Both rulers are
    // given the view.
    auto *canvas = new QWidget;
    auto *grid = new QGridLayout(canvas);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *corner = new QWidget;
    corner->setFixedSize(DesignerRuler::Thickness, DesignerRuler::Thickness);
    auto *horizontal = new DesignerRuler(Qt::Horizontal, m_view, canvas);
    horizontal->setObjectName(QStringLiteral("HorizontalRuler"));
    auto *vertical = new DesignerRuler(Qt::Vertical, m_view, canvas);
    vertical->setObjectName(QStringLiteral("VerticalRuler"));
    grid->addWidget(corner, 0, 0);
    grid->addWidget(horizontal, 0, 1);
    grid->addWidget(vertical, 1, 0);
    grid->addWidget(m_view, 1, 1);

    auto *splitter = new QSplitter;
    splitter->addWidget(m_fields);
    splitter->addWidget(canvas);
    splitter->addWidget(m_properties);
    // Only the canvas grows when the dialog is resized; the field tree and the property editor
    // keep their width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 730, 330});

    StatusLabel = new QLabel;
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusLabel);

    connect(m_view, &DesignerView::nudge, this, &ReportDesigner::nudge);
    connect(m_view, &DesignerView::fieldDropped, this, &ReportDesigner::addField);
    // These three signals can fire together for a single edit; scheduleRefresh() folds them into
    // one rebuild of the property rows.
    connect(m_scene, &DesignerScene::selectionOrderChanged, this, &ReportDesigner::scheduleRefresh);
    connect(m_scene, &DesignerScene::currentBandChanged, this, &ReportDesigner::scheduleRefresh);
    connect(&m_document->undoStack(), &QUndoStack::indexChanged, this, &ReportDesigner::scheduleRefresh);
    // The clean state of the undo stack is what drives the modified mark in the caption.
    connect(&m_document->undoStack(), &QUndoStack::cleanChanged, this, &ReportDesigner::updateCaption);
    connect(&m_document->undoStack(), &QUndoStack::indexChanged, this, &ReportDesigner::undoRedoChanged);
    connect(m_properties, &PropertyEditor::edited, this, &ReportDesigner::propertyEdited);
    connect(m_properties, &PropertyEditor::textEditRequested, this, &ReportDesigner::editMemoText);
    connect(m_view, &DesignerView::zoomChanged, this,
            [this](double zoom) { ZoomBox->setEditText(ZoomText(zoom)); });
    connect(m_view, &DesignerView::placeRequested, this, &ReportDesigner::placeAt);
    // setChecked() does not emit QActionGroup::triggered, so toolToggled() is called directly to
    // take the view out of placing mode.
    connect(m_view, &DesignerView::placingCancelled, this, [this] {
        if (QAction *tool = m_tools->checkedAction()) {
            tool->setChecked(false);
            toolToggled(tool, false);
        }
    });
    connect(m_view, &DesignerView::contextMenuRequested, this, &ReportDesigner::showContextMenu);
    // What can be done follows the selection and the clipboard, on the tool bar as in the menu.
    connect(m_scene, &DesignerScene::selectionOrderChanged, this, &ReportDesigner::updateActions);
    connect(m_scene, &DesignerScene::currentBandChanged, this, &ReportDesigner::updateActions);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &ReportDesigner::updateActions);
    // The memo text dialog opens only when exactly one memo is selected and the activated point
    // lies inside its item; every other case is ignored.
    connect(m_view, &DesignerView::objectActivated, this, [this](const QPointF &at) {
        const ObjectRefs selected = m_scene->selectedRefs();
        if (selected.size() == 1 && m_scene->objectItem(selected.first()) &&
            m_scene->objectItem(selected.first())->sceneBoundingRect().contains(at) &&
            std::holds_alternative<MemoObject>(m_document->object(selected.first())))
            editMemoText();
    });
    // Fills the property rows, undo tool tips and enabled states once, because no signal has fired
    // yet.
    refreshProperties();
    undoRedoChanged();
    updateActions();
    m_view->setZoom(1.0);
    m_view->showPaperCorner();
    m_view->setFocus();
}

// m_document is a member, so it is destroyed after this body. The Qt parent would delete the view
// and the scene only in the base destructor, which runs later still.
ReportDesigner::~ReportDesigner() {
    // The view and the scene read the document: they go before it.
    delete m_view;
    delete m_scene;
}

// Creates an action owned by the dialog. Its objectName is how updateActions() and the context
// menu find it. An empty key sequence leaves it without a shortcut. The handler is moved into the
// connected lambda.
QAction *ReportDesigner::action(const QString &name, const QString &text, const QKeySequence &keys,
                                std::function<void()> handler) {
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!keys.isEmpty()) {
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return a;
}

// Some actions are created here but never added to the bar. They live only as named children for
// the context menu.
void ReportDesigner::buildToolBar(QToolBar *bar) {
    bar->addAction(
        action(QStringLiteral("SaveAction"), QStringLiteral("保存"), QKeySequence::Save, [this] { save(); }));
    bar->addAction(action(QStringLiteral("PreviewAction"), QStringLiteral("预览"), QKeySequence(Qt::Key_F5),
                          [this] { preview(); }));
    bar->addSeparator();
    // Fixed captions: what would be undone or redone goes into the tool tip, so that the
    // buttons never move.
    QUndoStack &stack = m_document->undoStack();
    // The lambdas capture the document's undo stack by reference, so they rely on m_document being
    // alive.
    m_undo = action(QStringLiteral("UndoAction"), QStringLiteral("撤销"), QKeySequence::Undo,
                    [&stack] { stack.undo(); });
    m_redo = action(QStringLiteral("RedoAction"), QStringLiteral("重做"), QKeySequence::Redo,
                    [&stack] { stack.redo(); });
    // Redo answers both the platform's Redo keys and Ctrl+Y.
    m_redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    bar->addAction(m_undo);
    bar->addAction(m_redo);
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("CutAction"), QStringLiteral("剪切"), QKeySequence::Cut,
                          [this] { cutSelection(); }));
    bar->addAction(action(QStringLiteral("CopyAction"), QStringLiteral("复制"), QKeySequence::Copy,
                          [this] { copySelection(); }));
    bar->addAction(action(QStringLiteral("PasteAction"), QStringLiteral("粘贴"), QKeySequence::Paste,
                          [this] { paste(); }));
    bar->addAction(action(QStringLiteral("DeleteAction"), QStringLiteral("删除"), QKeySequence::Delete,
                          [this] { deleteSelection(); }));
    // These four actions are reached only through the context menu, or through their names in
    // updateActions().
    action(QStringLiteral("BringToFrontAction"), QStringLiteral("置于顶层"), {}, [this] { bringToFront(); });
    action(QStringLiteral("SendToBackAction"), QStringLiteral("置于底层"), {}, [this] { sendToBack(); });
    action(QStringLiteral("EditTextAction"), QStringLiteral("编辑文本..."), {}, [this] { editMemoText(); });
    action(QStringLiteral("PropertiesAction"), QStringLiteral("属性"), {}, [this] { focusProperties(); });
    bar->addSeparator();

    // The object tools: a tool waits for a click (or a dragged rectangle) in a band.
    m_tools = new QActionGroup(this);
    // At most one tool is checked at a time, and clicking the checked tool unchecks it.
    m_tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Reads page 0's font each time an object is made, so later page font changes apply to new
    // objects.
    const auto pageFont = [this] { return m_document->report().pages.at(0).font; };
    // Tool actions have an empty handler; their work is done through m_tools' triggered signal.
    // The maker is stored in m_makers under the action, and placeAt() calls it to build the
    // object.
    const auto tool = [&](const char *name, const QString &text, std::function<ReportObject()> maker) {
        QAction *a = action(QLatin1String(name), text, {}, [] {});
        a->setCheckable(true);
        a->setToolTip(QStringLiteral("添加%1：再在带区中点击或拖出它的位置").arg(text));
        m_tools->addAction(a);
        m_makers.insert(a, std::move(maker));
        bar->addAction(a);
    };
    // Each maker asks the document for a free name with its prefix when the object is made. The
    // rect it sets gives only the default width and height; placeAt() replaces the position.
    tool("AddMemoAction", QStringLiteral("文本"), [this, pageFont] {
        MemoObject memo;
        memo.name = m_document->freeName(QStringLiteral("Memo"));
        memo.rect = {0, 0, MmToUnits(25), 500};
        memo.font = pageFont();
        memo.text = QStringLiteral("文本");
        return ReportObject(memo);
    });
    tool("AddLineAction", QStringLiteral("线条"), [this] {
        LineObject line;
        line.name = m_document->freeName(QStringLiteral("Line"));
        // A line starts with zero height. placeAt() tells PlacedRect that the object is a line.
        line.rect = {0, 0, MmToUnits(25), 0};
        return ReportObject(line);
    });
    tool("AddRectangleAction", QStringLiteral("矩形"), [this] {
        RectangleObject rectangle;
        rectangle.name = m_document->freeName(QStringLiteral("Rect"));
        rectangle.rect = {0, 0, MmToUnits(25), MmToUnits(8)};
        return ReportObject(rectangle);
    });
    tool("AddPictureAction", QStringLiteral("图片"), [this] {
        PictureObject picture;
        picture.name = m_document->freeName(QStringLiteral("Picture"));
        picture.rect = {0, 0, MmToUnits(15), MmToUnits(10)};
        return ReportObject(picture);
    });
    tool("AddBarcodeAction", QStringLiteral("条码"), [this] {
        BarcodeObject barcode;
        barcode.name = m_document->freeName(QStringLiteral("Barcode"));
        barcode.rect = {0, 0, MmToUnits(20), MmToUnits(20)};
        barcode.text = QStringLiteral("[frxDBDataset1.\"单据编号\"]");
        return ReportObject(barcode);
    });
    tool("AddCheckBoxAction", QStringLiteral("复选框"), [this] {
        CheckBoxObject checkBox;
        checkBox.name = m_document->freeName(QStringLiteral("CheckBox"));
        checkBox.rect = {0, 0, MmToUnits(4), MmToUnits(4)};
        return ReportObject(checkBox);
    });
    tool("AddRichTextAction", QStringLiteral("富文本"), [this, pageFont] {
        RichTextObject richText;
        richText.name = m_document->freeName(QStringLiteral("RichText"));
        richText.rect = {0, 0, MmToUnits(40), MmToUnits(6)};
        richText.font = pageFont();
        richText.text = QStringLiteral("<b>粗体</b>文本");
        return ReportObject(richText);
    });
    // triggered comes from user clicks and carries the new checked state, including unchecking the
    // active tool.
    connect(m_tools, &QActionGroup::triggered, this, [this](QAction *a) { toolToggled(a, a->isChecked()); });
    bar->addSeparator();

    // The align button and the context menu share the single menu that alignMenu() caches.
    auto *align = new QToolButton;
    align->setObjectName(QStringLiteral("AlignButton"));
    align->setText(QStringLiteral("对齐"));
    align->setPopupMode(QToolButton::InstantPopup);
    align->setMenu(alignMenu());
    bar->addWidget(align);

    auto *bands = new QToolButton;
    bands->setObjectName(QStringLiteral("BandButton"));
    bands->setText(QStringLiteral("带区"));
    bands->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bands);
    for (BandKind kind :
         {BandKind::PageHeader, BandKind::ReportTitle, BandKind::MasterData, BandKind::DetailData,
          BandKind::Child, BandKind::ReportSummary, BandKind::PageFooter})
        bandMenu->addAction(QStringLiteral("添加") + BandKindLabel(kind), this,
                            [this, kind] { addBand(kind); });
    bandMenu->addSeparator();
    bandMenu->addAction(QStringLiteral("删除当前带区"), this, [this] { removeCurrentBand(); });
    bands->setMenu(bandMenu);
    bar->addWidget(bands);
    bar->addSeparator();

    // Each toggle is set checked before it is connected, so the scene is not called while the bar
    // is built.
    QAction *grid = action(QStringLiteral("GridAction"), QStringLiteral("网格"), {}, [] {});
    grid->setCheckable(true);
    grid->setChecked(true);
    connect(grid, &QAction::toggled, this, [this](bool on) { m_scene->setGridVisible(on); });
    QAction *snap = action(QStringLiteral("SnapAction"), QStringLiteral("对齐网格"), {}, [] {});
    snap->setCheckable(true);
    snap->setChecked(true);
    connect(snap, &QAction::toggled, this, [this](bool on) { m_scene->setSnapToGrid(on); });
    QAction *background = action(QStringLiteral("BackgroundAction"), QStringLiteral("背景图"), {}, [] {});
    background->setCheckable(true);
    background->setChecked(true);
    background->setToolTip(QStringLiteral("显示或隐藏页面的背景图（在页面属性中载入，不打印）"));
    connect(background, &QAction::toggled, this, [this](bool on) { m_scene->setBackgroundVisible(on); });
    bar->addAction(grid);
    bar->addAction(snap);
    bar->addAction(background);
    bar->addWidget(new QLabel(QStringLiteral(" 缩放 ")));
    bar->addWidget(ZoomBox);
    // activated handles picks from the list; editingFinished handles typed text.
    connect(ZoomBox, &QComboBox::activated, this, &ReportDesigner::zoomChosen);
    connect(ZoomBox->lineEdit(), &QLineEdit::editingFinished, this, &ReportDesigner::zoomTyped);
}

// Built once on first use. Later calls return the same menu, so the button, the context menu and
// updateActions() all see one set of actions.
QMenu *ReportDesigner::alignMenu() {
    if (m_alignMenu)
        return m_alignMenu;
    m_alignMenu = new QMenu(QStringLiteral("对齐"), this);
    m_alignMenu->setObjectName(QStringLiteral("AlignMenu"));
    const auto alignAction = [this](const char *name, const QString &text, AlignEdge edge) {
        QAction *a = m_alignMenu->addAction(text, this, [this, edge] {
            if (!m_document->alignObjects(m_scene->selectedRefs(), edge))
                refused();
        });
        a->setObjectName(QLatin1String(name));
    };
    const auto spreadAction = [this](const char *name, const QString &text, SpreadDirection direction) {
        QAction *a = m_alignMenu->addAction(text, this, [this, direction] {
            if (!m_document->spreadObjects(m_scene->selectedRefs(), direction))
                refused();
        });
        a->setObjectName(QLatin1String(name));
    };
    alignAction("AlignLeftAction", QStringLiteral("左对齐"), AlignEdge::Left);
    alignAction("AlignCenterHAction", QStringLiteral("水平居中"), AlignEdge::CenterH);
    alignAction("AlignRightAction", QStringLiteral("右对齐"), AlignEdge::Right);
    m_alignMenu->addSeparator();
    alignAction("AlignTopAction", QStringLiteral("顶端对齐"), AlignEdge::Top);
    alignAction("AlignCenterVAction", QStringLiteral("垂直居中"), AlignEdge::CenterV);
    alignAction("AlignBottomAction", QStringLiteral("底端对齐"), AlignEdge::Bottom);
    m_alignMenu->addSeparator();
    spreadAction("SpreadHorizontalAction", QStringLiteral("水平等距分布"), SpreadDirection::Horizontal);
    spreadAction("SpreadVerticalAction", QStringLiteral("垂直等距分布"), SpreadDirection::Vertical);
    m_alignMenu->addSeparator();
    alignAction("SameWidthAction", QStringLiteral("同宽"), AlignEdge::SameWidth);
    alignAction("SameHeightAction", QStringLiteral("同高"), AlignEdge::SameHeight);
    // Enabling is worked out when the menu opens. With 2 objects selected, the align and size
    // items are enabled and the two spread items are not; 3 or more enable all of them.
    connect(m_alignMenu, &QMenu::aboutToShow, this, [this] {
        // Lining up needs two objects (the first chosen stays), spreading three.
        const qsizetype n = m_scene->selectedRefs().size();
        for (QAction *a : m_alignMenu->actions())
            if (!a->isSeparator())
                a->setEnabled(n >= (a->objectName().startsWith(QLatin1String("Spread")) ? 3 : 2));
    });
    return m_alignMenu;
}

// When a tool is switched off, the scheduled refresh replaces the placing hint in the status label
// with the selection's text.
void ReportDesigner::toolToggled(QAction *tool, bool on) {
    m_view->setPlacing(on);
    if (on) {
        StatusLabel->setText(
            QStringLiteral("添加%1：在带区中点击或拖出它的位置（Esc 取消）").arg(tool->text()));
        m_view->setFocus();
    } else {
        scheduleRefresh();
    }
}

// Returns whether an object was added. The band is chosen by where the press lands. The drag
// offset is added to the band-local press point: a press at local (300,100) and a release 500
// right and 200 down gives an end of (800,300). All four coordinates are rounded and snapped. A
// press outside any band leaves the tool armed.
bool ReportDesigner::placeAt(const QPointF &press, const QPointF &release) {
    QAction *tool = m_tools->checkedAction();
    if (!tool)
        return false;
    QPointF local;
    const int band = m_scene->bandAt(press, &local);
    if (band < 0) {
        StatusLabel->setText(QStringLiteral("请在带区中点击或拖出%1的位置（Esc 取消）").arg(tool->text()));
        return false;
    }
    ReportObject object = m_makers.value(tool)();
    const ReportBand &b = m_document->band(0, band);
    const QPointF end = local + (release - press);
    const ReportRect size = ObjectRect(object);
    const std::optional<ReportRect> placed = PlacedRect(
        m_scene->snap(int(std::lround(local.x()))), m_scene->snap(int(std::lround(local.y()))),
        m_scene->snap(int(std::lround(end.x()))), m_scene->snap(int(std::lround(end.y()))), size.width,
        size.height, std::holds_alternative<LineObject>(object), m_scene->bandWidth(), b.height);
    // The tool is unchecked before the result is checked, so placing mode ends even when the band
    // cannot hold the object.
    tool->setChecked(false);
    toolToggled(tool, false);
    if (!placed) {
        ShowInfo(noHeightText(b));
        return false;
    }
    // Writes the placed rectangle into whichever object type the variant holds.
    std::visit([&placed](auto &o) { o.rect = *placed; }, object);
    const ObjectRefs added =
        m_document->addObjects(0, band, {object}, QStringLiteral("添加") + ObjectKindLabel(object));
    if (added.isEmpty())
        refused();
    m_scene->select(added);
    return !added.isEmpty();
}

// Called with a list index; an item whose data is <= 0 fits the page width.
void ReportDesigner::zoomChosen(int index) {
    const double zoom = ZoomBox->itemData(index).toDouble();
    if (zoom <= 0)
        m_view->fitWidth();
    else
        m_view->setZoom(zoom);
}

// editingFinished also fires when the text already shows the current zoom, for example after a
// list pick; that case is skipped. Otherwise text matching a list item uses that item, then
// ZoomFromText is tried. When both fail, the current zoom's text is restored and a message
// explains the allowed range.
void ReportDesigner::zoomTyped() {
    const QString text = ZoomBox->currentText();
    if (text == ZoomText(m_view->zoom()))
        return;
    const int item = ZoomBox->findText(text);
    if (item >= 0) {
        zoomChosen(item);
        return;
    }
    if (const std::optional<double> zoom = ZoomFromText(text)) {
        m_view->setZoom(*zoom);
        return;
    }
    ZoomBox->setEditText(ZoomText(m_view->zoom()));
    ShowInfo(QStringLiteral("“%1”不是有效的缩放比例（10%～800%）。").arg(text));
}

// The style name goes into the window caption together with the file name and the modified state.
void ReportDesigner::setStyleName(const QString &name) {
    m_styleName = name;
    updateCaption();
}

void ReportDesigner::updateCaption() {
    setWindowTitle(DesignerCaption(m_styleName, m_document->fileName(), m_document->isModified()));
}

// The captions stay fixed; only the enabled states and the tool tips follow the stack.
void ReportDesigner::undoRedoChanged() {
    const QUndoStack &stack = m_document->undoStack();
    m_undo->setEnabled(stack.canUndo());
    m_redo->setEnabled(stack.canRedo());
    m_undo->setToolTip(stack.canUndo() ? QStringLiteral("撤销 ") + stack.undoText() : QStringLiteral("撤销"));
    m_redo->setToolTip(stack.canRedo() ? QStringLiteral("重做 ") + stack.redoText() : QStringLiteral("重做"));
}

// The selection is settled first, then refreshProperties() and updateActions() run at once rather
// than scheduled, so the menu's enabled states match the new selection before it pops up.
void ReportDesigner::showContextMenu(const QPoint &globalPos, const QPointF &scenePos) {
    // The object under the mouse becomes the selection unless it is part of it already; on
    // an empty spot of a band the band is chosen, beside the bands the page.
    ObjectItem *hit = nullptr;
    for (QGraphicsItem *item : m_scene->items(scenePos))
        if ((hit = dynamic_cast<ObjectItem *>(item)))
            break;
    if (hit) {
        if (!m_scene->selectedRefs().contains(hit->ref()))
            m_scene->select({hit->ref()});
    } else {
        m_scene->select({});
        // bandAt can return a negative value beside the bands, which leaves no current band and so
        // shows the page rows.
        m_scene->setCurrentBand(m_scene->bandAt(scenePos));
    }
    refreshProperties();
    updateActions();
    // The menu is built once from the named actions. Empty names become separators, and the align
    // submenu goes right after SendToBackAction.
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        m_contextMenu->setObjectName(QStringLiteral("DesignerContextMenu"));
        for (const char *name :
             {"CutAction", "CopyAction", "PasteAction", "DeleteAction", "", "BringToFrontAction",
              "SendToBackAction", "", "EditTextAction", "PropertiesAction"}) {
            if (!*name) {
                m_contextMenu->addSeparator();
                continue;
            }
            m_contextMenu->addAction(findChild<QAction *>(QLatin1String(name)));
            if (QLatin1String(name) == QLatin1String("SendToBackAction"))
                m_contextMenu->addMenu(alignMenu());
        }
    }
    m_contextMenu->popup(globalPos);
}

// Cut, copy, delete and ordering need a selection. Paste needs the report-objects clipboard format
// and a target band. Edit text is shown only for a single memo, and the align menu needs two
// selected objects.
void ReportDesigner::updateActions() {
    const ObjectRefs selected = m_scene->selectedRefs();
    const bool any = !selected.isEmpty();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    const bool canPaste = clip && clip->hasFormat(QLatin1String(ReportObjectsMimeType)) && targetBand() >= 0;
    const bool oneMemo =
        selected.size() == 1 && std::holds_alternative<MemoObject>(m_document->object(selected.first()));
    for (const char *name :
         {"CutAction", "CopyAction", "DeleteAction", "BringToFrontAction", "SendToBackAction"})
        findChild<QAction *>(QLatin1String(name))->setEnabled(any);
    findChild<QAction *>(QStringLiteral("PasteAction"))->setEnabled(canPaste);
    findChild<QAction *>(QStringLiteral("EditTextAction"))->setVisible(oneMemo);
    alignMenu()->menuAction()->setEnabled(selected.size() >= 2);
}

// Rows are rebuilt synchronously. Focus is given from a zero timer, which runs after a refresh
// already queued by scheduleRefresh(), so the editor found belongs to the final rows. The first
// enabled editor is scrolled into view and focused.
void ReportDesigner::focusProperties() {
    refreshProperties();
    QTimer::singleShot(0, this, [this] {
        for (const PropertyRow &row : m_properties->rows())
            if (QWidget *editor = m_properties->editor(row.key); editor && editor->isEnabled()) {
                m_properties->ensureWidgetVisible(editor);
                editor->setFocus(Qt::OtherFocusReason);
                return;
            }
    });
}

void ReportDesigner::bringToFront() {
    if (!m_document->bringToFront(m_scene->selectedRefs()))
        refused();
}

void ReportDesigner::sendToBack() {
    if (!m_document->sendToBack(m_scene->selectedRefs()))
        refused();
}

// Does nothing unless exactly one memo is selected. Cancelling the modal dialog changes nothing.
// Accepted text is written through the "text" property so that it goes on the undo stack.
void ReportDesigner::editMemoText() {
    const ObjectRefs selected = m_scene->selectedRefs();
    if (selected.size() != 1 || !std::holds_alternative<MemoObject>(m_document->object(selected.first())))
        return;
    const ObjectRef ref = selected.first();
    const auto &memo = std::get<MemoObject>(m_document->object(ref));
    MemoTextDialog dialog(memo.name, memo.text, m_dataSets, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!m_document->setObjectProperty({ref}, QStringLiteral("text"), dialog.text()))
        refused();
    scheduleRefresh();
}

// Every refused document operation ends here, showing the reason the document last recorded.
void ReportDesigner::refused() {
    ShowInfo(m_document->lastError());
}

// Picks a band in this order: the first selected object's band, then the current band, then the
// first visible band with a height above 0, then band 0, and -1 when the page has no bands. For
// three visible bands with heights 0, 0 and 300, it returns 2.
int ReportDesigner::targetBand() const {
    const ObjectRefs selected = m_scene->selectedRefs();
    if (!selected.isEmpty())
        return selected.first().band;
    if (m_scene->currentBand() >= 0)
        return m_scene->currentBand();
    const QList<ReportBand> &bands = m_document->report().pages.at(0).bands;
    for (int i = 0; i < bands.size(); ++i)
        if (bands.at(i).visible && bands.at(i).height > 0)
            return i;
    return bands.isEmpty() ? -1 : 0;
}

// The field text becomes a memo's text. The memo gets the default memo-tool width and page 0's
// font, and is placed as a click at the drop point, with start and end equal.
void ReportDesigner::addField(int band, const QPointF &local, const QString &field) {
    MemoObject memo;
    memo.name = m_document->freeName(QStringLiteral("Memo"));
    memo.text = field;
    memo.font = m_document->report().pages.at(0).font;
    // Dropped like a click of the memo tool: inside the band.
    const int x = m_scene->snap(int(std::lround(local.x())));
    const int y = m_scene->snap(int(std::lround(local.y())));
    const std::optional<ReportRect> placed = PlacedRect(
        x, y, x, y, MmToUnits(25), 500, false, m_scene->bandWidth(), m_document->band(0, band).height);
    if (!placed) {
        ShowInfo(noHeightText(m_document->band(0, band)));
        return;
    }
    memo.rect = *placed;
    const ObjectRefs added = m_document->addObjects(0, band, {memo}, QStringLiteral("添加字段"));
    if (added.isEmpty())
        refused();
    m_scene->select(added);
}

// With nothing selected the clipboard is left as it is. The objects go to the clipboard as XML
// under the report-objects MIME type, and the clipboard takes ownership of the QMimeData.
void ReportDesigner::copySelection() {
    QList<ReportObject> objects;
    for (const ObjectRef &ref : m_scene->selectedRefs())
        objects.append(m_document->object(ref));
    if (objects.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(QLatin1String(ReportObjectsMimeType), ObjectsToClipboardXml(objects));
    QApplication::clipboard()->setMimeData(data);
}

// The copy is made first because the removal invalidates the selected references.
void ReportDesigner::cutSelection() {
    copySelection();
    if (!m_document->removeObjects(m_scene->selectedRefs(), QStringLiteral("剪切")))
        refused();
}

// Silently does nothing when the clipboard lacks the format, the XML yields no objects, or there
// is no target band.
void ReportDesigner::paste() {
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QLatin1String(ReportObjectsMimeType)))
        return;
    QList<ReportObject> objects = ObjectsFromClipboardXml(data->data(QLatin1String(ReportObjectsMimeType)));
    const int band = targetBand();
    if (objects.isEmpty() || band < 0)
        return;
    // A copy lands 2 mm below and right of its original, so that both can be seen.
    for (ReportObject &o : objects)
        std::visit(
            [](auto &x) {
                x.rect.left += 200;
                x.rect.top += 200;
            },
            o);
    const ObjectRefs added = m_document->addObjects(0, band, objects, QStringLiteral("粘贴"));
    if (added.isEmpty())
        refused();
    m_scene->select(added);
}

void ReportDesigner::deleteSelection() {
    if (!m_document->removeObjects(m_scene->selectedRefs(), QStringLiteral("删除")))
        refused();
}

// With no selection, arrow nudges are ignored without a message.
void ReportDesigner::nudge(int dx, int dy) {
    const ObjectRefs refs = m_scene->selectedRefs();
    if (!refs.isEmpty() && !m_document->moveObjects(refs, dx, dy))
        refused();
}

// A new band becomes the current band; a refusal shows the document's reason.
void ReportDesigner::addBand(BandKind kind) {
    const int band = m_document->addBand(0, kind);
    if (band < 0)
        refused();
    else
        m_scene->setCurrentBand(band);
}

// Asks for confirmation only when the band holds objects. The current band is cleared before the
// removal, so the page rows show afterwards even if the removal is refused.
void ReportDesigner::removeCurrentBand() {
    const int band = m_scene->currentBand();
    if (band < 0) {
        ShowInfo(QStringLiteral("请先点击要删除的带区。"));
        return;
    }
    const ReportBand &b = m_document->band(0, band);
    if (!b.objects.isEmpty() &&
        !AskYesNo(QStringLiteral("带区“%1”上有%2个对象，是否一起删除？").arg(b.name).arg(b.objects.size())))
        return;
    m_scene->setCurrentBand(-1);
    if (!m_document->removeBand(0, band))
        refused();
}

// At most one refresh is queued at a time. The flag is cleared before rebuilding, so signals
// raised during the refresh can queue another one.
void ReportDesigner::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refreshProperties();
    });
}

// Shows rows in this priority: selected objects, then the current band, then page 0. With one
// object the title is its kind and name; with more it is the object count. The status label always
// describes the first selected object, in millimetres.
void ReportDesigner::refreshProperties() {
    const ObjectRefs refs = m_scene->selectedRefs();
    if (!refs.isEmpty()) {
        QList<ReportObject> objects;
        for (const ObjectRef &ref : refs)
            objects.append(m_document->object(ref));
        const ReportRect r = ObjectRect(objects.first());
        m_properties->setRows(refs.size() == 1 ? ObjectKindLabel(objects.first()) + QStringLiteral("：") +
                                                     ObjectName(objects.first())
                                               : QStringLiteral("%1个对象").arg(refs.size()),
                              ObjectPropertyRows(objects));
        StatusLabel->setText(QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 (毫米)")
                                 .arg(ObjectName(objects.first()), UnitsToText(r.left), UnitsToText(r.top),
                                      UnitsToText(r.width), UnitsToText(r.height)));
        return;
    }
    const int band = m_scene->currentBand();
    if (band >= 0) {
        const ReportBand &b = m_document->band(0, band);
        m_properties->setRows(QStringLiteral("带区：") + b.name,
                              BandPropertyRows(m_document->report().pages.at(0), band));
        StatusLabel->setText(QStringLiteral("带区 %1  高 %2 毫米").arg(b.name, UnitsToText(b.height)));
        return;
    }
    m_properties->setRows(QStringLiteral("页面：") + m_document->report().pages.at(0).name,
                          PagePropertyRows(m_document->report(), 0));
    StatusLabel->setText(QStringLiteral("点击对象以选择，拖动字段到带区上以添加"));
}

// The target follows the same priority as refreshProperties(), so an edit goes to whatever the
// rows were built for.
void ReportDesigner::propertyEdited(const QString &key, const QVariant &value) {
    const ObjectRefs refs = m_scene->selectedRefs();
    bool ok = true;
    if (!refs.isEmpty())
        ok = m_document->setObjectProperty(refs, key, value);
    else if (m_scene->currentBand() >= 0)
        ok = m_document->setBandProperty(0, m_scene->currentBand(), key, value);
    else
        ok = m_document->setPageProperty(0, key, value);
    if (!ok)
        refused();
    scheduleRefresh(); // a refused value goes back to the model's
}

// Returns false after showing the document's error; maySave() relies on that result.
bool ReportDesigner::save() {
    if (m_document->save())
        return true;
    ShowInfo(m_document->lastError());
    return false;
}

// Does nothing without a previewer. Otherwise the report is passed with sample data built from the
// data sets.
void ReportDesigner::preview() {
    if (m_previewer)
        m_previewer(m_document->report(), DesignerSampleData(m_dataSets));
}

// An unmodified document can always close. Otherwise MayLeaveUnsaved asks, and uses save() when
// the user chooses to save.
bool ReportDesigner::maySave() {
    return !m_document->isModified() || MayLeaveUnsaved(ModifiedQuestion, [this] { return save(); });
}

// Once closing has been allowed, m_closing stays set, so any later done() goes through without
// asking again.
void ReportDesigner::done(int result) {
    if (m_closing || maySave()) {
        m_closing = true;
        QDialog::done(result);
    }
}
