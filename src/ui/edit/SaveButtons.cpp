/*
 * Creates the three foot buttons of an edit dialog, lays them out on the right, and decides
 * whether a dialog may leave changed fields without asking.
 */
#include "ui/edit/SaveButtons.h"

#include "ui/edit/EditDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

// Tries saveNew, then saveClose; cancel is returned even when it is disabled too.
QPushButton *SaveButtons::firstEnabled() const {
    return saveNew->isEnabled() ? saveNew : saveClose->isEnabled() ? saveClose : cancel;
}

QPushButton *MakeEditButton(QWidget *dialog, const QString &name, const QString &text,
                            QStyle::StandardPixmap icon, SaveButtonsLook look) {
    auto *button = new QPushButton(text, dialog);
    if (look.icons)
        button->setIcon(dialog->style()->standardIcon(icon));
    button->setObjectName(name);
    button->setAutoDefault(look.autoDefault);
    return button;
}

// The leading stretch pushes the buttons to the right. The layout has no parent, so the caller
// must add it to the dialog's own layout.
QHBoxLayout *MakeButtonRow(const QList<QPushButton *> &buttons) {
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

SaveButtons MakeSaveButtons(QWidget *dialog, SaveButtonsLook look) {
    // row is nullptr in the initializer and is filled once the three buttons exist.
    SaveButtons buttons{MakeEditButton(dialog, QStringLiteral("BitBtn1"), QStringLiteral("保存新增(&S)"),
                                       QStyle::SP_FileDialogNewFolder, look),
                        MakeEditButton(dialog, QStringLiteral("BitBtn2"), QStringLiteral("保存退出(&A)"),
                                       QStyle::SP_DialogSaveButton, look),
                        MakeEditButton(dialog, QStringLiteral("BitBtn3"), QStringLiteral("取消退出(&C)"),
                                       QStyle::SP_DialogCancelButton, look),
                        nullptr};
    buttons.row = MakeButtonRow({buttons.saveNew, buttons.saveClose, buttons.cancel});
    return buttons;
}

bool MayLeaveEdit(bool changed, const QPushButton *modeSave, const std::function<bool()> &save) {
    // When nothing changed, or the mode's save button is disabled, the dialog leaves without the
    // question, and any changed fields are dropped.
    if (!changed || !modeSave->isEnabled())
        return true;
    return MayLeaveChangedFields(save);
}
