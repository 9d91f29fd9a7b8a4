#include "printing/designer/ReportDesigner.h"

#include "printing/designer/DesignerClipboard.h"
#include "printing/designer/DesignerDocument.h"
#include "printing/designer/DesignerProperties.h"
#include "printing/designer/DesignerRuler.h"
#include "printing/designer/DesignerSampleData.h"
#include "printing/designer/DesignerScene.h"
#include "printing/designer/DesignerView.h"
#include "printing/designer/FieldTree.h"
#include "printing/designer/PropertyEditor.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString ModifiedQuestion = QStringLiteral("报表已修改，是否保存？");

} // namespace

ReportDesigner::ReportDesigner(const Report &report, const QList<ReportDataSet> &dataSets,
                               const QString &fileName, Previewer previewer, QWidget *parent)
    : QDialog(parent)
    , m_document(std::make_unique<DesignerDocument>(report, fileName))
    , m_dataSets(dataSets)
    , m_previewer(std::move(previewer)) {
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - ") + QFileInfo(fileName).fileName());
    setMinimumSize(900, 560);
    resize(1240, 760);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_document->setDataSets(dataSets);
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
    ZoomBox->addItem(QStringLiteral("适合宽度"), 0.0);
    ZoomBox->addItem(QStringLiteral("50%"), 0.5);
    ZoomBox->addItem(QStringLiteral("100%"), 1.0);
    ZoomBox->addItem(QStringLiteral("150%"), 1.5);
    ZoomBox->addItem(QStringLiteral("200%"), 2.0);
    buildToolBar(toolBar);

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
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 760, 300});

    StatusLabel = new QLabel;
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusLabel);

    connect(m_view, &DesignerView::nudge, this, &ReportDesigner::nudge);
    connect(m_view, &DesignerView::fieldDropped, this, &ReportDesigner::addField);
    connect(m_scene, &DesignerScene::selectionOrderChanged, this, &ReportDesigner::scheduleRefresh);
    connect(m_scene, &DesignerScene::currentBandChanged, this, &ReportDesigner::scheduleRefresh);
    connect(&m_document->undoStack(), &QUndoStack::indexChanged, this, &ReportDesigner::scheduleRefresh);
    connect(&m_document->undoStack(), &QUndoStack::cleanChanged, this, [this](bool clean) {
        setWindowTitle(QStringLiteral("报表设计 - ") + QFileInfo(m_document->fileName()).fileName() +
                       (clean ? QString() : QStringLiteral(" *")));
    });
    connect(m_properties, &PropertyEditor::edited, this, &ReportDesigner::propertyEdited);
    refreshProperties();
    ZoomBox->setCurrentIndex(2);
    m_view->setZoom(1.0);
    m_view->setFocus();
}

ReportDesigner::~ReportDesigner() {
    // The view and the scene read the document: they go before it.
    delete m_view;
    delete m_scene;
}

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

