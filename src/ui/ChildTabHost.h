#pragma once

#include <QString>

class QWidget;

// The main window's tab strip as the forms see it. Tabbed child forms and the receipt query
// reach it through these routines; the main window installs itself as the host.
class ChildTabHost {
public:
    virtual ~ChildTabHost() = default;

    // Brings an open child window with this caption to the front; false when none is open.
    virtual bool activateChild(const QString &caption) = 0;
    // Adds a tab for the active child window and selects it.
    virtual void addChildTab() = 0;
    // show: selects the tab of this child window; otherwise removes it.
    virtual void showChildTab(bool show, QWidget *child) = 0;
    // Closes the active child window unless it is the receipt entry window.
    virtual void closeActiveChild() = 0;
    // Opens or brings forward the receipt entry window and fills it from this receipt.
    virtual void copyReceiptToEntry(int saleId) = 0;

    static ChildTabHost *current();
    static void install(ChildTabHost *host); // not owned; nullptr removes it
};

// The caption of the receipt entry window.
inline const QString EntryCaption = QStringLiteral("单据录入");

bool ActivateChild(const QString &caption);
void AddChildTab();
void ShowChildTab(bool show, QWidget *child);
void CloseActiveChild();
// Makes saleId the receipt to copy (CopySaleId, which the entry window's "复制单据" command
// reads) and hands it to the entry window.
void CopyReceiptToEntry(int saleId);
// The same for the receipt already chosen in CopySaleId.
void CopyReceiptToEntry();
