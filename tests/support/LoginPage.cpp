/*
 * Wraps the login dialog and the password-change dialog for tests. Each class holds its dialog and
 * resolves every control by objectName through PageControl on each call. LoginPage reads and sets
 * the operator combo box, the masked password and the remember tick, and presses OK or Cancel.
 * PasswordChangePage fills the old, new and repeated passwords and presses OK or the reset button.
 */
#include "LoginPage.h"

#include "PageControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

LoginPage::LoginPage(QDialog *dialog)
    : m_dialog(dialog) {}

QString LoginPage::focusedField() const {
    // Uses the dialog's own focus widget, which need not hold the application's focus. Having none
    // gives an empty string.
    const QWidget *focused = m_dialog->focusWidget();
    return focused ? focused->objectName() : QString();
}

QStringList LoginPage::operatorNames() const {
    QStringList names;
    const auto *box = PageControl<QComboBox>(m_dialog, QStringLiteral("BoxOp"));
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

QString LoginPage::operatorName() const {
    return PageControl<QComboBox>(m_dialog, QStringLiteral("BoxOp"))->currentText();
}

void LoginPage::setOperatorName(const QString &name) const {
    // setEditText changes only the edit text, so a name not in the list can be entered. On a combo
    // box that is not editable it does nothing.
    PageControl<QComboBox>(m_dialog, QStringLiteral("BoxOp"))->setEditText(name);
}

bool LoginPage::operatorChangeable() const {
    // The untyped PageControl form is used wherever only plain QWidget state is read.
    return PageControl(m_dialog, QStringLiteral("BoxOp"))->isEnabled();
}

QWidget *LoginPage::operatorField() const {
    // The combo box's embedded line edit is the widget that takes the focus and the keys. It is
    // nullptr when the box is not editable.
    return PageControl<QComboBox>(m_dialog, QStringLiteral("BoxOp"))->lineEdit();
}

QString LoginPage::password() const {
    return PageControl<QLineEdit>(m_dialog, QStringLiteral("MaskEdit1"))->text();
}

void LoginPage::setPassword(const QString &password) const {
    PageControl<QLineEdit>(m_dialog, QStringLiteral("MaskEdit1"))->setText(password);
}

QWidget *LoginPage::passwordField() const {
    return PageControl(m_dialog, QStringLiteral("MaskEdit1"));
}

bool LoginPage::remembers() const {
    return PageControl<QCheckBox>(m_dialog, QStringLiteral("CheckBox1"))->isChecked();
}

void LoginPage::clickRememberLabel() const {
    // Sends a real mouse click to Label4, so whatever the label does on a press runs as it would
    // for a user.
    QTest::mouseClick(PageControl(m_dialog, QStringLiteral("Label4")), Qt::LeftButton);
}

bool LoginPage::rememberHidden() const {
    return PageControl(m_dialog, QStringLiteral("CheckBox1"))->isHidden();
}

bool LoginPage::rememberLabelHidden() const {
    return PageControl(m_dialog, QStringLiteral("Label4"))->isHidden();
}

void LoginPage::ok() const {
    PageControl<QAbstractButton>(m_dialog, QStringLiteral("BitBtn1"))->click();
}

QWidget *LoginPage::okButton() const {
    return PageControl(m_dialog, QStringLiteral("BitBtn1"));
}

void LoginPage::cancel() const {
    PageControl<QAbstractButton>(m_dialog, QStringLiteral("BitBtn2"))->click();
}

PasswordChangePage::PasswordChangePage(QDialog *dialog)
    : m_dialog(dialog) {}

QString PasswordChangePage::operatorName() const {
    // ComboBox1 is resolved as a QLineEdit here, so its text() is what the dialog shows.
    return PageControl<QLineEdit>(m_dialog, QStringLiteral("ComboBox1"))->text();
}

bool PasswordChangePage::operatorNameReadOnly() const {
    return PageControl<QLineEdit>(m_dialog, QStringLiteral("ComboBox1"))->isReadOnly();
}

void PasswordChangePage::setOldPassword(const QString &text) const {
    PageControl<QLineEdit>(m_dialog, QStringLiteral("MaskEdit1"))->setText(text);
}

void PasswordChangePage::setNewPassword(const QString &text) const {
    PageControl<QLineEdit>(m_dialog, QStringLiteral("MaskEdit2"))->setText(text);
}

void PasswordChangePage::setRepeated(const QString &text) const {
    PageControl<QLineEdit>(m_dialog, QStringLiteral("MaskEdit3"))->setText(text);
}

void PasswordChangePage::ok() const {
    PageControl<QAbstractButton>(m_dialog, QStringLiteral("BitBtn1"))->click();
}

void PasswordChangePage::reset() const {
    PageControl<QAbstractButton>(m_dialog, QStringLiteral("SpeedButton1"))->click();
}
