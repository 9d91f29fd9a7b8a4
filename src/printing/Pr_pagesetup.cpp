/*
 * Page-setup dialog that edits a PaperSetup. Its spin boxes show millimetres, and paper() reads
 * them back as hundredths. The paper combo box, the orientation radios and the width and height
 * boxes are kept consistent through showMatchingSize. Each handler changes values under
 * m_updating, then calls showMatchingSize once itself. That way the changes it makes do not set
 * off the other handlers.
 */
#include "printing/Pr_pagesetup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

struct StandardPaper {
    const char *name;
    // across is the short side and down the long side, so a size matches whichever way the sheet
    // lies.
    int across; // portrait width, hundredths of a millimetre
    int down;
};

constexpr StandardPaper StandardPapers[] = {
    {"A3 (297 × 420 毫米)", 29700, 42000},
    {"A4 (210 × 297 毫米)", 21000, 29700},
    {"A5 (148 × 210 毫米)", 14800, 21000},
    {"B5 (182 × 257 毫米)", 18200, 25700},
    {"信纸 Letter (215.9 × 279.4 毫米)", 21590, 27940},
    {"Legal (215.9 × 355.6 毫米)", 21590, 35560},
};

const QString CustomPaperText = QStringLiteral("自定义");

// Two decimals match the hundredths stored in PaperSetup. With keyboard tracking off, valueChanged
// fires when editing finishes rather than on every keystroke.
QDoubleSpinBox *millimetres(QWidget *parent, const char *name, double low, double high) {
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(2);
    box->setRange(low, high);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setKeyboardTracking(false);
    return box;
}

int units(const QDoubleSpinBox *box) {
    // Rounds to the nearest whole unit, so 210.00 mm gives 21000 even when value() × 100 comes out
    // as 20999.999….
    return int(std::lround(box->value() * 100));
}

} // namespace

TForm_PR_PageSetup::TForm_PR_PageSetup(const PaperSetup &paper, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_PR_PageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const StandardPaper &standard : StandardPapers)
        ComboBox1->addItem(QString::fromUtf8(standard.name));
    ComboBox1->addItem(CustomPaperText);
    Edit1 = millimetres(this, "Edit1", 10, 3000);
    Edit2 = millimetres(this, "Edit2", 10, 3000);
    RadioButton1 = new QRadioButton(QStringLiteral("纵向"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("横向"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Edit3 = millimetres(this, "Edit3", 0, 500);
    Edit4 = millimetres(this, "Edit4", 0, 500);
    Edit5 = millimetres(this, "Edit5", 0, 500);
    Edit6 = millimetres(this, "Edit6", 0, 500);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *orientation = new QHBoxLayout;
    orientation->addWidget(RadioButton1);
    orientation->addWidget(RadioButton2);
    orientation->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("纸张："), ComboBox1);
    form->addRow(QStringLiteral("宽度："), Edit1);
    form->addRow(QStringLiteral("高度："), Edit2);
    form->addRow(QStringLiteral("方向："), orientation);
    form->addRow(QStringLiteral("左边距："), Edit3);
    form->addRow(QStringLiteral("上边距："), Edit4);
    form->addRow(QStringLiteral("右边距："), Edit5);
    form->addRow(QStringLiteral("下边距："), Edit6);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // QDoubleSpinBox clamps values outside its range. A stored width of 0, for example, shows as
    // 10 mm. The combo box and the radios are chosen afterwards, from the values as they now
    // stand.
    m_updating = true;
    Edit1->setValue(paper.width / 100.0);
    Edit2->setValue(paper.height / 100.0);
    Edit3->setValue(paper.left / 100.0);
    Edit4->setValue(paper.top / 100.0);
    Edit5->setValue(paper.right / 100.0);
    Edit6->setValue(paper.bottom / 100.0);
    m_updating = false;
    showMatchingSize();

    // The signals are connected only after the initial values are set, so filling the dialog fires
    // no handler. activated fires only when the user picks an entry, not on setCurrentIndex.
    connect(ComboBox1, &QComboBox::activated, this, &TForm_PR_PageSetup::ComboBox1Change);
    // One connection is enough, because the two auto-exclusive buttons toggle RadioButton1 on
    // every change of orientation.
    connect(RadioButton1, &QRadioButton::toggled, this, &TForm_PR_PageSetup::orientationChanged);
    connect(Edit1, &QDoubleSpinBox::valueChanged, this, &TForm_PR_PageSetup::sizeEdited);
    connect(Edit2, &QDoubleSpinBox::valueChanged, this, &TForm_PR_PageSetup::sizeEdited);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

PaperSetup TForm_PR_PageSetup::paper() const {
    return {units(Edit1), units(Edit2), units(Edit3), units(Edit4), units(Edit5), units(Edit6)};
}

// The paper box and the orientation follow the width and height as they stand.
void TForm_PR_PageSetup::showMatchingSize() {
    m_updating = true;
    const int width = units(Edit1);
    const int height = units(Edit2);
    // The default match is the last entry, 自定义. A size matching a standard paper overrides it.
    int match = ComboBox1->count() - 1; // 自定义
    for (int i = 0; i < int(std::size(StandardPapers)); ++i)
        if (std::min(width, height) == StandardPapers[i].across &&
            std::max(width, height) == StandardPapers[i].down)
            match = i;
    ComboBox1->setCurrentIndex(match);
    (width > height ? RadioButton2 : RadioButton1)->setChecked(true);
    m_updating = false;
}

void TForm_PR_PageSetup::ComboBox1Change(int index) {
    // The index of 自定义 equals the number of standard papers, so that entry returns here and the
    // size is left as typed.
    if (index < 0 || index >= int(std::size(StandardPapers)))
        return; // 自定义 keeps the size typed
    const StandardPaper &standard = StandardPapers[index];
    // The current orientation is kept. Choosing A5 while 横向 is checked gives width 210 and height
    // 148.
    const bool landscape = RadioButton2->isChecked();
    m_updating = true;
    Edit1->setValue((landscape ? standard.down : standard.across) / 100.0);
    Edit2->setValue((landscape ? standard.across : standard.down) / 100.0);
    m_updating = false;
    showMatchingSize();
}

void TForm_PR_PageSetup::orientationChanged() {
    // This returns early while showMatchingSize itself sets the radio.
    if (m_updating)
        return;
    const bool landscape = RadioButton2->isChecked();
    // The sides are swapped only when the radio disagrees with the size. For example, choosing 横向
    // for 210 × 297 turns it into 297 × 210.
    if ((units(Edit1) > units(Edit2)) == landscape)
        return;
    // The width is saved first, because the next line overwrites it.
    const double width = Edit1->value();
    m_updating = true;
    Edit1->setValue(Edit2->value());
    Edit2->setValue(width);
    m_updating = false;
    showMatchingSize();
}

void TForm_PR_PageSetup::sizeEdited() {
    // A width or height typed by the user re-selects the paper and the orientation. Changes made
    // by the dialog's own handlers are skipped here.
    if (!m_updating)
        showMatchingSize();
}
