/*
 * Dialog for three per-user options: the idle lock time in minutes and two print switches. It
 * starts from the globals IdleMinutes, PrintPreview and DefaultPrint. An event filter on the
 * minutes box corrects the box's text through IdleMinutesOf when focus moves to another control of
 * the window, and it turns Enter into a save. BitBtn1Click checks the text with IdleMinutesToSave
 * and writes all three values with SaveMyConfig, closing only on success.
 */
#include "settings/Xt_myconfig.h"

#include "data/DbFailureReason.h"
#include "data/Globals.h"
#include "data/StatementRoutines.h"
#include "settings/MyConfigRules.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_XT_MyConfig::TForm_XT_MyConfig(QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_XT_MyConfig"));
    setWindowTitle(QStringLiteral("我的设置"));

    // The box and both checkboxes start from the current global values, so the dialog shows the
    // settings in effect.
    Edit1 = new QLineEdit(QString::number(IdleMinutes), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(80);
    CheckBox1 = new QCheckBox(QStringLiteral("打印单据前先预览"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(PrintPreview);
    CheckBox2 = new QCheckBox(QStringLiteral("保存单据后直接打印预览"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(DefaultPrint);
    BitBtn1 = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *button : {BitBtn1, BitBtn2})
        button->setAutoDefault(false);

    auto *minutes = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("离开锁定时间："), this);
    label->setBuddy(Edit1);
    minutes->addWidget(label);
    minutes->addWidget(Edit1);
    minutes->addWidget(new QLabel(QStringLiteral("分钟（0为不锁定）"), this));
    minutes->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(minutes);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addStretch();
    layout->addLayout(buttons);

    // An event filter rather than a signal handles leaving the box and Enter, so it can tell focus
    // reasons apart and consume the key.
    Edit1->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_XT_MyConfig::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TForm_XT_MyConfig::eventFilter(QObject *watched, QEvent *event) {
    // Only leaving the box for another control of this window corrects it: a message box
    // over the window must leave the text the operator typed in place.
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // ActiveWindowFocusReason means another window took focus, and PopupFocusReason means a
        // popup opened. Every other reason, such as Tab or a click on another control, corrects
        // the text.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Edit1Exit();
    }
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1Click();
            // Returning true consumes Enter, so neither the line edit nor the dialog handles it
            // further.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_XT_MyConfig::Edit1Exit() {
    // The text is replaced only when it differs from the decimal form of IdleMinutesOf's result,
    // so a text already in that form is left untouched.
    const QString corrected = QString::number(IdleMinutesOf(Edit1->text()));
    if (Edit1->text() != corrected)
        Edit1->setText(corrected);
}

void TForm_XT_MyConfig::BitBtn1Click() {
    // Enter saves without leaving the box, so the text is converted as typed: a text that is
    // not a whole number of minutes is refused with its conversion error and nothing is saved.
    QString reason;
    // When no value comes back, reason holds the message to show, and focus returns to the box so
    // the operator can correct the text.
    const std::optional<int> minutes = IdleMinutesToSave(Edit1->text(), reason);
    if (!minutes) {
        ShowError(reason);
        Edit1->setFocus();
        return;
    }
    // The checkboxes are saved as they stand. On failure, the message takes its reason from
    // LastStatementFailure and the dialog stays open.
    if (!SaveMyConfig(*minutes, CheckBox1->isChecked(), CheckBox2->isChecked())) {
        ShowInfo(FailureMessage(QStringLiteral("保存失败！"), LastStatementFailure()));
        Edit1->setFocus();
        return;
    }
    accept();
}
