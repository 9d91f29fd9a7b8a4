/*
 * Runs the receipt's line grid: a ReceiptGridView over a ReceiptGridModel, one floating editor
 * over the current cell (plain edit, goods box, unit or remark list), and the barcode, total and
 * capitals boxes below. Each move to a cell goes through StringGrid1SelectCell, which loads the
 * cell's text into its editor, hides the others and recomputes the line; typing flows back into
 * the model, and RecomputeLine refreshes the line amount and the totals. CurrentCol and
 * CurrentRow, rows from 1, are the cursor all methods share; m_moving and m_syncing mute the
 * selection and box signals while the code moves or fills itself.
 */
#include "receipts/ReceiptGridEditor.h"

#include "data/Globals.h"
#include "receipts/ReceiptFieldLimits.h"
#include "receipts/ReceiptFormWidgets.h"
#include "receipts/ReceiptGridModel.h"
#include "receipts/ReceiptGridView.h"
#include "receipts/ReceiptLookups.h"
#include "receipts/core/AmountRules.h"
#include "ui/CommandGuard.h"
#include "ui/EnterWalk.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupField.h"
#include "ui/LookupGrid.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace ReceiptFormWidgets;

namespace {

// placeGoodsLookup compares the room below the cell with this height to choose whether the lookup
// opens below or above.
constexpr int GoodsLookupHeight = 120;

} // namespace

ReceiptGridEditor::ReceiptGridEditor(QWidget *overlay, QWidget *parent)
    : QWidget(parent)
    , m_overlay(overlay) {
    setObjectName(QStringLiteral("ReceiptGridEditor"));
    buildGrid();
    buildFooter();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(StringGrid1, 1);
    auto *footer = new QHBoxLayout;
    footer->addWidget(FieldLabel(this, QStringLiteral("商品条码："), Edit6));
    footer->addWidget(Edit6);
    footer->addSpacing(12);
    footer->addWidget(FieldLabel(this, QStringLiteral("总金额："), Edit3));
    footer->addWidget(Edit3);
    footer->addSpacing(12);
    footer->addWidget(FieldLabel(this, QStringLiteral("大写金额："), Edit5));
    footer->addWidget(Edit5, 1);
    layout->addLayout(footer);

    connectEditors();
    // Tab from the grid reaches the barcode box; inside the grid, Tab is handled by gridKey.
    setTabOrder(StringGrid1, Edit6);
}

void ReceiptGridEditor::buildGrid() {
    StringGrid1 = new ReceiptGridView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setToolTip(QStringLiteral("单击右键可删除当前行数据"));
    GridModel = new ReceiptGridModel(this);
    StringGrid1->setModel(GridModel);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    QWidget *cells = StringGrid1->viewport();
    // The editors are children of the viewport, so the cell rectangles from visualRect apply to
    // them unchanged.
    InplaceEditor = NamedEdit(cells, "InplaceEditor", ReceiptFieldLimits::GridCell);
    InplaceEditor->setFrame(false);
    BoxGoods = new LookupComboBox(cells);
    BoxGoods->setObjectName(QStringLiteral("BoxGoods"));
    BoxGoods->lineEdit()->setMaxLength(ReceiptFieldLimits::GridCell);
    BoxGoods->setToolTip(QStringLiteral("提示：可以直接输入编号、名称、助记码等进行模糊查询"));
    BoxUnit = PickBox(cells, "BoxUnit", ReceiptFieldLimits::GridCell);
    BoxRemark = PickBox(cells, "BoxRemark", ReceiptFieldLimits::GridCell);
    for (QWidget *editor : {static_cast<QWidget *>(InplaceEditor), static_cast<QWidget *>(BoxGoods),
                            static_cast<QWidget *>(BoxUnit), static_cast<QWidget *>(BoxRemark)}) {
        // Click focus keeps the editors out of the Tab chain; moving between cells is done by the
        // key handling below.
        editor->setFocusPolicy(Qt::ClickFocus);
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        editor->hide();
    }

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N4 = PopupMenu2->addAction(QStringLiteral("清空当前行数据"));
    N4->setObjectName(QStringLiteral("N4"));

    // Headed like the grid's columns once the grid has its layout (PrepareGrid).
    GoodsDB = new LookupGrid({{QStringLiteral("tablecode"), GridKey::Code, 80},
                              {QStringLiteral("name"), GridKey::Name, 100},
                              {QStringLiteral("goodsmodal"), GridKey::Model, 80},
                              {QStringLiteral("unit_name"), GridKey::Unit, 40},
                              {QStringLiteral("price"), GridKey::Price, 60}},
                             {}, m_overlay);
    GoodsDB->setObjectName(QStringLiteral("GoodsDB"));
    GoodsDB->resize(GoodsDB->width(), GoodsLookupHeight);
}

