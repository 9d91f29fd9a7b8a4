#pragma once

#include <QList>

class ListView;
class QAction;
class QMenu;
class QString;
class QWidget;

// The three tick commands of a checkable list, as actions for its popup menu:
// "全选" ticks every row, "全清" clears every tick, "反选" inverts every row.
// The actions belong to parent; the window gives them its own objectNames.
QList<QAction *> MakeTickCommands(ListView *list, QWidget *parent);

// "刷新" at the end of a list's popup menu, named N1, with the key F5 anywhere in the window.
QAction *AddRefreshCommand(QMenu *popup, QWidget *window);

// The three tick commands at the end of a list's popup menu, named N2, N3 and N4.
QList<QAction *> AddTickCommands(QMenu *popup, ListView *list, QWidget *window);

// The popup menu of a list window with its objectName, opened by a right click on the list:
// "刷新" (N1) and, when ticks, the tick commands (N2, N3, N4), with a separator after them.
// The window adds its own commands below.
struct ListPopup {
    QMenu *menu;
    QAction *refresh;
    QList<QAction *> ticks; // 全选, 全清, 反选
};
ListPopup MakeListPopup(const QString &name, ListView *list, QWidget *window);
