/*
 * Builds the two frames of list windows. Each installs a vertical layout on the given widget and
 * puts the bar or button row on top. The window frame leaves adding the list to the caller; the
 * dialog frame adds the list itself. Both return the layout so more can be added.
 */
#include "ui/list/ListWindowLayout.h"

#include "ui/list/ListView.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

QBoxLayout *ListWindowLayout(QWidget *window, QLayout *bar) {
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(8, 6, 8, 0);
    layout->setSpacing(6);
    layout->addLayout(bar);
    return layout;
}

QBoxLayout *ListDialogLayout(QWidget *dialog, const QList<QToolButton *> &buttons, ListView *list,
                             int spacing) {
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(4, 2, 4, 2);
    if (spacing >= 0)
        tools->setSpacing(spacing);
    for (QToolButton *button : buttons)
        tools->addWidget(button);
    tools->addStretch();
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(tools);
    layout->addWidget(list);
    return layout;
}
