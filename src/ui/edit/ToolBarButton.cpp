/*
 * Makes a FormToolButton for the master-data tool bars and keeps it at least 64 pixels wide,
 * whatever its caption.
 */
#include "ui/edit/ToolBarButton.h"

#include "ui/FormToolButton.h"

#include <QToolButton>

QToolButton *ToolBarButton(QWidget *parent, const QString &name, const QString &caption,
                           QStyle::StandardPixmap icon) {
    QToolButton *button = FormToolButton(parent, name, caption, icon);
    button->setMinimumWidth(64);
    return button;
}
