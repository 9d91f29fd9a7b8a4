#pragma once

#include "printing/PrintStyles.h"
#include "ui/FirstShow.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// "编辑样式": one print style's row. Change mode edits the given style (its file stays as it
// is); add mode makes a new style from the template, import mode from the chosen file. Besides
// the row's fields it holds the style's paper calibration (offsets in mm, scales in percent).
class TForm_PR_PrintConfig_Edit1 : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_PR_PrintConfig_Edit1)

public:
    TForm_PR_PrintConfig_Edit1(StyleEditMode mode, const PrintStyleRow &style, const QString &importFile,
                               QWidget *parent = nullptr);

    StyleEditMode mode() const { return m_mode; }
    // The row as saved (valid once the dialog was accepted).
    const PrintStyleRow &saved() const { return m_saved; }

public slots:
    void FormShow();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    StyleEditMode m_mode;
    PrintStyleRow m_style;
    QString m_importFile;
    PrintStyleRow m_saved;
    FirstShow m_firstShow;

    QComboBox *ComboBox1;  // 样式类型
    QLineEdit *Edit1;      // 样式名称
    QLineEdit *Edit2;      // 自定义标题
    QLineEdit *Edit3;      // 打印文件
    QCheckBox *CheckBox1;  // 默认样式
    QComboBox *ComboBox2;  // 模板 (add mode only): the template the new style starts from
    QDoubleSpinBox *Edit4; // 左右偏移 (mm, right is positive)
    QDoubleSpinBox *Edit5; // 上下偏移 (mm, down is positive)
    QDoubleSpinBox *Edit6; // 横向比例 (%)
    QDoubleSpinBox *Edit7; // 纵向比例 (%)
    QPushButton *BitBtn2;  // 保存(&S)
    QPushButton *BitBtn3;  // 取消(&C)
};