void ReportDesigner::buildToolBar(QToolBar *bar) {
    bar->addAction(
        action(QStringLiteral("SaveAction"), QStringLiteral("保存"), QKeySequence::Save, [this] { save(); }));
    bar->addAction(action(QStringLiteral("PreviewAction"), QStringLiteral("预览"), QKeySequence(Qt::Key_F5),
                          [this] { preview(); }));
    bar->addSeparator();
    QAction *undo = m_document->undoStack().createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_document->undoStack().createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("CutAction"), QStringLiteral("剪切"), QKeySequence::Cut,
                          [this] { cutSelection(); }));
    bar->addAction(action(QStringLiteral("CopyAction"), QStringLiteral("复制"), QKeySequence::Copy,
                          [this] { copySelection(); }));
    bar->addAction(action(QStringLiteral("PasteAction"), QStringLiteral("粘贴"), QKeySequence::Paste,
                          [this] { paste(); }));
    bar->addAction(action(QStringLiteral("DeleteAction"), QStringLiteral("删除"), QKeySequence::Delete,
                          [this] { deleteSelection(); }));
    bar->addSeparator();

    const int page = 0;
    auto pageFont = [this, page] { return m_document->report().pages.at(page).font; };
    bar->addAction(action(QStringLiteral("AddMemoAction"), QStringLiteral("文本"), {}, [this, pageFont] {
        MemoObject memo;
        memo.name = m_document->freeName(QStringLiteral("Memo"));
        memo.rect = {200, 100, MmToUnits(25), 500};
        memo.font = pageFont();
        memo.text = QStringLiteral("文本");
        addObject(memo);
    }));
    bar->addAction(action(QStringLiteral("AddLineAction"), QStringLiteral("线条"), {}, [this] {
        LineObject line;
        line.name = m_document->freeName(QStringLiteral("Line"));
        line.rect = {200, 100, MmToUnits(25), 0};
        addObject(line);
    }));
    bar->addAction(action(QStringLiteral("AddRectangleAction"), QStringLiteral("矩形"), {}, [this] {
        RectangleObject rectangle;
        rectangle.name = m_document->freeName(QStringLiteral("Rect"));
        rectangle.rect = {200, 100, MmToUnits(25), MmToUnits(8)};
        addObject(rectangle);
    }));
    bar->addAction(action(QStringLiteral("AddPictureAction"), QStringLiteral("图片"), {}, [this] {
        PictureObject picture;
        picture.name = m_document->freeName(QStringLiteral("Picture"));
        picture.rect = {200, 100, MmToUnits(15), MmToUnits(10)};
        addObject(picture);
    }));
    bar->addAction(action(QStringLiteral("AddBarcodeAction"), QStringLiteral("条码"), {}, [this] {
        BarcodeObject barcode;
        barcode.name = m_document->freeName(QStringLiteral("Barcode"));
        barcode.rect = {200, 100, MmToUnits(20), MmToUnits(20)};
        barcode.text = QStringLiteral("[frxDBDataset1.\"单据编号\"]");
        addObject(barcode);
    }));
    bar->addAction(action(QStringLiteral("AddCheckBoxAction"), QStringLiteral("复选框"), {}, [this] {
        CheckBoxObject checkBox;
        checkBox.name = m_document->freeName(QStringLiteral("CheckBox"));
        checkBox.rect = {200, 100, MmToUnits(4), MmToUnits(4)};
        addObject(checkBox);
    }));
    bar->addAction(
        action(QStringLiteral("AddRichTextAction"), QStringLiteral("富文本"), {}, [this, pageFont] {
            RichTextObject richText;
            richText.name = m_document->freeName(QStringLiteral("RichText"));
            richText.rect = {200, 100, MmToUnits(40), MmToUnits(6)};
            richText.font = pageFont();
            richText.text = QStringLiteral("<b>粗体</b>文本");
            addObject(richText);
        }));
    bar->addSeparator();

    auto *align = new QToolButton;
    align->setObjectName(QStringLiteral("AlignButton"));
    align->setText(QStringLiteral("对齐"));
    align->setPopupMode(QToolButton::InstantPopup);
    auto *alignMenu = new QMenu(align);
    const QList<QPair<QString, AlignEdge>> edges = {
        {QStringLiteral("左对齐"), AlignEdge::Left},    {QStringLiteral("右对齐"), AlignEdge::Right},
        {QStringLiteral("顶端对齐"), AlignEdge::Top},   {QStringLiteral("底端对齐"), AlignEdge::Bottom},
        {QStringLiteral("同宽"), AlignEdge::SameWidth}, {QStringLiteral("同高"), AlignEdge::SameHeight}};
    for (const auto &[text, edge] : edges)
        alignMenu->addAction(text, this, [this, edge] {
            if (!m_document->alignObjects(m_scene->selectedRefs(), edge))
                refused();
        });
    align->setMenu(alignMenu);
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

    QAction *grid = action(QStringLiteral("GridAction"), QStringLiteral("网格"), {}, [] {});
    grid->setCheckable(true);
    grid->setChecked(true);
    connect(grid, &QAction::toggled, this, [this](bool on) { m_scene->setGridVisible(on); });
    QAction *snap = action(QStringLiteral("SnapAction"), QStringLiteral("对齐网格"), {}, [] {});
    snap->setCheckable(true);
    snap->setChecked(true);
    connect(snap, &QAction::toggled, this, [this](bool on) { m_scene->setSnapToGrid(on); });
    bar->addAction(grid);
    bar->addAction(snap);
    bar->addWidget(new QLabel(QStringLiteral(" 缩放 ")));
    bar->addWidget(ZoomBox);
    connect(ZoomBox, &QComboBox::activated, this, &ReportDesigner::zoomChosen);
}

void ReportDesigner::zoomChosen(int index) {
    const double zoom = ZoomBox->itemData(index).toDouble();
    if (zoom <= 0)
        m_view->fitWidth();
    else
        m_view->setZoom(zoom);
}

void ReportDesigner::refused() {
    ShowInfo(m_document->lastError());
}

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

void ReportDesigner::addObject(const ReportObject &object) {
    const int band = targetBand();
    if (band < 0) {
        ShowInfo(QStringLiteral("请先添加一个带区。"));
        return;
    }
    const ObjectRefs added =
        m_document->addObjects(0, band, {object}, QStringLiteral("添加") + ObjectKindLabel(object));
    if (added.isEmpty())
        refused();
    m_scene->select(added);
}

void ReportDesigner::addField(int band, const QPointF &local, const QString &field) {
    MemoObject memo;
    memo.name = m_document->freeName(QStringLiteral("Memo"));
    memo.text = field;
    memo.font = m_document->report().pages.at(0).font;
    memo.rect = {m_scene->snap(int(local.x())), m_scene->snap(int(local.y())), MmToUnits(25), 500};
    const ObjectRefs added = m_document->addObjects(0, band, {memo}, QStringLiteral("添加字段"));
    if (added.isEmpty())
        refused();
    m_scene->select(added);
}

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

void ReportDesigner::cutSelection() {
    copySelection();
    if (!m_document->removeObjects(m_scene->selectedRefs(), QStringLiteral("剪切")))
        refused();
}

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

void ReportDesigner::nudge(int dx, int dy) {
    const ObjectRefs refs = m_scene->selectedRefs();
    if (!refs.isEmpty() && !m_document->moveObjects(refs, dx, dy))
        refused();
}

void ReportDesigner::addBand(BandKind kind) {
    const int band = m_document->addBand(0, kind);
    if (band < 0)
        refused();
    else
        m_scene->setCurrentBand(band);
}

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

void ReportDesigner::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refreshProperties();
    });
}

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

bool ReportDesigner::save() {
    if (m_document->save())
        return true;
    ShowInfo(m_document->lastError());
    return false;
}

void ReportDesigner::preview() {
    if (m_previewer)
        m_previewer(m_document->report(), DesignerSampleData(m_dataSets));
}

bool ReportDesigner::maySave() {
    if (!m_document->isModified())
        return true;
    switch (AskYesNoCancel(ModifiedQuestion)) {
    case UiServices::Answer::Yes:
        return save();
    case UiServices::Answer::No:
        return true;
    case UiServices::Answer::Cancel:
        break;
    }
    return false;
}

void ReportDesigner::done(int result) {
    if (m_closing || maySave()) {
        m_closing = true;
        QDialog::done(result);
    }
}
