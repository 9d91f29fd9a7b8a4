/*
 * Composes the receipt header form and the grid editor into one panel and forwards the forms'
 * calls to the part that owns each field. The grid editor gets the panel as its overlay, so the
 * goods lookup it creates is a direct child of the panel; the constructor raises such lookups and
 * picks a few widgets out of the parts by object name. draft reads the header and then the lines
 * into one ReceiptDraft, and checkedDraft runs CheckReceipt on it, telling the user and moving
 * focus on a fault.
 */
#include "receipts/ReceiptEntryPanel.h"

#include "data/Globals.h"
#include "receipts/ReceiptGridEditor.h"
#include "receipts/ReceiptGridModel.h"
#include "receipts/ReceiptGridView.h"
#include "receipts/ReceiptHeaderForm.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupField.h"
#include "ui/LookupGrid.h"
#include "ui/UiServices.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReceiptEntryPanel::ReceiptEntryPanel(const QString &title, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ReceiptEntryPanel"));
    // The panel is passed twice: as the place where the part's floating widgets live and as the
    // part's parent.
    m_header = new ReceiptHeaderForm(title, this, this);
    m_grid = new ReceiptGridEditor(this, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_header);
    layout->addWidget(m_grid, 1);

    // The lookups float above everything else of the panel.
    for (LookupGrid *lookup : findChildren<LookupGrid *>(QString(), Qt::FindDirectChildrenOnly))
        lookup->raise();

    // Tab leaves the header's last field for the grid; setFieldBefore gives the grid the field
    // that Shift+Tab from its first cell returns to.
    setTabOrder(m_header->lastField(), m_grid->firstField());
    m_grid->setFieldBefore(m_header->lastField());
    // Walking past the remark box lands on column 1 of the grid's current row.
    connect(m_header, &ReceiptHeaderForm::walkedPastRemark, m_grid, &ReceiptGridEditor::enterFromHeader);

    // findChild searches all descendants by object name; a name no part uses leaves the pointer
    // null.
    BoxCompany = findChild<LookupComboBox *>(QStringLiteral("BoxCompany"));
    CompanyDB = findChild<LookupGrid *>(QStringLiteral("CompanyDB"));
    BoxGoods = findChild<LookupComboBox *>(QStringLiteral("BoxGoods"));
    GoodsDB = findChild<LookupGrid *>(QStringLiteral("GoodsDB"));
    Edit6 = findChild<QLineEdit *>(QStringLiteral("Edit6"));
    Edit3 = findChild<QLineEdit *>(QStringLiteral("Edit3"));
}

void ReceiptEntryPanel::loadPickLists() {
    m_header->loadPickLists();
    m_grid->loadPickLists();
}

void ReceiptEntryPanel::PrepareGrid() {
    m_grid->PrepareGrid();
}

void ReceiptEntryPanel::setHeader(const ReceiptDraft &receipt) {
    m_header->setHeader(receipt);
}

void ReceiptEntryPanel::setLines(const QList<ReceiptLine> &lines) {
    m_grid->setLines(lines);
}

ReceiptDraft ReceiptEntryPanel::draft() const {
    ReceiptDraft receipt;
    m_header->readHeader(receipt);
    m_grid->readLines(receipt);
    return receipt;
}

std::optional<ReceiptDraft> ReceiptEntryPanel::checkedDraft() {
    ReceiptDraft receipt = draft();
    // The fault's key and row refer to the grid's current column layout, which showFault resolves
    // to a column.
    const ReceiptFault fault = CheckReceipt(receipt, m_grid->gridLayout(), AllowNegative);
    if (fault.ok())
        return receipt;
    // The message is shown before the focus moves, so the box or cell concerned is active once the
    // message is dismissed.
    ShowInfo(fault.message);
    showFault(fault);
    return std::nullopt;
}

void ReceiptEntryPanel::setBillCode(const QString &code) {
    m_header->setBillCode(code);
}

void ReceiptEntryPanel::clearBarcode() {
    m_grid->clearBarcode();
}

QPushButton *ReceiptEntryPanel::commandButton(QWidget *form, QStyle::StandardPixmap icon,
                                              const QString &caption, const QString &name) {
    // The icon comes from the form's own style, so it matches the form's look.
    auto *button = new QPushButton(form->style()->standardIcon(icon), caption, form);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(110);
    return button;
}

void ReceiptEntryPanel::layOutForm(QWidget *form, QHBoxLayout *buttonBar) {
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    // Adding the panel to the form's layout reparents it to the form; the panel takes all spare
    // height and the bar keeps its own.
    layout->addWidget(this, 1);
    layout->addLayout(buttonBar);
}

QWidget *ReceiptEntryPanel::lastField() const {
    return m_grid->lastField();
}

void ReceiptEntryPanel::showFault(const ReceiptFault &fault) {
    // Faults in other places move no focus.
    if (fault.place == ReceiptFault::Place::PayingParty)
        focusCompany();
    else if (fault.place == ReceiptFault::Place::Cell)
        GoToCell(m_grid->gridLayout().columnOf(fault.key), fault.row);
}

void ReceiptEntryPanel::focusCompany() {
    m_header->focusCompany();
}

void ReceiptEntryPanel::focusBillCode() {
    m_header->focusBillCode();
}

void ReceiptEntryPanel::GoToCell(int col, int row) {
    m_grid->GoToCell(col, row);
}

int ReceiptEntryPanel::currentRow() const {
    return m_grid->currentRow();
}

int ReceiptEntryPanel::currentCol() const {
    return m_grid->currentCol();
}
