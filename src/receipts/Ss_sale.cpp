/*
 * Builds the receipt entry tab around a ReceiptEntryPanel and drives its cycle: the first showing
 * loads the pick lists and starts a fresh receipt, "保存新增" stores it once, and "打印预览" prints the
 * stored receipt in the chosen style. SavedSaleId and SavedBillCode link save and print. A new
 * receipt resets them, only a successful save sets them, and printing refuses while SavedSaleId is
 * 0. m_proposedBillCode keeps the number proposed when the receipt was started, so the save can
 * tell an untouched number from a typed one. Copying goes through the new-receipt path first, then
 * fills the header and lines from a stored receipt.
 */
#include "receipts/Ss_sale.h"

#include "data/BillNumbering.h"
#include "data/Clock.h"
#include "data/DbFailureReason.h"
#include "data/Globals.h"
#include "printing/PrintBill.h"
#include "printing/ReceiptReport.h"
#include "receipts/ReceiptEntryPanel.h"
#include "receipts/ReceiptGridModel.h"
#include "receipts/ReceiptLoad.h"
#include "receipts/ReceiptLookups.h"
#include "receipts/ReceiptSave.h"
#include "ui/ButtonAccessKeys.h"
#include "ui/ChildTabHost.h"
#include "ui/CommandGuard.h"
#include "ui/ReconnectOffer.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TForm_SS_Sale::TForm_SS_Sale(QWidget *parent)
    : TChildForm(EntryCaption, parent) {
    setObjectName(QStringLiteral("Form_SS_Sale"));
    Bill = new ReceiptEntryPanel(EntryCaption, this);

    BoxPrintStyle = new QComboBox(this);
    BoxPrintStyle->setObjectName(QStringLiteral("BoxPrintStyle"));
    BoxPrintStyle->setMaxVisibleItems(12);
    BoxPrintStyle->setMinimumWidth(140);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("刷新加载项"));
    SpeedButton1->setAutoRaise(true);
    CheckBox1 = new QCheckBox(QStringLiteral("保存单据后直接打印预览"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("请在工具->我的设置中默认设置"));
    BitBtn4 = ReceiptEntryPanel::commandButton(this, QStyle::SP_FileIcon, QStringLiteral("新单(&N)"),
                                               QStringLiteral("BitBtn4"));
    BitBtn1 = ReceiptEntryPanel::commandButton(this, QStyle::SP_DialogSaveButton,
                                               QStringLiteral("保存新增(&S)"), QStringLiteral("BitBtn1"));
    BitBtn2 = ReceiptEntryPanel::commandButton(this, QStyle::SP_FileDialogContentsView,
                                               QStringLiteral("打印预览(&O)"), QStringLiteral("BitBtn2"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("复制单据"));
    N1->setObjectName(QStringLiteral("N1"));

    auto *bar = new QHBoxLayout;
    auto *styleLabel = new QLabel(QStringLiteral("打印样式："), this);
    styleLabel->setBuddy(BoxPrintStyle);
    bar->addWidget(styleLabel);
    bar->addWidget(BoxPrintStyle);
    bar->addWidget(SpeedButton1);
    bar->addSpacing(12);
    bar->addWidget(CheckBox1);
    bar->addStretch();
    bar->addWidget(BitBtn4);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    // The panel places its own parts and this command bar on the form.
    Bill->layOutForm(this, bar);

    // Tab order runs on from the panel's last field through the bar's controls in their on-screen
    // order.
    setTabOrder(Bill->lastField(), BoxPrintStyle);
    setTabOrder(BoxPrintStyle, SpeedButton1);
    setTabOrder(SpeedButton1, CheckBox1);
    setTabOrder(CheckBox1, BitBtn4);
    setTabOrder(BitBtn4, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    new ButtonAccessKeys(this, {BitBtn4, BitBtn1, BitBtn2});

    // The "..." button reloads both the panel's lists and the print styles.
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_SS_Sale::LoadPickLists);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_SS_Sale::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_SS_Sale::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_SS_Sale::BitBtn2Click);
    connect(N1, &QAction::triggered, this, &TForm_SS_Sale::N1Click);
}

void TForm_SS_Sale::showEvent(QShowEvent *event) {
    TChildForm::showEvent(event);
    // Shown again whenever its tab is chosen: only the first showing starts a receipt.
    if (m_firstShow.take(event)) {
        FormShow();
    }
}

void TForm_SS_Sale::keyPressEvent(QKeyEvent *event) {
    // The entry window stays open: Esc closes nothing here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Other keys go to QWidget's handler directly, not through TChildForm's.
    QWidget::keyPressEvent(event);
}

void TForm_SS_Sale::FormShow() {
    // The lists are filled before the first receipt is started.
    LoadPickLists();
    BitBtn4Click();
}

