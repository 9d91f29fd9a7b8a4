/*
 * Dialog that shows up to nine configured columns of the receipt grid in a 4 × 10 text grid and
 * writes the operator's edits back. FormShow reads the rows with ReadGridConfig and puts the
 * headings in row 0 and one configured column in each of rows 1 to 9. BitBtn1Click collects the
 * rows that have a default caption, checks them with CheckGridConfig and saves them with
 * SaveGridConfig, closing only on success. BitBtn2Click restores the defaults and refills the grid
 * through FormShow.
 */
#include "settings/Xt_gridconfig.h"

#include "data/DbFailureReason.h"
#include "settings/GridConfigRules.h"
#include "settings/SettingsGridLook.h"
#include "ui/CommandGuard.h"
#include "ui/UiServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// One heading row plus nine data rows; configured columns past the ninth are neither shown nor
// passed to SaveGridConfig.
constexpr int GridRows = 10;
const QStringList Headings{QStringLiteral("默认列名"), QStringLiteral("自定义列名"),
                           QStringLiteral("自定义列宽"), QStringLiteral("自定义顺序")};
} // namespace

TForm_XT_GridConfig::TForm_XT_GridConfig(QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_XT_GridConfig"));
    setWindowTitle(QStringLiteral("表格列配置(提示：如不显示某些字段可将宽度设置为-1)"));
    // The caption carries the hint: wide enough that the title bar shows all of it beside its
    // buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 140);

    StringGrid1 = new QTableWidget(GridRows, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(22);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {65, 100, 70, 70};
    for (int c = 0; c < 4; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);
    // The minimum width is the sum of the column widths, 305, plus 8 for the frame. The height is
    // ten rows of 22 pixels plus 6, that is 226.
    StringGrid1->setMinimumSize(65 + 100 + 70 + 70 + 8, GridRows * 22 + 6);

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("恢复默认"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_XT_GridConfig::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_XT_GridConfig::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // The grid is filled in the constructor, so it holds data before the dialog is shown.
    FormShow();
}

void TForm_XT_GridConfig::FormShow() {
    std::vector<GridConfigRow> rows;
    // A failed read leaves rows empty, so every data row is filled from a default-constructed
    // GridConfigRow.
    RunCommand([&rows] { rows = ReadGridConfig(); });
    const QColor fixedColour = palette().color(QPalette::Button);
    auto fixed = [&fixedColour](const QString &text) {
        auto *item = new QTableWidgetItem(text);
        // With only ItemIsEnabled set, these cells can be neither edited nor selected.
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(fixedColour);
        return item;
    };
    auto editable = [](const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return item;
    };
    // clearContents drops the old items but keeps ten rows, so a second call from BitBtn2Click
    // starts from blank cells.
    StringGrid1->clearContents();
    for (int c = 0; c < 4; ++c)
        StringGrid1->setItem(0, c, fixed(Headings[c]));
    for (int r = 1; r < GridRows; ++r) {
        // Row r shows entry r - 1 of the read list; rows beyond its end take a default-constructed
        // GridConfigRow.
        const GridConfigRow row =
            r - 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r - 1)] : GridConfigRow{};
        StringGrid1->setItem(r, DefaultCaption, fixed(row.defaultCaption));
        StringGrid1->setItem(r, Caption, editable(row.caption));
        StringGrid1->setItem(r, Width, editable(row.width));
        StringGrid1->setItem(r, Position, editable(row.position));
    }
    PaintSettingsGrid(StringGrid1, 1);
    for (int r = 1; r < GridRows; ++r) // the default-caption column keeps the heading look
        StringGrid1->item(r, DefaultCaption)->setBackground(fixedColour);
}

void TForm_XT_GridConfig::BitBtn1Click() {
    // A cell still being edited counts with its text.
    const QModelIndex current = StringGrid1->currentIndex();
    // Clearing and restoring the current index ends any open editor, so its text is already in the
    // item read below.
    StringGrid1->setCurrentIndex(QModelIndex());
    StringGrid1->setCurrentIndex(current);
    std::vector<GridConfigRow> rows;
    for (int r = 1; r < GridRows; ++r) {
        GridConfigRow row;
        // Rows are taken by position and keyed by their default caption. A row whose caption is
        // empty is left out entirely, so it reaches neither the check nor the save.
        row.defaultCaption = StringGrid1->item(r, DefaultCaption)->text();
        if (row.defaultCaption.isEmpty())
            continue; // a row without a configured column
        row.caption = StringGrid1->item(r, Caption)->text();
        row.width = StringGrid1->item(r, Width)->text();
        row.position = StringGrid1->item(r, Position)->text();
        rows.push_back(row);
    }
    // A non-empty result is the message to show; nothing is written and the dialog stays open with
    // the edits in place.
    const QString fault = CheckGridConfig(rows);
    if (!fault.isEmpty()) {
        ShowInfo(fault);
        return;
    }
    QString failure;
    // On a failed save, the message combines the fixed text with the reason SaveGridConfig filled
    // in, and the dialog stays open.
    if (!SaveGridConfig(rows, &failure)) {
        ShowInfo(FailureMessage(QStringLiteral("保存失败！"), failure));
        return;
    }
    accept();
}

void TForm_XT_GridConfig::BitBtn2Click() {
    // On a failed restore the grid keeps its contents. On success it is reread, so unsaved edits
    // are replaced by what the tables now hold, and the dialog stays open.
    if (!RunCommand([] { RestoreGridDefaults(); }))
        return;
    FormShow();
    ShowInfo(QStringLiteral("恢复成功！"));
}
