#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

// The paper of a report as page setup edits it, in hundredths of a millimetre: the page as it
// lies (a page wider than high is landscape) and its four margins.
struct PaperSetup {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const PaperSetup &) const = default;
};

// "页面设置" of the print preview: paper size (a standard size or 自定义), orientation and
// margins in millimetres. It opens on the report's own paper, whatever printer there is (or
// none), and gives back exactly that paper when nothing was changed.
class TForm_PR_PageSetup : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_PR_PageSetup)

public:
    explicit TForm_PR_PageSetup(const PaperSetup &paper, QWidget *parent = nullptr);

    PaperSetup paper() const;

private:
    void ComboBox1Change(int index);
    void orientationChanged();
    void sizeEdited();
    void showMatchingSize();

    bool m_updating = false;

    QComboBox *ComboBox1;       // 纸张
    QDoubleSpinBox *Edit1;      // 宽度
    QDoubleSpinBox *Edit2;      // 高度
    QRadioButton *RadioButton1; // 纵向
    QRadioButton *RadioButton2; // 横向
    QDoubleSpinBox *Edit3;      // 左边距
    QDoubleSpinBox *Edit4;      // 上边距
    QDoubleSpinBox *Edit5;      // 右边距
    QDoubleSpinBox *Edit6;      // 下边距
    QPushButton *BitBtn1;       // 确定
    QPushButton *BitBtn2;       // 取消
};
