#include "ui/edit/ToolBarButton.h"

#include <QToolButton>

QToolButton *ToolBarButton(QWidget *parent, const QString &name, const QString &caption,
                           QStyle::StandardPixmap icon) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    return button;
}
