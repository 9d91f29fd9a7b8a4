#pragma once

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

// A flat tool-bar button of a work window: its control name, caption and a standard icon,
// the caption beside the icon.
QToolButton *FormToolButton(QWidget *parent, const QString &name, const QString &text,
                            QStyle::StandardPixmap icon);
