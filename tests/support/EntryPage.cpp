/*
 * Drives the receipt entry form held since construction. find() resolves an objectName under the
 * form and fails the test when it is absent, and control<T> casts that result. Header text goes
 * through a temporary WindowPage over the same form. Grid reads and writes go to ReceiptGridModel,
 * and cursor moves go to ReceiptEntryPanel. The saved-receipt getters cast the form to the entry
 * or the edit form class and return 0, an empty string or false when it is the other kind.
 */
#include "EntryPage.h"

#include "GuiFixture.h"
#include "WindowPage.h"

#include "receipts/ReceiptEntryPanel.h"
#include "receipts/ReceiptGridModel.h"
#include "receipts/Ss_edit1.h"
#include "receipts/Ss_sale.h"
#include "ui/LookupGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

EntryPage::EntryPage(QWidget *form)
    : m_form(form) {}

QWidget *EntryPage::find(const QString &name) const {
    QWidget *found = GuiFixture::find<QWidget>(m_form, name);
    // qFail marks the test failed without returning, so the null result still reaches the caller.
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(name)), __FILE__, __LINE__);
    return found;
}

QWidget *EntryPage::panel() const {
    return find(QStringLiteral("ReceiptEntryPanel"));
}

QString EntryPage::focusedField() const {
    QWidget *focused = QApplication::focusWidget();
    // No focus widget, or one in another window, both give "<outside>", so a test can tell that
    // apart from a control with an empty objectName.
    if (!focused || !m_form->isAncestorOf(focused))
        return QStringLiteral("<outside>");
    return focused->objectName();
}

void EntryPage::focus(const QString &name) const {
    find(name)->setFocus();
}

QString EntryPage::fieldText(const QString &name) const {
    // A throwaway WindowPage over the same form, so text boxes and editable combo boxes are read
    // the same way as on the other pages.
    return WindowPage(m_form).text(name);
}

QStringList EntryPage::pickList(const QString &name) const {
    return WindowPage(m_form).items(name);
}

QDate EntryPage::billDate() const {
    return control<QDateEdit>(QStringLiteral("DateTimePicker1"))->date();
}

void EntryPage::setBillDate(const QDate &date) const {
    control<QDateEdit>(QStringLiteral("DateTimePicker1"))->setDate(date);
}

void EntryPage::clearBillCode() const {
    control<QLineEdit>(QStringLiteral("Edit1"))->clear();
}

void EntryPage::dropDownPayingParty() const {
    control<QComboBox>(QStringLiteral("BoxCompany"))->showPopup();
}

void EntryPage::setAddress(const QString &text) const {
    control<QLineEdit>(QStringLiteral("Edit2"))->setText(text);
}

void EntryPage::scan(const QString &code) const {
    QWidget *box = find(QStringLiteral("Edit6"));
    // The focus comes first so the typed keys land in the barcode box. Enter follows, as a
    // scanner's suffix does.
    box->setFocus();
    GuiFixture::type(box, code);
    GuiFixture::pressEnter(box);
}

ReceiptGridModel *EntryPage::gridModel() const {
    return qobject_cast<ReceiptGridModel *>(control<QTableView>(QStringLiteral("StringGrid1"))->model());
}

int EntryPage::column(const QString &key) const {
    // Columns come from the model's grid layout by key rather than by a fixed position.
    return gridModel()->gridLayout().columnOf(key);
}

QString EntryPage::cell(const QString &key, int row) const {
    return gridModel()->field(key, row);
}

void EntryPage::setCell(const QString &key, int row, const QString &text) const {
    gridModel()->setField(key, row, text);
}

ReceiptLine EntryPage::line(int row) const {
    return gridModel()->line(row);
}

int EntryPage::lineCount() const {
    return gridModel()->lineCount();
}

QString EntryPage::heading(int col) const {
    return gridModel()->headerData(col, Qt::Horizontal).toString();
}

bool EntryPage::isColumnHidden(int col) const {
    return control<QTableView>(QStringLiteral("StringGrid1"))->isColumnHidden(col);
}

QRect EntryPage::cellRect(int col, int row) const {
    // Rows here count from 1 but the model index is 0-based, so row 1 maps to model row 0.
    return control<QTableView>(QStringLiteral("StringGrid1"))->visualRect(gridModel()->index(row - 1, col));
}

void EntryPage::goToCell(int col, int row) const {
    // Selecting and opening the editor are left to the panel's GoToCell rather than done on the
    // view.
    control<ReceiptEntryPanel>(QStringLiteral("ReceiptEntryPanel"))->GoToCell(col, row);
}

int EntryPage::currentRow() const {
    return control<ReceiptEntryPanel>(QStringLiteral("ReceiptEntryPanel"))->currentRow();
}

int EntryPage::currentCol() const {
    return control<ReceiptEntryPanel>(QStringLiteral("ReceiptEntryPanel"))->currentCol();
}

void EntryPage::clearRow() const {
    // The pop-up commands are QActions named N4 and N1 on the form. QVERIFY returns from this void
    // function when one is missing.
    auto *clear = m_form->findChild<QAction *>(QStringLiteral("N4"));
    QVERIFY(clear);
    clear->trigger();
}

LookupGrid *EntryPage::companyLookup() const {
    return control<LookupGrid>(QStringLiteral("CompanyDB"));
}

LookupGrid *EntryPage::goodsLookup() const {
    return control<LookupGrid>(QStringLiteral("GoodsDB"));
}

void EntryPage::newReceipt() const {
    control<QAbstractButton>(QStringLiteral("BitBtn4"))->click();
}

void EntryPage::save() const {
    control<QAbstractButton>(QStringLiteral("BitBtn1"))->click();
}

bool EntryPage::canSave() const {
    return find(QStringLiteral("BitBtn1"))->isEnabled();
}

void EntryPage::preview() const {
    control<QAbstractButton>(QStringLiteral("BitBtn2"))->click();
}

void EntryPage::reloadLists() const {
    QTest::mouseClick(find(QStringLiteral("SpeedButton1")), Qt::LeftButton);
}

bool EntryPage::previewAfterSaving() const {
    return control<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked();
}

void EntryPage::setPreviewAfterSaving(bool on) const {
    control<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(on);
}

void EntryPage::copyReceipt() const {
    auto *copy = m_form->findChild<QAction *>(QStringLiteral("N1"));
    QVERIFY(copy);
    copy->trigger();
}

int EntryPage::savedSaleId() const {
    auto *entry = qobject_cast<TForm_SS_Sale *>(m_form);
    // 0 stands both for "not saved yet" and for "not the entry window".
    return entry ? entry->SavedSaleId : 0;
}

QString EntryPage::savedBillCode() const {
    auto *entry = qobject_cast<TForm_SS_Sale *>(m_form);
    return entry ? entry->SavedBillCode : QString();
}

bool EntryPage::saved() const {
    auto *edit = qobject_cast<TForm_SS_Edit1 *>(m_form);
    // False both when the form is not the edit dialog and when it has not saved.
    return edit && edit->Saved;
}
