/*
 * Builds one flat tool-bar button with its caption beside a standard icon from the parent's style.
 * The parent must not be null, because its style is read.
 */
#include "ui/FormToolButton.h"

#include <QToolButton>

QToolButton *FormToolButton(QWidget *parent, const QString &name, const QString &text,
                            QStyle::StandardPixmap icon) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}
