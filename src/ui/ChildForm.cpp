/*
 * Base of the tabbed work windows. It frees itself on close, takes the shared child size when both
 * of its values are positive, and keeps the main window's tab in step: a show selects the tab, and
 * only an accepted close removes it and emits formClosed.
 */
#include "ui/ChildForm.h"

#include "data/Globals.h"
#include "ui/ChildTabHost.h"

#include <QCloseEvent>
#include <QKeyEvent>

TChildForm::TChildForm(const QString &caption, QWidget *parent)
    : QWidget(parent) {
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(835, 500);
    if (ChildWidth > 0 && ChildHeight > 0)
        resize(ChildWidth, ChildHeight);
}

void TChildForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    ShowChildTab(true, this);
}

void TChildForm::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        ShowChildTab(false, this);
        emit formClosed();
    }
}

void TChildForm::keyPressEvent(QKeyEvent *event) {
    // Only a bare Esc closes the window. Esc with a modifier goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
