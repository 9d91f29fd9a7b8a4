#pragma once

#include <QStyle>

class QString;
class QToolButton;
class QWidget;

// A flat tool-bar button of the master-data windows: its objectName, caption and icon.
QToolButton *ToolBarButton(QWidget *parent, const QString &name, const QString &caption,
                           QStyle::StandardPixmap icon);
