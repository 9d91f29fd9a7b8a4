/*
 * Builds the style editor: the row's fields, a template choice shown only in Add mode, and four
 * calibration spin boxes, all filled by FormShow on the first show. 保存 gathers the fields into a
 * StyleEdit and hands it to SaveStyle along with the mode, the original row and a source file.
 * Only a Saved result accepts the dialog, and m_saved then holds the stored row for the caller.
 * Any other result, or a database error caught by RunCommand, leaves the dialog open with the user
 * told why.
 */
#include "printing/Pr_printconfig_edit1.h"

#include "ui/CommandGuard.h"
#include "ui/EnterWalk.h"
#include "ui/UiServices.h"
#include "ui/edit/SaveButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The maximum length of both the style name and the custom title.
constexpr int NameLength = 50;

QDoubleSpinBox *spinBox(QWidget *parent, const char *name, double low, double high, const QString &suffix) {
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    // One decimal and steps of 0.1, which means tenths of a millimetre or tenths of a percent.
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(suffix);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

TForm_PR_PrintConfig_Edit1::TForm_PR_PrintConfig_Edit1(StyleEditMode mode, const PrintStyleRow &style,
                                                       const QString &importFile, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_mode(mode)
    , m_style(style)
    , m_importFile(importFile) {
    setObjectName(QStringLiteral("Form_PR_PrintConfig_Edit1"));
    setWindowTitle(QStringLiteral("编辑样式"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("收据"));
    ComboBox1->setCurrentIndex(0);
    // Disabled with its single item: every style has this one type, matching the 收据 that SaveStyle
    // writes as DefaultName.
    ComboBox1->setEnabled(false);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(NameLength);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(NameLength);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // Read-only: SaveStyle picks the file name for a new style, and this dialog never changes it.
    Edit3->setReadOnly(true);
    CheckBox1 = new QCheckBox(QStringLiteral("默认样式"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Only templates whose file exists are listed, each with its path as item data for
    // BitBtn2Click. With none listed, SaveStyle falls back to StyleTemplatePath, and since that
    // file is absent too, the save ends in MissingSource.
    if (mode == StyleEditMode::Add)
        for (const StyleTemplate &t : StyleTemplates())
            ComboBox2->addItem(t.label, t.path);

    // Both offsets share one symmetric range around zero; the scales use the calibration's own
    // limits.
    const double offset = PaperCalibration::MaxOffsetMm;
    Edit4 = spinBox(this, "Edit4", -offset, offset, QStringLiteral(" mm"));
    Edit5 = spinBox(this, "Edit5", -offset, offset, QStringLiteral(" mm"));
    Edit6 =
        spinBox(this, "Edit6", PaperCalibration::MinScale, PaperCalibration::MaxScale, QStringLiteral(" %"));
    Edit7 =
        spinBox(this, "Edit7", PaperCalibration::MinScale, PaperCalibration::MaxScale, QStringLiteral(" %"));
    Edit4->setToolTip(QStringLiteral("正数向右移，负数向左移"));
    Edit5->setToolTip(QStringLiteral("正数向下移，负数向上移"));

    // The edit kit's foot with a single save that closes: no "保存新增", and no save question
    // (Esc and "取消(&C)" leave without asking).
    const SaveButtonsLook look{.icons = true, .autoDefault = false};
    BitBtn2 = MakeEditButton(this, QStringLiteral("BitBtn2"), QStringLiteral("保存(&S)"),
                             QStyle::SP_DialogSaveButton, look);
    BitBtn3 = MakeEditButton(this, QStringLiteral("BitBtn3"), QStringLiteral("取消(&C)"),
                             QStyle::SP_DialogCancelButton, look);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_PR_PrintConfig_Edit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("样式类型："), ComboBox1);
    form->addRow(QStringLiteral("样式名称："), Edit1);
    form->addRow(QStringLiteral("自定义标题："), Edit2);
    form->addRow(QStringLiteral("打印文件："), Edit3);
    form->addRow(QString(), CheckBox1);
    form->addRow(QStringLiteral("模板："), ComboBox2);
    // The row stays in the layout but is hidden outside Add mode, where ComboBox2 is empty anyway.
    form->setRowVisible(ComboBox2, mode == StyleEditMode::Add);
    auto *calibration = new QGroupBox(QStringLiteral("套打校准（只用于打印到纸上）"), this);
    calibration->setObjectName(QStringLiteral("GroupBox1"));
    auto *calibrationForm = new QFormLayout(calibration);
    calibrationForm->addRow(QStringLiteral("左右偏移："), Edit4);
    calibrationForm->addRow(QStringLiteral("上下偏移："), Edit5);
    calibrationForm->addRow(QStringLiteral("横向比例："), Edit6);
    calibrationForm->addRow(QStringLiteral("纵向比例："), Edit7);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(form);
    layout->addWidget(calibration);
    layout->addLayout(MakeButtonRow({BitBtn2, BitBtn3}));
    // With SetFixedSize the dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setMinimumWidth(220);

    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, CheckBox1);
    setTabOrder(CheckBox1, ComboBox2);
    setTabOrder(ComboBox2, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, Edit6);
    setTabOrder(Edit6, Edit7);
    setTabOrder(Edit7, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    // Enter walks the row's fields, from the file name to 保存, and Enter there saves; the
    // calibration boxes lead from one to the next and on to 保存 as well.
    auto *walk = new EnterWalk({Edit1, Edit2, Edit3, BitBtn2}, this);
    // The step on 保存 saves instead of moving the focus on.
    walk->setStep(BitBtn2, [this] {
        BitBtn2Click();
        return true;
    });
    const QList<QWidget *> calibrationFields{CheckBox1, Edit4, Edit5, Edit6, Edit7, BitBtn2};
    // Each field's step moves focus to the next one, from CheckBox1 to Edit4 through to Edit7 to
    // 保存. The last entry gets no step of its own, so the save step set above stays.
    for (qsizetype i = 0; i + 1 < calibrationFields.size(); ++i)
        walk->setStep(calibrationFields.at(i), [next = calibrationFields.at(i + 1)] {
            next->setFocus();
            return true;
        });
}

void TForm_PR_PrintConfig_Edit1::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // take is true only on the first show, so a dialog that is shown again keeps what the user
    // typed.
    if (m_firstShow.take(event)) {
        FormShow();
        // Once shown, the dialog hands its focus widget a tab focus, which selects the whole
        // name: the caret goes back after it, so that a first keystroke adds to the name.
        QTimer::singleShot(0, this, [this] {
            Edit1->setFocus(Qt::OtherFocusReason);
            Edit1->end(false);
        });
    }
}

void TForm_PR_PrintConfig_Edit1::FormShow() {
    PaperCalibration calibration;
    // Change fills the fields from the given row; Add and Import start blank, with the title 收据
    // and a default calibration.
    if (m_mode == StyleEditMode::Change) {
        Edit1->setText(m_style.styleName);
        Edit2->setText(m_style.customTitle);
        Edit3->setText(m_style.printFile);
        CheckBox1->setChecked(m_style.isDefault);
        calibration = m_style.calibration;
    } else {
        Edit1->clear();
        Edit2->setText(QStringLiteral("收据"));
        Edit3->clear();
        CheckBox1->setChecked(false);
    }
    // Stored offsets are hundredths of a millimetre, so 150 shows as 1.5 mm; the scales go in as
    // stored, in percent.
    Edit4->setValue(calibration.offsetX / 100.0);
    Edit5->setValue(calibration.offsetY / 100.0);
    Edit6->setValue(calibration.scaleX);
    Edit7->setValue(calibration.scaleY);
    Edit1->setFocus();
    Edit1->end(false);
}

void TForm_PR_PrintConfig_Edit1::BitBtn2Click() {
    StyleEdit edit;
    edit.name = Edit1->text();
    edit.customTitle = Edit2->text();
    edit.isDefault = CheckBox1->isChecked();
    // fromStored takes millimetres and percent, the units the boxes show, just as it does for the
    // database columns in PrintStyles.
    edit.calibration =
        PaperCalibration::fromStored(Edit4->value(), Edit5->value(), Edit6->value(), Edit7->value());
    StyleSaveResult result = StyleSaveResult::Saved;
    // A database error is shown by the guard and the editor stays open.
    const QString source = m_mode == StyleEditMode::Add ? ComboBox2->currentData().toString() : m_importFile;
    if (!RunCommand([&] { result = SaveStyle(m_mode, m_style, edit, source, &m_saved); }))
        return;
    switch (result) {
    case StyleSaveResult::Saved:
        // accept runs only after Saved, so saved() is valid exactly when exec returns Accepted.
        accept();
        return;
    case StyleSaveResult::EmptyName:
        ShowInfo(QStringLiteral("样式名称不能为空！"));
        Edit1->setFocus();
        return;
    case StyleSaveResult::DuplicateName:
        ShowInfo(QStringLiteral("样式名称重复！"));
        Edit1->setFocus();
        return;
    case StyleSaveResult::MissingSource:
        ShowInfo(QStringLiteral("模板报表文件不存在或丢失！"));
        return;
    case StyleSaveResult::CopyFailed:
        ShowInfo(QStringLiteral("保存失败！"));
        return;
    }
}
