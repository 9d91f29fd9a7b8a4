/*
 * Finds edit-dialog fields by objectName or by a label's caption, then reads, writes and clicks
 * them through the WindowPage helpers. field() is the single resolver. lineEdit, fieldText and
 * setField all go through it and then work by the found widget's objectName.
 */
#include "EditDialogPage.h"

#include "GuiFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

QWidget *EditDialogPage::field(const QString &nameOrLabel) const {
    // An objectName wins over a caption. Only a label with a buddy counts, and the first match in
    // findChildren order is taken.
    if (has(nameOrLabel))
        return find(nameOrLabel);
    for (const QLabel *label : window()->findChildren<QLabel *>())
        if (label->text() == nameOrLabel && label->buddy())
            return label->buddy();
    // qFail records the failure without leaving this function, so callers get nullptr and must
    // check it.
    QTest::qFail(qPrintable(QStringLiteral("no field %1").arg(nameOrLabel)), __FILE__, __LINE__);
    return nullptr;
}

QLineEdit *EditDialogPage::lineEdit(const QString &nameOrLabel) const {
    auto *edit = qobject_cast<QLineEdit *>(field(nameOrLabel));
    if (!edit)
        QTest::qFail(qPrintable(QStringLiteral("%1 is no text box").arg(nameOrLabel)), __FILE__, __LINE__);
    return edit;
}

QString EditDialogPage::fieldText(const QString &nameOrLabel) const {
    QWidget *f = field(nameOrLabel);
    return f ? text(f->objectName()) : QString();
}

void EditDialogPage::setField(const QString &nameOrLabel, const QString &text) const {
    if (QWidget *f = field(nameOrLabel))
        setText(f->objectName(), text);
}

QPushButton *EditDialogPage::saveNewButton() const {
    return control<QPushButton>(QStringLiteral("BitBtn1"));
}

void EditDialogPage::escape() const {
    QTest::keyClick(window(), Qt::Key_Escape);
}

bool EditDialogPage::isOpen() const {
    return window()->isVisible();
}
