#pragma once

#include <QList>
#include <QStyle>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The three buttons at the foot of an edit dialog, on a row of their own to the right:
// "保存新增(&S)" (BitBtn1), "保存退出(&A)" (BitBtn2) and "取消退出(&C)" (BitBtn3).
struct SaveButtons {
    QPushButton *saveNew;
    QPushButton *saveClose;
    QPushButton *cancel;
    QHBoxLayout *row;

    // Where Enter in the last field goes: the first button that is enabled.
    QPushButton *firstEnabled() const;
};

// How the buttons look: with the style's icons, and whether a focused button takes Enter.
struct SaveButtonsLook {
    bool icons = true;
    bool autoDefault = true;
};

SaveButtons MakeSaveButtons(QWidget *dialog, SaveButtonsLook look = {});

// One button of an edit dialog's foot: its objectName, caption and the style's icon.
QPushButton *MakeEditButton(QWidget *dialog, const QString &name, const QString &text,
                            QStyle::StandardPixmap icon, SaveButtonsLook look = {});
// The row at the foot of an edit dialog: the buttons to the right, in the given order.
QHBoxLayout *MakeButtonRow(const QList<QPushButton *> &buttons);

// Whether an edit dialog may leave its fields: at once when nothing changed or when the save
// button of its mode is disabled; otherwise after the question "当前数据已更改，是否保存？".
bool MayLeaveEdit(bool changed, const QPushButton *modeSave, const std::function<bool()> &save);
