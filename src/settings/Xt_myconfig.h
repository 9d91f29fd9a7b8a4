#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "我的设置": the logged-in operator's idle minutes before the lock, preview before printing,
// and preview right after saving a receipt. Saved on the operator's own row and in effect at
// once.
class TForm_XT_MyConfig : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_XT_MyConfig)

public:
    explicit TForm_XT_MyConfig(QWidget *parent = nullptr);

public slots:
    void Edit1Exit();
    void BitBtn1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *Edit1;     // 离开锁定时间
    QCheckBox *CheckBox1; // 打印单据前先预览
    QCheckBox *CheckBox2; // 保存单据后直接打印预览
    QPushButton *BitBtn1; // 保存(&S)
    QPushButton *BitBtn2; // 退出(&C)
};