void ReceiptGridEditor::buildFooter() {
    Edit6 = NamedEdit(this, "Edit6", ReceiptFieldLimits::Barcode);
    Edit6->setMinimumWidth(150);
    Edit3 = NamedEdit(this, "Edit3");
    Edit3->setText(QStringLiteral("0"));
    Edit3->setMinimumWidth(110);
    MakeReadOnly(Edit3);
    Edit5 = NamedEdit(this, "Edit5");
    Edit5->setMinimumWidth(220);
    MakeReadOnly(Edit5);
}

void ReceiptGridEditor::connectEditors() {
    for (QObject *watched :
         std::initializer_list<QObject *>{InplaceEditor, BoxGoods, BoxGoods->lineEdit(), BoxUnit, BoxRemark})
        watched->installEventFilter(this);

    // Enter in the barcode box looks the scanned code up.
    auto *walk = new EnterWalk({}, this);
    walk->setStep(Edit6, [this] {
        Edit6KeyPress();
        return true;
    });

    // The lookup watches its box's keys before the grid does.
    GoodsLookup = new LookupField(
        BoxGoods, GoodsDB,
        [](const QString &typed) { return LookupStatement(QStringLiteral("aa_goods"), typed); },
        [this] { placeGoodsLookup(); }, this);
    GoodsLookup->setObjectName(QStringLiteral("GoodsLookup"));
    connect(GoodsLookup, &LookupField::edited, this, &ReceiptGridEditor::BoxGoodsChange);
    connect(GoodsLookup, &LookupField::picked, this, &ReceiptGridEditor::PickGoods);

    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Model rows start at 0, grid rows at 1. m_moving is set while the code itself
                // changes the current index, so only other changes go through onCurrentChanged.
                if (current.isValid() && !m_moving)
                    onCurrentChanged(current.column(), current.row() + 1);
            });
    connect(StringGrid1, &ReceiptGridView::focusEntered, this, &ReceiptGridEditor::focusCurrentEditor);
    // After scrolling or resizing, the shown editor and an open lookup are placed over the current
    // cell again.
    connect(StringGrid1, &ReceiptGridView::cellsMoved, this, [this] {
        if (QWidget *editor = editorOf(CurrentCol); editor && editor->isVisible())
            placeEditor(editor);
        if (GoodsDB->isVisible())
            placeGoodsLookup();
    });
    connect(GridModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from) { syncEditor(from.column(), from.row() + 1); });

    connect(InplaceEditor, &QLineEdit::textEdited, this,
            [this](const QString &text) { StringGrid1SetEditText(CurrentCol, CurrentRow, text); });
    // editTextChanged also fires when the program sets the text, so both handlers check m_syncing.
    connect(BoxUnit, &QComboBox::editTextChanged, this, &ReceiptGridEditor::BoxUnitChange);
    connect(BoxRemark, &QComboBox::editTextChanged, this, &ReceiptGridEditor::BoxRemarkChange);

    const auto popup = [this](QWidget *source) {
        connect(source, &QWidget::customContextMenuRequested, this,
                [this, source](const QPoint &at) { PopupMenu2->popup(source->mapToGlobal(at)); });
    };
    for (QWidget *source : {static_cast<QWidget *>(StringGrid1), static_cast<QWidget *>(InplaceEditor),
                            static_cast<QWidget *>(BoxGoods), static_cast<QWidget *>(BoxUnit),
                            static_cast<QWidget *>(BoxRemark)})
        popup(source);
    connect(N4, &QAction::triggered, this, &ReceiptGridEditor::N4Click);
}

