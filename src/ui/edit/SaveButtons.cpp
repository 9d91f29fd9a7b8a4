#include "ui/edit/SaveButtons.h"

#include "ui/edit/EditDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

QPushButton *SaveButtons::firstEnabled() const {
    return saveNew->isEnabled() ? saveNew : saveClose->isEnabled() ? saveClose : cancel;
}

SaveButtons MakeSaveButtons(QWidget *dialog, SaveButtonsLook look) {
    const auto button = [dialog, look](const QString &name, const QString &text,
                                       QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(text, dialog);
        if (look.icons)
            b->setIcon(dialog->style()->standardIcon(icon));
        b->setObjectName(name);
        b->setAutoDefault(look.autoDefault);
        return b;
    };
    SaveButtons buttons{
        button(QStringLiteral("BitBtn1"), QStringLiteral("保存新增(&S)"), QStyle::SP_FileDialogNewFolder),
        button(QStringLiteral("BitBtn2"), QStringLiteral("保存退出(&A)"), QStyle::SP_DialogSaveButton),
        button(QStringLiteral("BitBtn3"), QStringLiteral("取消退出(&C)"), QStyle::SP_DialogCancelButton),
        new QHBoxLayout};
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.saveNew);
    buttons.row->addWidget(buttons.saveClose);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

bool MayLeaveEdit(bool changed, const QPushButton *modeSave, const std::function<bool()> &save) {
    if (!changed || !modeSave->isEnabled())
        return true;
    return MayLeaveChangedFields(save);
}
