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
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window->addAction(refresh);
    return refresh;
}

QList<QAction *> AddTickCommands(QMenu *popup, ListView *list, QWidget *window) {
    const QList<QAction *> ticks = MakeTickCommands(list, window);
    for (int i = 0; i < ticks.size(); ++i)
        ticks[i]->setObjectName(QStringLiteral("N%1").arg(i + 2));
    popup->addActions(ticks);
    return ticks;
}

ListPopup MakeListPopup(const QString &name, ListView *list, QWidget *window) {
    ListPopup popup{new QMenu(window), nullptr, {}};
    popup.menu->setObjectName(name);
    popup.refresh = AddRefreshCommand(popup.menu, window);
    popup.ticks = AddTickCommands(popup.menu, list, window);
    popup.menu->addSeparator();
    list->setPopupMenu(popup.menu);
    return popup;
}