int ReceiptGridEditor::columnOf(const QString &key) const {
    return GridModel->gridLayout().columnOf(key);
}

QString ReceiptGridEditor::defaultQuantity() {
    // A formula mentioning "数量" makes new lines start at quantity 1, any other formula at 0.
    return AmountFormula.contains(QStringLiteral("数量")) ? QStringLiteral("1") : QStringLiteral("0");
}

void ReceiptGridEditor::loadPickLists() {
    ReplaceItems(BoxUnit, ReadPickList(PickLists::Units));
    ReplaceItems(BoxRemark, ReadPickList(PickLists::Remarks));
}

void ReceiptGridEditor::PrepareGrid() {
    const ReceiptGridLayout layout = ReceiptGridLayout::load();
    // Preparing the model moves the current index; m_moving keeps that from starting an edit
    // before the columns are set up.
    m_moving = true;
    // With RowCount 21 the grid gets 20 lines; a RowCount of 2 or less still gives one line.
    GridModel->prepare(layout, qMax(1, RowCount - 1));
    m_moving = false;
    for (int col = 0; col < ReceiptGridLayout::ColumnCount; ++col) {
        const GridColumn &column = layout.column(col);
        // A width of zero or less hides the column; visible ones take the configured width.
        StringGrid1->setColumnHidden(col, column.width <= 0);
        if (column.width > 0)
            StringGrid1->setColumnWidth(col, column.width);
    }
    GoodsDB->setCaptions({layout.captionOf(GridKey::Code), layout.captionOf(GridKey::Name),
                          layout.captionOf(GridKey::Model), layout.captionOf(GridKey::Unit),
                          layout.captionOf(GridKey::Price)});
    // The cursor is set before the move, since moveToCell selects directly when the index is
    // already current.
    CurrentRow = 1;
    CurrentCol = 1;
    moveToCell(1, 1);
}

