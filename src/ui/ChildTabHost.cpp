/*
 * Each free routine forwards to the one installed host. While no host is installed they do
 * nothing, and ActivateChild returns false.
 */
#include "ui/ChildTabHost.h"

#include "data/Globals.h"

namespace {
ChildTabHost *installed = nullptr;
}

ChildTabHost *ChildTabHost::current() {
    return installed;
}

void ChildTabHost::install(ChildTabHost *host) {
    installed = host;
}

bool ActivateChild(const QString &caption) {
    return installed && installed->activateChild(caption);
}

void AddChildTab() {
    if (installed)
        installed->addChildTab();
}

void ShowChildTab(bool show, QWidget *child) {
    if (installed)
        installed->showChildTab(show, child);
}

void CloseActiveChild() {
    if (installed)
        installed->closeActiveChild();
}

void CopyReceiptToEntry(int saleId) {
    // CopySaleId is set even when no host is installed, so the entry window's copy command can
    // still read it.
    CopySaleId = saleId;
    if (installed)
        installed->copyReceiptToEntry(saleId);
}

void CopyReceiptToEntry() {
    CopyReceiptToEntry(CopySaleId);
}
