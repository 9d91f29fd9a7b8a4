#pragma once

#include "WindowPage.h"

class QLineEdit;
class QPushButton;

// An edit dialog of the edit kit (or one laid out as it is) as an operator works it: fields by
// objectName or by the caption of their label, "保存新增(&S)", "保存退出(&A)" (the one-button
// editors' "保存(&S)"), "取消退出(&C)", stepping to the previous or next record, and Esc,
// which leaves or asks "当前数据已更改，是否保存？" (the test queues the answer).
class EditDialogPage : public WindowPage {
public:
    explicit EditDialogPage(QWidget *dialog)
        : WindowPage(dialog) {}

    // A field by objectName, else by its label's caption ("备注：").
    QWidget *field(const QString &nameOrLabel) const;
    QLineEdit *lineEdit(const QString &nameOrLabel) const;
    QString fieldText(const QString &nameOrLabel) const;
    void setField(const QString &nameOrLabel, const QString &text) const;

    QPushButton *saveNewButton() const;
    void saveNew() const { click(QStringLiteral("BitBtn1")); }
    void save() const { click(QStringLiteral("BitBtn2")); }
    void cancel() const { click(QStringLiteral("BitBtn3")); }
    void previous() const { click(QStringLiteral("SpeedButton1")); }
    void next() const { click(QStringLiteral("SpeedButton2")); }
    // Esc: leaves at once when nothing changed, else after the save question.
    void escape() const;
    bool isOpen() const;
};
