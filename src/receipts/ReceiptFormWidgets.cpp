/*
 * Small factories and helpers that give the receipt forms' edits, pick lists and labels the same
 * setup; the two box helpers change a box while blocking its signals.
 */
#include "receipts/ReceiptFormWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>

namespace ReceiptFormWidgets {

QLineEdit *NamedEdit(QWidget *parent, const char *name, int maxLength) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // A length of 0 or less keeps Qt's default limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QComboBox *PickBox(QWidget *parent, const char *name, int maxLength) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->lineEdit()->setMaxLength(maxLength);
    box->setInsertPolicy(QComboBox::NoInsert);
    // With no completer and NoInsert, typing neither pops up matches nor adds the typed text as an
    // item.
    box->setCompleter(nullptr);
    box->setMaxVisibleItems(20);
    return box;
}

QLabel *FieldLabel(QWidget *parent, const QString &text, QWidget *buddy) {
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void MakeReadOnly(QLineEdit *edit) {
    edit->setReadOnly(true);
    QPalette grey = edit->palette();
    // The base colour becomes the button colour, so read-only boxes look different from editable
    // ones.
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    edit->setPalette(grey);
}

void ReplaceItems(QComboBox *box, const QList<QStringList> &rows) {
    const QSignalBlocker blocker(box);
    const QString shown = box->currentText();
    box->clear();
    for (const QStringList &row : rows)
        box->addItem(row.value(0));
    // No item is selected; the previous text is then put back even if it is no longer among the
    // items.
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

void SetBoxText(QComboBox *box, const QString &text) {
    const QSignalBlocker blocker(box);
    box->setEditText(text);
}

} // namespace ReceiptFormWidgets
