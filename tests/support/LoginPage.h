#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// The login dialog as an operator works it: the operator box, the password, "记住密码" and
// the two buttons. Every control is found by its objectName; a missing control fails the test.
class LoginPage {
public:
    explicit LoginPage(QDialog *dialog);

    QDialog *dialog() const { return m_dialog; }
    // The objectName of the control the dialog's focus is on (empty when none).
    QString focusedField() const;

    // The operator box: the names it offers, the one it shows, whether it may be changed.
    QStringList operatorNames() const;
    QString operatorName() const;
    void setOperatorName(const QString &name) const;
    bool operatorChangeable() const;
    // The box's text field, for typing into it.
    QWidget *operatorField() const;
    QString password() const;
    void setPassword(const QString &password) const;
    QWidget *passwordField() const;
    // "记住密码": the box, its label (a click on it toggles the box) and whether they are hidden.
    bool remembers() const;
    void clickRememberLabel() const;
    bool rememberHidden() const;
    bool rememberLabelHidden() const;
    // The buttons: 确定 (also as a widget, for a key press on it) and 取消.
    void ok() const;
    QWidget *okButton() const;
    void cancel() const;

private:
    QDialog *m_dialog;
};

// The password change dialog: the operator's name, the three password boxes, 确定 and "重置".
class PasswordChangePage {
public:
    explicit PasswordChangePage(QDialog *dialog);

    QString operatorName() const;
    bool operatorNameReadOnly() const;
    void setOldPassword(const QString &text) const;
    void setNewPassword(const QString &text) const;
    void setRepeated(const QString &text) const;
    void ok() const;
    // Resets the password to empty.
    void reset() const;

private:
    QDialog *m_dialog;
};
