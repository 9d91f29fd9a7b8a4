#pragma once

#include "ListPart.h"

#include "queries/HistoryFilter.h"

#include <QString>

class QDialog;
class QWidget;

// The receipt query window ("单据查询") as an operator works it: the search bar, the receipts
// and the lines of the selected one, the buttons beside the list, the commands of its pop-up
// menu by their captions, and the status panels. Every control is found by its objectName; a
// missing control fails the test.
class QueryPage {
public:
    explicit QueryPage(QWidget *form);

    QWidget *form() const { return m_form; }

    // The search bar.
    void chooseRange(HistoryRange range) const;
    QString range() const;
    // A search field by its place in the field box.
    void chooseField(int index) const;
    QString field() const;
    int fieldCount() const;
    // Types into the condition box, key by key, or sets its text at once.
    void typeCondition(const QString &text) const;
    void setCondition(const QString &text) const;
    void clearCondition() const;
    int conditionCursor() const;
    void pressEnterInCondition() const;
    // "查询".
    void search() const;
    QString printStyle() const;
    // The objectName of the control with the focus, "<outside>" when it is not in the window.
    QString focusedField() const;

    // The receipts, and the lines of the selected one.
    ListPart receipts() const;
    ListPart lines() const;
    // A status panel's text: 0 总记录, 1 当前行, 2 已勾选.
    QString status(int panel) const;

    // The buttons beside the list.
    void print() const;
    void copy() const;
    void deleteReceipts() const;
    // "其它操作": opens the pop-up menu under its button.
    void otherCommands() const;
    bool menuShown() const;
    void closeMenu() const;
    // A command of the pop-up menu by its caption ("刷新", "全选", "修改单据", "导出PDF"...).
    void menu(const QString &caption) const;

    // What the window works with: the condition of its list, the selected receipt's key, and
    // whether rows of the list are still to come.
    QString currentFilter() const;
    int currentReceiptId() const;
    bool isLoading() const;
    // Reads the list again as the window does after a change.
    void reload() const;
    void close() const;

    // The list of receipts a command could not work on: its text, and its OK button.
    static QString failureText(QDialog *failures);
    static void closeFailures(QDialog *failures);

private:
    QWidget *m_form;
};
