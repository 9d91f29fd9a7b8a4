/*
 * Builds the shared popup menu of list windows from small helpers. The tick actions are made and
 * wired to the list's slots, then given numbered object names and added after the refresh entry.
 * MakeListPopup calls these in a fixed order and hands the finished menu to the list. The naming
 * depends on that order: refresh takes N1 and the ticks N2 to N4.
 */
#include "ui/list/ListTickCommands.h"

#include "ui/list/ListView.h"

#include <QAction>
#include <QMenu>

QList<QAction *> MakeTickCommands(ListView *list, QWidget *parent) {
    auto *all = new QAction(QStringLiteral("全选"), parent);
    auto *none = new QAction(QStringLiteral("全清"), parent);
    auto *invert = new QAction(QStringLiteral("反选"), parent);
    QObject::connect(all, &QAction::triggered, list, &ListView::tickAll);
    QObject::connect(none, &QAction::triggered, list, &ListView::clearTicks);
    QObject::connect(invert, &QAction::triggered, list, &ListView::invertTicks);
    return {all, none, invert};
}

QAction *AddRefreshCommand(QMenu *popup, QWidget *window) {
    QAction *refresh = popup->addAction(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("N1"));
    refresh->setShortcut(Qt::Key_F5);
    // The action is added to the window with this context, so F5 fires while focus is anywhere
    // inside that window and not in other windows.
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window->addAction(refresh);
    return refresh;
}

QList<QAction *> AddTickCommands(QMenu *popup, ListView *list, QWidget *window) {
    const QList<QAction *> ticks = MakeTickCommands(list, window);
    // Uses i + 2 because N1 belongs to refresh: indexes 0, 1, 2 become N2, N3, N4.
    for (int i = 0; i < ticks.size(); ++i)
        ticks[i]->setObjectName(QStringLiteral("N%1").arg(i + 2));
    popup->addActions(ticks);
    return ticks;
}

std::tuple<QMenu *, QAction *, QAction *, QAction *, QAction *>
MakeListPopup(const QString &name, ListView *list, QWidget *window) {
    auto *menu = new QMenu(window);
    menu->setObjectName(name);
    QAction *refresh = AddRefreshCommand(menu, window);
    const QList<QAction *> ticks = AddTickCommands(menu, list, window);
    menu->addSeparator();
    list->setPopupMenu(menu);
    // at(0) to at(2) rely on MakeTickCommands returning its three actions in the order all, none,
    // invert.
    return {menu, refresh, ticks.at(0), ticks.at(1), ticks.at(2)};
}
