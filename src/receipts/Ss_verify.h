#pragma once

#include "receipts/ReceiptVerification.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "验证收据": checks the verification code of a printed receipt against the book. The text is
// typed or pasted (a hand scanner types it and presses Enter), or read from the QR code of a
// picture or PDF of the receipt. The verdict shows in large words with the receipt's fields;
// "打开单据" shows a receipt the book holds. Every verification is logged ("【验证】单据").
class TForm_SS_Verify : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_SS_Verify)

public:
    static inline const QString Caption = QStringLiteral("验证收据");

    explicit TForm_SS_Verify(QWidget *parent = nullptr);

    ReceiptVerification Result;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // Verifies a text, logs it and shows the result.
    void VerifyText(const QString &text);

private:
    void showResult();

    QLineEdit *Edit1;     // the verification text
    QPushButton *BitBtn1; // "验证(&V)"
    QPushButton *BitBtn2; // "打开图片或PDF(&P)..."
    QPushButton *BitBtn3; // "打开单据(&O)"
    QPushButton *BitBtn4; // "关闭(&C)"
    QLabel *LabelVerdict; // 真实, 已修改, 已删除, 伪造, 无法识别
    QLabel *LabelMessage;
    QLabel *LabelBillCode;
    QLabel *LabelDate;
    QLabel *LabelTotal;
    QLabel *LabelCompany;
};
