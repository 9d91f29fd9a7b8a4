/*
 * Gives tests typed access to the company form's controls. Each accessor resolves one objectName
 * under the form held since construction through PageControl, cast to that field's widget type.
 * Nothing is kept between calls, so every call searches the form again.
 */
#include "CompanyPage.h"

#include "PageControl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CompanyPage::CompanyPage(QWidget *form)
    : m_form(form) {}

QLineEdit *CompanyPage::companyName() const {
    // Edit3 holds the company name while Edit1 holds the contact, so the numbers in the
    // objectNames do not follow the fields' order.
    return PageControl<QLineEdit>(m_form, QStringLiteral("Edit3"));
}

QLineEdit *CompanyPage::contact() const {
    return PageControl<QLineEdit>(m_form, QStringLiteral("Edit1"));
}

QLineEdit *CompanyPage::phone() const {
    return PageControl<QLineEdit>(m_form, QStringLiteral("Edit2"));
}

QLineEdit *CompanyPage::fax() const {
    return PageControl<QLineEdit>(m_form, QStringLiteral("Edit4"));
}

QLineEdit *CompanyPage::postCode() const {
    return PageControl<QLineEdit>(m_form, QStringLiteral("Edit5"));
}

QLineEdit *CompanyPage::address() const {
    return PageControl<QLineEdit>(m_form, QStringLiteral("Edit6"));
}

QPlainTextEdit *CompanyPage::profile() const {
    return PageControl<QPlainTextEdit>(m_form, QStringLiteral("Memo1"));
}

QPushButton *CompanyPage::saveButton() const {
    return PageControl<QPushButton>(m_form, QStringLiteral("BitBtn2"));
}

QPushButton *CompanyPage::leaveButton() const {
    return PageControl<QPushButton>(m_form, QStringLiteral("BitBtn1"));
}
