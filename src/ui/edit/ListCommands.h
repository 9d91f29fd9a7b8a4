#pragma once

#include <functional>

class ListView;
class QAction;
class QString;
class QMenu;
class QToolButton;
class QWidget;

// The commands every master-data list window has: the tool-bar buttons "新增" (SpBtAdd),
// "修改" (SpBtEdit, also a double-click on the list), "删除" (SpBtDelete) and "退出"
// (SpBtClose), and the list's popup menu (PopupMenu1), opened by a right click on the list,
// whose first item is "刷新" (N1) with the key F5 in the whole window.
struct ListCommands {
    QToolButton *add;
    QToolButton *edit;
    QToolButton *remove;
    QToolButton *close;
    QMenu *popup;
    QAction *refresh;
};

struct ListCommandHandlers {
    std::function<void()> add, edit, remove, close, refresh;
};

ListCommands MakeListCommands(QWidget *window, ListView *list, const ListCommandHandlers &handlers);
