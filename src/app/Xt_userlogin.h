#pragma once

#include "ui/FirstShow.h"

#include <QDialog>

class ClickLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the login dialog is shown for; the values are the dialog's mode numbers.
enum class LoginMode {
    StartUp = 1,
    ChangeOperator = 2,
    LeaveLock = 3, // only the current operator's password, or the end of the program
};

// The login dialog. It can only be left through its buttons.
class TForm_XT_UserLogin : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_XT_UserLogin)

public:
    explicit TForm_XT_UserLogin(QWidget *parent = nullptr);

    ::LoginMode LoginMode = ::LoginMode::StartUp;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void ConnectionLinkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QLabel *Image1;
    QComboBox *BoxOp;
    QLineEdit *MaskEdit1;
    QCheckBox *CheckBox1;
    ClickLabel *Label4;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    ClickLabel *Label5;
    ClickLabel *ConnectionLink; // 数据库连接…

    void FormShow();
    // Fills the operator list from the open book and restores a remembered login.
    void LoadOperators();
    FirstShow m_firstShow;
    bool m_leaving = false;
    // Another book was opened under the main window: an operator of it must log in.
    bool m_bookSwitched = false;
};

// Runs the login dialog modally in a mode; the result is LoginOk.
void RunLoginDialog(LoginMode mode, QWidget *owner);