void ReceiptGridEditor::setLines(const QList<ReceiptLine> &lines) {
    // Rows beyond the given lines are not cleared here; the model only grows when the lines
    // outnumber its rows.
    GridModel->growTo(static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        GridModel->setLine(i + 1, lines[i]);
}

void ReceiptGridEditor::readLines(ReceiptDraft &receipt) const {
    receipt.total = Edit3->text();
    receipt.capitals = Edit5->text();
    receipt.lines = GridModel->lines();
}

const ReceiptGridLayout &ReceiptGridEditor::gridLayout() const {
    return GridModel->gridLayout();
}

void ReceiptGridEditor::clearBarcode() {
    Edit6->clear();
}

QWidget *ReceiptGridEditor::firstField() const {
    return StringGrid1;
}

QWidget *ReceiptGridEditor::lastField() const {
    return Edit6;
}

void ReceiptGridEditor::enterFromHeader() {
    moveToCell(1, CurrentRow);
}

// ---- the grid

QWidget *ReceiptGridEditor::editorOf(int col) const {
    // Column 0 holds the row numbers and has no editor.
    if (col < 1)
        return nullptr;
    if (col == columnOf(GridKey::Code))
        return BoxGoods;
    if (col == columnOf(GridKey::Unit))
        return BoxUnit;
    if (col == columnOf(GridKey::Remark))
        return BoxRemark;
    return InplaceEditor;
}

void ReceiptGridEditor::placeEditor(QWidget *editor) {
    const QRect cell = StringGrid1->visualRect(GridModel->index(CurrentRow - 1, CurrentCol));
    // One extra pixel of width covers the grid line at the cell's right.
    editor->setGeometry(cell.left(), cell.top(), cell.width() + 1, cell.height());
}

void ReceiptGridEditor::placeGoodsLookup() {
    const QRect cell = StringGrid1->visualRect(GridModel->index(CurrentRow - 1, CurrentCol));
    const QPoint corner = StringGrid1->viewport()->mapTo(m_overlay, cell.topLeft());
    // Example: a viewport 300 high and a cell top at 250 leave 50, less than 120, so the lookup
    // opens above the cell; otherwise it opens 22 pixels below the cell's top.
    const int below = StringGrid1->viewport()->height() - cell.top();
    const int top = below > GoodsLookupHeight ? corner.y() + 22 : corner.y() - GoodsLookupHeight;
    // The lookup is kept inside the overlay's width; one wider than the overlay sits at the left
    // edge.
    const int left = qBound(0, corner.x(), qMax(0, m_overlay->width() - GoodsDB->width()));
    GoodsDB->move(left, top);
}

void ReceiptGridEditor::moveToCell(int col, int row) {
    const QModelIndex target = GridModel->index(row - 1, col);
    // Row 0, a row past the last line or an unknown column gives an invalid index and no move.
    if (!target.isValid())
        return;
    // Setting an index that is already current emits no change, so the cell is selected directly.
    if (StringGrid1->currentIndex() == target) {
        StringGrid1SelectCell(col, row);
        return;
    }
    // The current-change handler then runs StringGrid1SelectCell, since m_moving is not set here.
    StringGrid1->setCurrentIndex(target); // reports the change: StringGrid1SelectCell
}

void ReceiptGridEditor::onCurrentChanged(int col, int row) {
    // The row numbers are no cell to edit: a click there edits the row's first cell.
    if (col == 0) {
        moveToCell(1, row);
        return;
    }
    StringGrid1SelectCell(col, row);
}

void ReceiptGridEditor::StringGrid1SelectCell(int col, int row) {
    // Leaving the goods box for another cell ends its editing on the row it belongs to.
    if (m_goodsFocused) {
        m_goodsFocused = false;
        BoxGoodsExit();
    }
    CurrentCol = col;
    CurrentRow = row;
    const QModelIndex index = GridModel->index(row - 1, col);
    // Setting the index here would otherwise report back through onCurrentChanged and select the
    // cell twice.
    if (StringGrid1->currentIndex() != index) {
        m_moving = true;
        StringGrid1->setCurrentIndex(index);
        m_moving = false;
    }
    StringGrid1->scrollTo(index);
    // The row numbers stay in sight whenever the cell fits beside them.
    const QHeaderView *columns = StringGrid1->horizontalHeader();
    // Example: a column ending at 380 in a viewport 400 wide fits, so the view scrolls fully left.
    if (columns->sectionPosition(col) + columns->sectionSize(col) <= StringGrid1->viewport()->width())
        StringGrid1->horizontalScrollBar()->setValue(0);

    QWidget *editor = editorOf(col);
    if (editor) {
        // The cell's text comes selected, so that typing replaces it.
        m_syncing = true;
        if (editor == InplaceEditor) {
            InplaceEditor->setText(GridModel->cell(col, row));
            InplaceEditor->selectAll();
        } else {
            auto *box = static_cast<QComboBox *>(editor);
            box->setEditText(GridModel->cell(col, row));
            box->lineEdit()->selectAll();
        }
        m_syncing = false;
        placeEditor(editor);
        editor->show();
        editor->raise();
        // Focusing the goods box marks it as focused in eventFilter, so leaving it later runs
        // BoxGoodsExit.
        editor->setFocus(Qt::OtherFocusReason);
    }
    // Only the current cell's editor shows.
    for (QWidget *other : {static_cast<QWidget *>(InplaceEditor), static_cast<QWidget *>(BoxGoods),
                           static_cast<QWidget *>(BoxUnit), static_cast<QWidget *>(BoxRemark)})
        if (other != editor)
            other->hide();
    // The goods lookup belonged to the typing in the cell left behind.
    GoodsDB->hide();
    if (editor == BoxGoods)
        placeGoodsLookup();
    // Even a plain move recomputes, so the total and capitals always match the grid after a cell
    // is entered.
    RecomputeLine(col, row);
}

void ReceiptGridEditor::StringGrid1SetEditText(int col, int row, const QString &text) {
    GridModel->setCell(col, row, text);
    RecomputeLine(col, row);
}

void ReceiptGridEditor::RecomputeLine(int col, int row) {
    const ReceiptGridLayout &layout = GridModel->gridLayout();
    // A column of 0 never counts as an amount input, even when a key's column also comes back as
    // 0.
    const bool amountInput =
        col > 0 && (col == layout.columnOf(GridKey::Quantity) || col == layout.columnOf(GridKey::Price) ||
                    col == layout.columnOf(GridKey::Amount));
    // Lines without a goods code are not computed; a null LineAmount result leaves the amount as
    // typed.
    if (amountInput && !GridModel->field(GridKey::Code, row).isEmpty()) {
        const QString amount =
            LineAmount(GridModel->field(GridKey::Quantity, row), GridModel->field(GridKey::Price, row));
        if (!amount.isNull())
            GridModel->setField(GridKey::Amount, row, amount);
    }
    refreshTotal();
}

void ReceiptGridEditor::refreshTotal() {
    RunCommand([this] {
        const double total = ReceiptTotal(GridModel->totalCells());
        // The total is written both in figures and in capitals, from the same sum over the model's
        // total cells.
        Edit3->setText(GeneralNumberText(total));
        Edit5->setText(AmountToCapitals(total));
    });
}

void ReceiptGridEditor::syncEditor(int col, int row) {
    // A cell changed by the program while its editor shows it: the editor follows.
    if (col != CurrentCol || row != CurrentRow)
        return;
    QWidget *editor = editorOf(col);
    const QString text = GridModel->cell(col, row);
    m_syncing = true;
    // Text equal to what the editor shows is not set again, so the caret and selection stay put
    // while the user types.
    if (editor == InplaceEditor && InplaceEditor->text() != text)
        InplaceEditor->setText(text);
    else if (auto *box = qobject_cast<QComboBox *>(editor); box && box->currentText() != text)
        SetBoxText(box, text);
    m_syncing = false;
}

void ReceiptGridEditor::focusCurrentEditor() {
    // With no lines there is no cell to edit.
    if (GridModel->lineCount() == 0)
        return;
    QWidget *editor = editorOf(CurrentCol);
    if (editor && editor->isVisible())
        editor->setFocus(Qt::OtherFocusReason);
    else
        moveToCell(CurrentCol, CurrentRow);
}

void ReceiptGridEditor::GoToCell(int col, int row) {
    moveToCell(col, row);
}

void ReceiptGridEditor::AdvanceCell() {
    const ReceiptGridLayout &layout = GridModel->gridLayout();
    const int row = CurrentRow;
    int next = 0;
    // The next visible column to the right on the same row; failing that, column 1 of the next
    // row; from the last cell of the last line nothing moves.
    if (CurrentCol < ReceiptGridLayout::LastColumn) {
        for (int col = CurrentCol + 1; col <= ReceiptGridLayout::LastColumn && next == 0; ++col)
            if (layout.isVisible(col))
                next = col;
    }
    if (next > 0)
        moveToCell(next, row);
    else if (row < GridModel->lineCount())
        moveToCell(1, row + 1);
    else
        return; // the last cell of the last row: the walk stops
    // After the move a unit or remark cell gets its pick list focused explicitly.
    if (CurrentCol == columnOf(GridKey::Unit) && CurrentCol > 0)
        BoxUnit->setFocus(Qt::OtherFocusReason);
    else if (CurrentCol == columnOf(GridKey::Remark) && CurrentCol > 0)
        BoxRemark->setFocus(Qt::OtherFocusReason);
}

void ReceiptGridEditor::moveRow(int delta) {
    const int row = CurrentRow + delta;
    // Up on the first row or Down on the last does nothing; no row is added.
    if (row >= 1 && row <= GridModel->lineCount())
        moveToCell(CurrentCol, row);
}

void ReceiptGridEditor::moveAcross(int delta, bool wrapRows) {
    const ReceiptGridLayout &layout = GridModel->gridLayout();
    int col = CurrentCol;
    int row = CurrentRow;
    // Hidden columns are skipped. Example with every column visible: Tab on the last column of row
    // 3 goes to column 1 of row 4, and Shift+Tab on column 1 goes to the last column of the row
    // above.
    for (;;) {
        col += delta;
        if (col < 1 || col > ReceiptGridLayout::LastColumn) {
            if (!wrapRows)
                return;
            row += delta;
            // m_fieldBefore may be null, in which case Shift+Tab from the first cell stays put.
            if (row < 1 || row > GridModel->lineCount()) {
                // Tab beyond the last cell (or Shift+Tab before the first) leaves the grid.
                if (QWidget *next = delta > 0 ? Edit6 : m_fieldBefore)
                    next->setFocus(Qt::TabFocusReason);
                return;
            }
            col = delta > 0 ? 1 : ReceiptGridLayout::LastColumn;
        }
        if (layout.isVisible(col)) {
            moveToCell(col, row);
            return;
        }
    }
}

// ---- goods lookup, barcode, clearing a row

void ReceiptGridEditor::BoxGoodsChange(const QString &text) {
    // The typed text is the code itself until a lookup row is picked.
    GridModel->setField(GridKey::Code, CurrentRow, text);
    RecomputeLine(CurrentCol, CurrentRow);
}

void ReceiptGridEditor::PickGoods() {
    const int row = CurrentRow;
    // With no match the typed code stays; the line gets price 0 and the default quantity.
    if (GoodsDB->isEmpty()) {
        GridModel->setField(GridKey::Price, row, QStringLiteral("0"));
        GridModel->setField(GridKey::Quantity, row, defaultQuantity());
    } else {
        GridModel->setField(GridKey::Code, row, GoodsDB->value(QStringLiteral("tablecode")));
        GridModel->setField(GridKey::Name, row, GoodsDB->value(QStringLiteral("name")));
        GridModel->setField(GridKey::Model, row, GoodsDB->value(QStringLiteral("goodsmodal")));
        GridModel->setField(GridKey::Unit, row, GoodsDB->value(QStringLiteral("unit_name")));
        GridModel->setField(GridKey::Price, row, GoodsDB->value(QStringLiteral("price")));
        GridModel->setField(GridKey::Quantity, row, defaultQuantity());
    }
    // Passing the amount column makes RecomputeLine treat it as an amount input, so the line
    // amount is worked out from quantity and price.
    RecomputeLine(columnOf(GridKey::Amount), row);
    GoodsDB->hide();
    // After a pick the cursor moves to the next visible cell.
    AdvanceCell();
}

void ReceiptGridEditor::BoxGoodsExit() {
    const int row = CurrentRow;
    // A row with no code is left as it is.
    if (GridModel->field(GridKey::Code, row).isEmpty())
        return;
    if (GridModel->field(GridKey::Price, row).isEmpty())
        GridModel->setField(GridKey::Price, row, QStringLiteral("0"));
    if (GridModel->field(GridKey::Quantity, row).isEmpty())
        GridModel->setField(GridKey::Quantity, row, defaultQuantity());
    RecomputeLine(columnOf(GridKey::Amount), row);
}

void ReceiptGridEditor::BoxUnitChange() {
    // The box writes to the model only while its column is current, and not while the code itself
    // fills it.
    if (!m_syncing && CurrentCol == columnOf(GridKey::Unit))
        GridModel->setField(GridKey::Unit, CurrentRow, BoxUnit->currentText());
}

void ReceiptGridEditor::BoxRemarkChange() {
    if (!m_syncing && CurrentCol == columnOf(GridKey::Remark))
        GridModel->setField(GridKey::Remark, CurrentRow, BoxRemark->currentText());
}

void ReceiptGridEditor::Edit6KeyPress() {
    const QString barcode = Edit6->text();
    // An empty barcode only clears and refocuses the box.
    if (!barcode.isEmpty()) {
        RunCommand([&] {
            std::optional<ReceiptLine> found = GoodsOfBarcode(barcode);
            if (!found) {
                ShowInfo(QStringLiteral("该条码的商品不存在，请在商品目录增加！"));
                return;
            }
            const int row = CurrentRow;
            found->quantity = defaultQuantity();
            // setLine replaces the whole row, so the row's amount and remark are carried over into
            // the found line; the amount is then recomputed.
            found->amount = GridModel->field(GridKey::Amount, row);
            found->remark = GridModel->field(GridKey::Remark, row);
            GridModel->setLine(row, *found);
            RecomputeLine(columnOf(GridKey::Amount), row);
            // The cursor moves to column 1 of the next row, or stays on the last row.
            moveToCell(1, row < GridModel->lineCount() ? row + 1 : row);
        });
    }
    // The box is cleared and refocused whether or not the code was found, ready for the next scan.
    Edit6->clear();
    Edit6->setFocus(Qt::OtherFocusReason);
}

void ReceiptGridEditor::N4Click() {
    // The boxes are emptied first so the shown editor does not keep the cleared row's text.
    m_syncing = true;
    SetBoxText(BoxGoods, QString());
    SetBoxText(BoxUnit, QString());
    SetBoxText(BoxRemark, QString());
    m_syncing = false;
    GridModel->clearRow(CurrentRow);
    // Only the total is refreshed: the row has no code left, so RecomputeLine would compute no
    // amount.
    refreshTotal();
}

// ---- keys

bool ReceiptGridEditor::gridKey(QWidget *editor, int key, Qt::KeyboardModifiers modifiers) {
    // Down, Up and Esc of a shown goods lookup are the lookup's own.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with the goods lookup open picks the highlighted goods; otherwise it walks to the
        // next cell.
        if (editor == BoxGoods && GoodsLookup->isShown())
            PickGoods();
        else
            AdvanceCell();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl+Tab is left to the editor and the window.
        if (modifiers & Qt::ControlModifier)
            return false;
        // Backtab or Shift+Tab walks backwards, wrapping across rows and leaving the grid at
        // either end.
        moveAcross(key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) ? -1 : 1, true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The unit and remark boxes step through their lists; elsewhere the arrows change rows.
        if (editor == BoxUnit || editor == BoxRemark)
            return false;
        moveRow(key == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Left and Right change cells only from a plain edit with nothing selected and no
        // modifier, and only at the text's edge: Left with the caret at 0 goes to the previous
        // visible cell of the row, without wrapping.
        if (editor != InplaceEditor || modifiers != Qt::NoModifier || InplaceEditor->hasSelectedText())
            return false;
        const bool atEdge = key == Qt::Key_Left
                                ? InplaceEditor->cursorPosition() == 0
                                : InplaceEditor->cursorPosition() == InplaceEditor->text().size();
        if (!atEdge)
            return false;
        moveAcross(key == Qt::Key_Left ? -1 : 1, false);
        return true;
    }
    default:
        return false;
    }
}

bool ReceiptGridEditor::eventFilter(QObject *watched, QEvent *event) {
    // Events of the goods box's inner line edit are handled as the box's own.
    QObject *target = watched == BoxGoods->lineEdit() ? BoxGoods : watched;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // true swallows the key; false lets the editor handle it as usual.
        if (target == InplaceEditor || target == BoxGoods || target == BoxUnit || target == BoxRemark)
            return gridKey(static_cast<QWidget *>(target), key->key(), key->modifiers());
        return false;
    }
    case QEvent::FocusIn:
        if (target == BoxGoods)
            m_goodsFocused = true;
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A menu or another window taking the focus is no leaving of the box.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        // m_goodsFocused is reset before the exit runs, so leaving the box and selecting another
        // cell cannot both fill in the row.
        if (target == BoxGoods && m_goodsFocused) {
            m_goodsFocused = false;
            BoxGoodsExit();
        }
        break;
    }
    default:
        break;
    }
    // Focus events always continue to the watched widget.
    return QWidget::eventFilter(watched, event);
}
