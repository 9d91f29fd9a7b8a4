#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

// "表格列配置": the captions, widths and order of the receipt line grid's columns. A text grid
// of 4 × 10 cells, the heading row and the default-caption column fixed; "保存" checks and
// writes every row in one transaction, "恢复默认" brings back the factory layout at once. The
// entry and edit forms show a changed layout the next time they build their grid.
class TForm_XT_GridConfig : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_XT_GridConfig)

public:
    enum Column { DefaultCaption, Caption, Width, Position };

    explicit TForm_XT_GridConfig(QWidget *parent = nullptr);

public slots:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    QTableWidget *StringGrid1;
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 恢复默认
    QPushButton *BitBtn3; // 退出
};
