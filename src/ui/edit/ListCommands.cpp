/*
 * Builds the four tool-bar buttons and the popup menu that the master-data list windows share, and
 * connects each one to the caller's handler. The window is the context of each connection, so the
 * connections end with the window. A double-click on the list runs the same edit handler as
 * SpBtEdit.
 */
#include "ui/edit/ListCommands.h"

#include "ui/edit/ToolBarButton.h"
#include "ui/list/ListTickCommands.h"
#include "ui/list/ListView.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

ListCommands MakeListCommands(QWidget *window, ListView *list, const ListCommandHandlers &handlers) {
    ListCommands commands{
        ToolBarButton(window, QStringLiteral("SpBtAdd"), QStringLiteral("新增"),
                      QStyle::SP_FileDialogNewFolder),
        ToolBarButton(window, QStringLiteral("SpBtEdit"), QStringLiteral("修改"),
                      QStyle::SP_FileDialogDetailedView),
        ToolBarButton(window, QStringLiteral("SpBtDelete"), QStringLiteral("删除"), QStyle::SP_TrashIcon),
        ToolBarButton(window, QStringLiteral("SpBtClose"), QStringLiteral("退出"),
                      QStyle::SP_DialogCloseButton),
        new QMenu(window),
        nullptr};
    // refresh is nullptr in the initializer and is filled by AddRefreshCommand once the menu
    // exists.
    commands.popup->setObjectName(QStringLiteral("PopupMenu1"));
    commands.refresh = AddRefreshCommand(commands.popup, window);
    QObject::connect(commands.refresh, &QAction::triggered, window, handlers.refresh);
    QObject::connect(commands.add, &QToolButton::clicked, window, handlers.add);
    QObject::connect(commands.edit, &QToolButton::clicked, window, handlers.edit);
    QObject::connect(commands.remove, &QToolButton::clicked, window, handlers.remove);
    QObject::connect(commands.close, &QToolButton::clicked, window, handlers.close);
    QObject::connect(list, &QAbstractItemView::doubleClicked, window, handlers.edit);
    list->setPopupMenu(commands.popup);
    return commands;
}
