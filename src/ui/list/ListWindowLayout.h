#pragma once

#include <QList>

class ListView;
class QBoxLayout;
class QLayout;
class QToolButton;
class QWidget;

// The frame of a list window (a tab): the bar on top with margins 8, 6, 8, 0 and spacing 6;
// the window adds the list (or what holds it) with the height to spare, and the status bar.
QBoxLayout *ListWindowLayout(QWidget *window, QLayout *bar);

// The frame of a small list dialog: a row of flat buttons flush with the top left, the list
// below it, no margins. spacing is the room between the buttons (negative: the style's).
QBoxLayout *ListDialogLayout(QWidget *dialog, const QList<QToolButton *> &buttons, ListView *list,
                             int spacing = -1);
