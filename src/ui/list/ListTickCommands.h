#pragma once

#include <QList>

#include <tuple>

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
// "刷新" (N1) and the tick commands "全选", "全清", "反选" (N2, N3, N4), with a separator after
// them; the window adds its own commands below. Returns the menu and the four actions:
//   std::tie(PopupMenu1, N1, N2, N3, N4) = MakeListPopup("PopupMenu1", ListView1, this);
std::tuple<QMenu *, QAction *, QAction *, QAction *, QAction *>
MakeListPopup(const QString &name, ListView *list, QWidget *window);