void TForm_SS_Sale::LoadPickLists() {
    Bill->loadPickLists();
    // Clearing and refilling the box emits no index-change signals.
    const QSignalBlocker blocker(BoxPrintStyle);
    BoxPrintStyle->clear();
    for (const QStringList &row : ReadPickList(PickLists::PrintStyles))
        BoxPrintStyle->addItem(row.value(1), row.value(0).toInt());
    // An empty list leaves no selection (-1), which makes BitBtn2Click report NoPrintStyleText
    // instead of printing.
    BoxPrintStyle->setCurrentIndex(BoxPrintStyle->count() > 0 ? 0 : -1);
}

void TForm_SS_Sale::BitBtn4Click() {
    RunCommand([this] { Bill->PrepareGrid(); });
    // Clearing the saved key makes printing refuse until this new receipt is saved.
    SavedSaleId = 0;
    SavedBillCode.clear();
    ReceiptDraft fresh;
    fresh.billDate = Clock::today();
    fresh.opName = OperatorName;
    fresh.skrName = OperatorName;
    // A number that cannot be worked out is reported; the box stays empty and the save tries again.
    RunCommand([&fresh] { fresh.billCode = MakeBillCode(Numbering::Receipt); });
    m_proposedBillCode = fresh.billCode;
    Bill->setHeader(fresh);
    Bill->clearBarcode();
    // Re-enables the save that a previous successful save turned off.
    BitBtn1->setEnabled(true);
    // The setting can only tick the box; when it is off, the box keeps whatever the user chose.
    if (DefaultPrint)
        CheckBox1->setChecked(true);
    Bill->focusCompany();
}

void TForm_SS_Sale::BitBtn1Click() {
    // Nothing comes back when the panel's own checks reject the entry, and nothing is saved.
    std::optional<ReceiptDraft> receipt = Bill->checkedDraft();
    if (!receipt)
        return;
    // The proposed number was the next one when the receipt was started; the rule or another
    // seat may have moved on since. A number typed by the user is kept as typed.
    if (receipt->billCode == m_proposedBillCode)
        receipt->billCode.clear();
    QString failure = QStringLiteral("保存新增失败！");
    try {
        const SavedReceipt saved = SaveNewReceipt(*receipt);
        SavedSaleId = saved.saleId;
        SavedBillCode = saved.billCode;
    } catch (const DuplicateBillCodeError &refused) {
        SavedSaleId = 0;
        ShowInfo(refused.message());
        Bill->focusBillCode();
        return;
    } catch (const std::exception &error) {
        SavedSaleId = 0;
        // Any other failure replaces the generic text with one that includes the reason.
        failure = FailureMessage(failure, error);
    }
    // Below 1 covers a thrown save (the key was set to 0) as well as a save that returned no key.
    // The failure text appears only when no reconnect is offered.
    if (SavedSaleId < 1) {
        if (!OfferReconnect(QStringLiteral("保存新增失败！")))
            ShowInfo(failure);
        return;
    }
    // An emptied number box got its number from the rule: it shows what the receipt is stored under.
    Bill->setBillCode(SavedBillCode);
    // The same receipt cannot be saved twice; "新单" turns the button on again.
    BitBtn1->setEnabled(false);
    // With the box ticked, the save goes straight on to the print path.
    if (CheckBox1->isChecked())
        BitBtn2Click();
}

void TForm_SS_Sale::BitBtn2Click() {
    if (SavedSaleId == 0) {
        ShowInfo(QStringLiteral("请先保存新增后再打印预览！"));
        return;
    }
    if (BoxPrintStyle->currentIndex() < 0) {
        ShowInfo(NoPrintStyleText);
        return;
    }
    const int styleId = BoxPrintStyle->currentData().toInt();
    // Prints the stored receipt by its key and number, using the style id held as the selected
    // item's data.
    RunCommand([this, styleId] { PrintBill(BillOutput::Print, SavedSaleId, SavedBillCode, styleId); });
}

void TForm_SS_Sale::N1Click() {
    // Copies the receipt whose key is held in CopySaleId.
    copyReceipt(CopySaleId);
}

void TForm_SS_Sale::copyReceipt(int saleId) {
    // Starting a new receipt first resets the saved key and the proposed number before the copy
    // fills the form.
    BitBtn4Click();
    std::optional<ReceiptDraft> copied;
    // A false result means the load threw, and RunCommand has already reported it. No receipt with
    // that key gives an empty result, handled next.
    if (!RunCommand([&copied, saleId] { copied = LoadReceipt(saleId); }))
        return;
    if (!copied) {
        ShowInfo(QStringLiteral("要复制的单据不存在！"));
        return;
    }
    Bill->setHeader(*copied);
    Bill->setLines(copied->lines);
    Bill->GoToCell(1, 1);
    Bill->focusCompany();
}
