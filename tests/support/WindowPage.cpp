/*
 * Implements a page object over a window's widgets. Every lookup by objectName goes through find,
 * which asks GuiFixture::find and fails the test when nothing matches. Typed accessors go through
 * control<T>, which also fails when the widget is of another class. On failure they return a
 * neutral value (empty, false, 0.0, -1, or do nothing), so the test records the failure instead of
 * crashing. text and setText choose by the widget's class. Commands are QActions matched by exact
 * caption.
 */
#include "WindowPage.h"

#include "GuiFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

WindowPage::WindowPage(QWidget *window)
    : m_window(window) {}

void WindowPage::failNoControl(const QString &name) {
    QTest::qFail(qPrintable(QStringLiteral("no control %1 of that kind").arg(name)), __FILE__, __LINE__);
}

QWidget *WindowPage::find(const QString &name) const {
    // Returns nullptr after failing, so callers must still check the result.
    QWidget *found = GuiFixture::find<QWidget>(m_window, name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(name)), __FILE__, __LINE__);
    return found;
}

bool WindowPage::has(const QString &name) const {
    // Unlike find, a missing control is not a failure here.
    return GuiFixture::find<QWidget>(m_window, name) != nullptr;
}

QString WindowPage::text(const QString &name) const {
    QWidget *field = find(name);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(field))
        return box->currentText();
    if (auto *label = qobject_cast<QLabel *>(field))
        return label->text();
    // cleanText drops the prefix, suffix and surrounding spaces: a box with suffix " 元" showing
    // "12.50 元" gives "12.50".
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(field))
        return spin->cleanText();
    if (auto *whole = qobject_cast<QSpinBox *>(field))
        return whole->cleanText();
    if (auto *note = qobject_cast<QPlainTextEdit *>(field))
        return note->toPlainText();
    if (auto *button = qobject_cast<QAbstractButton *>(field))
        return button->text();
    // A null field means find already failed, so no second failure is recorded; only a found
    // control of an unsupported class fails here.
    if (field)
        QTest::qFail(qPrintable(QStringLiteral("%1 shows no text").arg(name)), __FILE__, __LINE__);
    return QString();
}

void WindowPage::setText(const QString &name, const QString &text) const {
    QWidget *field = find(name);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setText(text);
    else if (auto *box = qobject_cast<QComboBox *>(field); box && box->isEditable())
        box->setEditText(text);
    else if (auto *spin = qobject_cast<QDoubleSpinBox *>(field))
        spin->setValue(text.toDouble());
    else if (auto *whole = qobject_cast<QSpinBox *>(field))
        whole->setValue(text.toInt());
    else if (auto *note = qobject_cast<QPlainTextEdit *>(field))
        note->setPlainText(text);
    else if (field)
        QTest::qFail(qPrintable(QStringLiteral("%1 takes no text").arg(name)), __FILE__, __LINE__);
}

double WindowPage::value(const QString &name) const {
    auto *spin = control<QDoubleSpinBox>(name);
    // Returns 0.0 when the control is missing or is not a QDoubleSpinBox.
    return spin ? spin->value() : 0.0;
}

void WindowPage::setValue(const QString &name, double value) const {
    if (auto *spin = control<QDoubleSpinBox>(name))
        spin->setValue(value);
}

void WindowPage::click(const QString &name) const {
    // click() emits the button's signals as a user's click does, and toggles the button if it is
    // checkable.
    if (auto *button = control<QAbstractButton>(name))
        button->click();
}

bool WindowPage::isChecked(const QString &name) const {
    auto *button = control<QAbstractButton>(name);
    return button && button->isChecked();
}

void WindowPage::setChecked(const QString &name, bool on) const {
    // On a button that is not checkable, setChecked has no effect.
    if (auto *button = control<QAbstractButton>(name))
        button->setChecked(on);
}

bool WindowPage::isEnabled(const QString &name) const {
    QWidget *control = find(name);
    return control && control->isEnabled();
}

bool WindowPage::isVisible(const QString &name) const {
    QWidget *control = find(name);
    // isVisible is false for every control while the window itself has not been shown.
    return control && control->isVisible();
}

bool WindowPage::isHidden(const QString &name) const {
    QWidget *control = find(name);
    // A missing control counts as hidden, after failing the test.
    return !control || control->isHidden();
}

QStringList WindowPage::items(const QString &name) const {
    QStringList texts;
    if (auto *box = control<QComboBox>(name))
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    return texts;
}

int WindowPage::currentIndex(const QString &name) const {
    auto *box = control<QComboBox>(name);
    // -1 on failure, the same value an empty QComboBox reports.
    return box ? box->currentIndex() : -1;
}

void WindowPage::choose(const QString &name, int index) const {
    if (auto *box = control<QComboBox>(name)) {
        box->setCurrentIndex(index);
        // setCurrentIndex emits only currentIndexChanged, and only on a change; activated never
        // follows a programmatic change, so it is emitted here to stand for the user's pick.
        emit box->activated(index);
    }
}

void WindowPage::setCurrentIndex(const QString &name, int index) const {
    // No activated signal, so slots connected only to activated stay silent.
    if (auto *box = control<QComboBox>(name))
        box->setCurrentIndex(index);
}

QAction *WindowPage::command(const QString &caption) const {
    // findChildren searches recursively, so actions in submenus count too; the first exact match
    // of QAction::text() wins.
    for (QAction *action : m_window->findChildren<QAction *>())
        if (action->text() == caption)
            return action;
    // After failing, trigger gets nullptr and does nothing.
    QTest::qFail(qPrintable(QStringLiteral("no command %1").arg(caption)), __FILE__, __LINE__);
    return nullptr;
}

bool WindowPage::hasCommand(const QString &caption) const {
    for (const QAction *action : m_window->findChildren<QAction *>())
        if (action->text() == caption)
            return true;
    return false;
}

void WindowPage::trigger(const QString &caption) const {
    if (QAction *action = command(caption))
        action->trigger();
}
