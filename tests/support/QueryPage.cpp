/*
 * Drives the receipt query window for tests. Every call finds its control by objectName through
 * PageControl, writes go straight to the widgets, and buttons and menu commands are clicked or
 * triggered as a user would. The state accessors (currentFilter, currentReceiptId, isLoading,
 * reload) only act when the form is a TForm_SS_History; otherwise they give empty text, 0 or
 * false, or do nothing. The failure dialog helpers are static and take that dialog from the
 * caller.
 */
#include "QueryPage.h"

#include "GuiFixture.h"
#include "PageControl.h"

#include "queries/Ss_history.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

QueryPage::QueryPage(QWidget *form)
    : m_form(form) {}

// The box's index is the HistoryRange's integer value, so the enum's order must match the order of
// the box's items.
void QueryPage::chooseRange(HistoryRange range) const {
    PageControl<QComboBox>(m_form, QStringLiteral("ComboBox2"))->setCurrentIndex(int(range));
}

QString QueryPage::range() const {
    return PageControl<QComboBox>(m_form, QStringLiteral("ComboBox2"))->currentText();
}

void QueryPage::chooseField(int index) const {
    PageControl<QComboBox>(m_form, QStringLiteral("ComboBox1"))->setCurrentIndex(index);
}

QString QueryPage::field() const {
    return PageControl<QComboBox>(m_form, QStringLiteral("ComboBox1"))->currentText();
}

int QueryPage::fieldCount() const {
    return PageControl<QComboBox>(m_form, QStringLiteral("ComboBox1"))->count();
}

// Sends keystrokes through GuiFixture::type, so the edit's key handling runs; setCondition below
// sets the text with no key events.
void QueryPage::typeCondition(const QString &text) const {
    GuiFixture::type(PageControl(m_form, QStringLiteral("Edit1")), text);
}

void QueryPage::setCondition(const QString &text) const {
    PageControl<QLineEdit>(m_form, QStringLiteral("Edit1"))->setText(text);
}

void QueryPage::clearCondition() const {
    PageControl<QLineEdit>(m_form, QStringLiteral("Edit1"))->clear();
}

int QueryPage::conditionCursor() const {
    return PageControl<QLineEdit>(m_form, QStringLiteral("Edit1"))->cursorPosition();
}

void QueryPage::pressEnterInCondition() const {
    GuiFixture::pressEnter(PageControl(m_form, QStringLiteral("Edit1")));
}

void QueryPage::search() const {
    PageControl<QAbstractButton>(m_form, QStringLiteral("SpeedButton3"))->click();
}

QString QueryPage::printStyle() const {
    return PageControl<QComboBox>(m_form, QStringLiteral("BoxPrintStyle"))->currentText();
}

// Reads the application-wide focus widget, so the answer depends on which window holds focus. No
// focus at all also gives "<outside>".
QString QueryPage::focusedField() const {
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !m_form->isAncestorOf(focused))
        return QStringLiteral("<outside>");
    return focused->objectName();
}

ListPart QueryPage::receipts() const {
    return ListPart(PageControl<ListView>(m_form, QStringLiteral("ListView1")));
}

ListPart QueryPage::lines() const {
    return ListPart(PageControl<ListView>(m_form, QStringLiteral("ListView2")));
}

QString QueryPage::status(int panel) const {
    return PageControl<ListStatusBar>(m_form, QStringLiteral("StatusBar1"))->panelText(panel);
}

void QueryPage::print() const {
    PageControl<QAbstractButton>(m_form, QStringLiteral("BitBtn1"))->click();
}

void QueryPage::copy() const {
    PageControl<QAbstractButton>(m_form, QStringLiteral("BitBtn2"))->click();
}

void QueryPage::deleteReceipts() const {
    PageControl<QAbstractButton>(m_form, QStringLiteral("BitBtn3"))->click();
}

void QueryPage::otherCommands() const {
    PageControl<QAbstractButton>(m_form, QStringLiteral("SpdOperator"))->click();
}

// menuShown and closeMenu use findChild rather than PageControl, so an absent menu counts as not
// shown and does not fail the test.
bool QueryPage::menuShown() const {
    auto *popup = m_form->findChild<QMenu *>(QStringLiteral("AutoResfreshPop1"));
    return popup && popup->isVisible();
}

void QueryPage::closeMenu() const {
    if (auto *popup = m_form->findChild<QMenu *>(QStringLiteral("AutoResfreshPop1")))
        popup->close();
}

// Triggers the first non-separator action whose text equals caption exactly. QVERIFY and QFAIL
// only return from this helper, so after a recorded failure the calling test keeps running.
void QueryPage::menu(const QString &caption) const {
    auto *popup = PageControl<QMenu>(m_form, QStringLiteral("AutoResfreshPop1"));
    QVERIFY(popup);
    for (QAction *action : popup->actions())
        if (!action->isSeparator() && action->text() == caption) {
            action->trigger();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no menu command %1").arg(caption)));
}

// qobject_cast gives null for any other form, which yields empty text here, 0 below and false for
// isLoading.
QString QueryPage::currentFilter() const {
    auto *history = qobject_cast<TForm_SS_History *>(m_form);
    return history ? history->CurrentFilter : QString();
}

int QueryPage::currentReceiptId() const {
    auto *history = qobject_cast<TForm_SS_History *>(m_form);
    return history ? history->CurrentReceiptId : 0;
}

bool QueryPage::isLoading() const {
    auto *history = qobject_cast<TForm_SS_History *>(m_form);
    return history && history->isLoading();
}

void QueryPage::reload() const {
    if (auto *history = qobject_cast<TForm_SS_History *>(m_form))
        history->LoadList();
}

void QueryPage::close() const {
    m_form->close();
}

// Static: the failure dialog is a separate QDialog that the caller has already found.
QString QueryPage::failureText(QDialog *failures) {
    auto *memo = PageControl<QPlainTextEdit>(failures, QStringLiteral("Memo1"));
    return memo ? memo->toPlainText() : QString();
}

// Clicks the dialog's OK button "BitBtn1" as the user would, rather than closing the dialog
// directly.
void QueryPage::closeFailures(QDialog *failures) {
    if (auto *ok = PageControl<QAbstractButton>(failures, QStringLiteral("BitBtn1")))
        ok->click();
}
