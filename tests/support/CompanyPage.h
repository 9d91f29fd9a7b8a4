#pragma once

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The company form ("公司信息", also the first-run prompt): its fields by what they hold and
// its two buttons, each found by its objectName; a missing control fails the test.
class CompanyPage {
public:
    explicit CompanyPage(QWidget *form);

    QLineEdit *companyName() const;
    QLineEdit *contact() const;
    QLineEdit *phone() const;
    QLineEdit *fax() const;
    QLineEdit *postCode() const;
    QLineEdit *address() const;
    QPlainTextEdit *profile() const;
    // "保存(&S)", and "退出(&C)" ("下次再说(&C)" in the prompt).
    QPushButton *saveButton() const;
    QPushButton *leaveButton() const;

private:
    QWidget *m_form;
};
