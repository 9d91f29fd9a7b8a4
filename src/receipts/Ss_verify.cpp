/*
 * Builds the verification dialog and sends every text through VerifyText, whether typed or scanned
 * into Edit1 or decoded from an image or PDF file. VerifyText stores the outcome in Result, logs
 * it and repaints the labels from it. Result is the only state the actions share: showResult draws
 * from it, and BitBtn3Click opens the receipt whose saleId it holds. The open button is enabled
 * only while the last verification matched a receipt in the book.
 */
#include "receipts/Ss_verify.h"

#include "data/DateText.h"
#include "data/ReceiptCode.h"
#include "receipts/ReceiptCodeImage.h"
#include "receipts/Ss_edit1.h"
#include "ui/UiServices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Maps a verdict to its text colour: green for genuine, orange for changed, grey for unreadable,
// red for every other verdict.
QString colourOf(const QString &verdict) {
    if (verdict == VerdictGenuine)
        return QStringLiteral("#1a7f37");
    if (verdict == VerdictChanged)
        return QStringLiteral("#c26a00");
    if (verdict == VerdictUnreadable)
        return QStringLiteral("#666666");
    return QStringLiteral("#c0161c"); // 伪造, 已删除
}

// Shows one value when the receipt is not in the book or the printed and stored values agree.
// Otherwise it shows both: printed 100.00 against stored 120.00 gives "纸面 100.00，账套中 120.00".
QString paperAndBook(const QString &paper, const QString &book, bool found) {
    if (!found || paper == book)
        return paper;
    return QStringLiteral("纸面 %1，账套中 %2").arg(paper, book);
}

} // namespace

TForm_SS_Verify::TForm_SS_Verify(QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_SS_Verify"));
    setWindowTitle(Caption);
    setMinimumSize(560, 400);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("扫描单据上的二维码，或粘贴验证码"));
    Edit1->setMaxLength(ReceiptCodeMaxLength * 2);
    BitBtn1 = new QPushButton(QStringLiteral("验证(&V)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, Enter (which a hand scanner sends after the text) runs the
    // verification.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("打开图片或PDF(&P)..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("打开单据(&O)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Stays off until a verification finds the receipt in the book.
    BitBtn3->setEnabled(false);
    BitBtn4 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    // Enter never falls through to closing the dialog.
    BitBtn4->setAutoDefault(false);

    LabelVerdict = new QLabel(this);
    LabelVerdict->setObjectName(QStringLiteral("LabelVerdict"));
    LabelVerdict->setAlignment(Qt::AlignCenter);
    QFont big = LabelVerdict->font();
    big.setPointSize(32);
    big.setBold(true);
    LabelVerdict->setFont(big);
    LabelVerdict->setMinimumHeight(64);
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    LabelMessage->setWordWrap(true);
    // The message can be selected and copied.
    LabelMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelBillCode = new QLabel(this);
    LabelBillCode->setObjectName(QStringLiteral("LabelBillCode"));
    LabelDate = new QLabel(this);
    LabelDate->setObjectName(QStringLiteral("LabelDate"));
    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelCompany = new QLabel(this);
    LabelCompany->setObjectName(QStringLiteral("LabelCompany"));

    auto *input = new QHBoxLayout;
    auto *prompt = new QLabel(QStringLiteral("验证码(&T)："), this);
    prompt->setBuddy(Edit1);
    input->addWidget(prompt);
    input->addWidget(Edit1, 1);
    input->addWidget(BitBtn1);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("单据编号："), LabelBillCode);
    fields->addRow(QStringLiteral("收款日期："), LabelDate);
    fields->addRow(QStringLiteral("总金额："), LabelTotal);
    fields->addRow(QStringLiteral("交款单位："), LabelCompany);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(input);
    layout->addWidget(LabelVerdict);
    layout->addWidget(LabelMessage);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_SS_Verify::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_SS_Verify::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_SS_Verify::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    // The cursor starts in the text box, ready for a scan.
    Edit1->setFocus();
}

void TForm_SS_Verify::BitBtn1Click() {
    VerifyText(Edit1->text());
    Edit1->selectAll(); // the next scan replaces the text
    Edit1->setFocus();
}

void TForm_SS_Verify::BitBtn2Click() {
    const QString fileName =
        OpenFileName(QStringLiteral("打开单据图片或PDF"), QString(),
                     QStringLiteral("单据图片或PDF (*.png *.jpg *.jpeg *.bmp *.gif *.tif "
                                    "*.tiff *.webp *.pdf);;所有文件 (*)"));
    // An empty name means the file chooser was cancelled.
    if (fileName.isEmpty())
        return;
    const DecodedFile decoded = DecodeReceiptFile(fileName);
    // The decoder's error text is shown as it is, and nothing is verified.
    if (!decoded.error.isEmpty()) {
        ShowInfo(decoded.error);
        return;
    }
    // The receipt's own code among whatever else the page carries.
    QString text;
    for (const QString &found : decoded.texts)
        if (ParseReceiptCode(found)) {
            text = found;
            break;
        }
    // When no decoded text parses as a receipt code, the first one is still verified, so the
    // verdict reports on it instead of the dialog staying silent.
    if (text.isEmpty() && !decoded.texts.isEmpty())
        text = decoded.texts.first();
    if (text.isEmpty()) {
        ShowInfo(QStringLiteral("在所选文件中没有找到二维码。"));
        return;
    }
    // The box shows the text that was verified, so the next Enter verifies it again.
    Edit1->setText(text);
    VerifyText(text);
}

void TForm_SS_Verify::BitBtn3Click() {
    // Without a receipt from the last verification there is nothing to open.
    if (Result.saleId <= 0)
        return;
    // Shown, not changed: changes are made in 单据查询 with its own rules.
    TForm_SS_Edit1 form(this);
    // loadReceipt tells the user itself when the receipt cannot be loaded.
    if (!form.loadReceipt(Result.saleId))
        return;
    // With the save button off and hidden, the edit window can only be looked at and closed.
    form.BitBtn1->setEnabled(false);
    form.BitBtn1->hide();
    form.exec();
}

void TForm_SS_Verify::VerifyText(const QString &text) {
    // Every verification is logged, unreadable ones included, before the result is shown.
    Result = VerifyReceiptText(text);
    LogReceiptVerification(Result);
    showResult();
}

void TForm_SS_Verify::showResult() {
    LabelVerdict->setText(Result.verdict);
    LabelVerdict->setStyleSheet(QStringLiteral("color: %1").arg(colourOf(Result.verdict)));
    LabelMessage->setText(Result.message);
    // "read" means a bill number came out of the text; "found" means the book holds the receipt.
    // The date and total need only the first, and the company and the open button need the second.
    const bool read = !Result.billCode.isEmpty();
    const bool found = Result.saleId > 0;
    LabelBillCode->setText(Result.billCode);
    LabelDate->setText(read ? paperAndBook(DateText(Result.printedDate), DateText(Result.storedDate), found)
                            : QString());
    LabelTotal->setText(read ? paperAndBook(FenText(Result.printedFen), FenText(Result.storedFen), found)
                             : QString());
    LabelCompany->setText(found ? Result.companyName : QString());
    BitBtn3->setEnabled(found);
}
