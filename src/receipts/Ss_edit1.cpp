/*
 * A maximized dialog for editing a stored receipt. loadReceipt reads the receipt by saleId into a
 * ReceiptEntryPanel and keeps the stored draft. The save button checks the panel's draft and
 * passes the stored and edited drafts to SaveEditedReceipt. loadReceipt must succeed before the
 * dialog is shown, because SaleId and m_stored come only from it. Saved becomes true only after a
 * save succeeds; a taken number keeps the dialog open with focus on the number, and other failures
 * offer a reconnect or show the failure.
 */
#include "receipts/Ss_edit1.h"

#include "data/DbFailureReason.h"
#include "receipts/ReceiptEdit.h"
#include "receipts/ReceiptEntryPanel.h"
#include "receipts/ReceiptLoad.h"
#include "receipts/ReceiptSave.h"
#include "ui/CommandGuard.h"
#include "ui/ReconnectOffer.h"
#include "ui/UiServices.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

TForm_SS_Edit1::TForm_SS_Edit1(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form_SS_Edit1"));
    const QString caption = QStringLiteral("单据修改");
    setWindowTitle(caption);
    setMinimumSize(835, 500);
    Bill = new ReceiptEntryPanel(caption, this);

    BitBtn1 = ReceiptEntryPanel::commandButton(this, QStyle::SP_DialogSaveButton,
                                               QStringLiteral("保存修改(&S)"), QStringLiteral("BitBtn1"));
    BitBtn2 = ReceiptEntryPanel::commandButton(this, QStyle::SP_DialogCancelButton,
                                               QStringLiteral("取消(&C)"), QStringLiteral("BitBtn2"));

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    Bill->layOutForm(this, bar);
    setTabOrder(Bill->lastField(), BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_SS_Edit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setWindowState(Qt::WindowMaximized);
}

// Returns false when the load command fails or the receipt is missing; Saved is reset first so
// that a reused dialog never reports an earlier save.
bool TForm_SS_Edit1::loadReceipt(int saleId) {
    SaleId = saleId;
    Saved = false;
    Bill->loadPickLists();
    std::optional<ReceiptDraft> stored;
    // When RunCommand returns false the panel is not filled and the caller gets false.
    if (!RunCommand([this, saleId, &stored] {
            Bill->PrepareGrid();
            stored = LoadReceipt(saleId);
        }))
        return false;
    if (!stored) {
        ShowInfo(QStringLiteral("要修改的单据不存在！"));
        return false;
    }
    // The receipt as loaded is kept so that the save receives the original next to the edits.
    m_stored = *stored;
    Bill->setHeader(m_stored);
    // A receipt longer than the grid gets the rows it needs: the save rewrites every line.
    Bill->setLines(m_stored.lines);
    Bill->GoToCell(1, 1);
    Bill->focusCompany();
    return true;
}

void TForm_SS_Edit1::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events, those coming from the window system, are skipped, so only the
    // program's own show moves the caret.
    if (event->spontaneous())
        return;
    // Once shown, the dialog hands the paying party a tab focus, which selects its whole text:
    // the caret goes back after it, so that a first keystroke does not replace the party.
    QTimer::singleShot(0, this, [this] { Bill->focusCompany(); });
}

void TForm_SS_Edit1::BitBtn1Click() {
    // An edited receipt must keep a number: unlike SaveNewReceipt, which makes one when the box is
    // empty, this path refuses an empty number.
    if (Bill->draft().billCode.isEmpty()) {
        ShowInfo(QStringLiteral("单据编号不能为空！"));
        Bill->focusBillCode();
        return;
    }
    const std::optional<ReceiptDraft> edited = Bill->checkedDraft();
    // Nothing is saved when the panel's check yields no draft.
    if (!edited)
        return;
    try {
        SaveEditedReceipt(SaleId, m_stored, *edited);
    } catch (const DuplicateBillCodeError &refused) {
        ShowInfo(refused.message());
        Bill->focusBillCode();
        return;
    } catch (const std::exception &error) {
        // Nothing of the attempt stays; the window keeps the changes for another try.
        if (!OfferReconnect(QStringLiteral("保存失败！")))
            ShowInfo(FailureMessage(QStringLiteral("保存失败！"), error));
        return;
    }
    // Saved is set before accept so that the caller can read it once the dialog closes.
    Saved = true;
    accept();
}
