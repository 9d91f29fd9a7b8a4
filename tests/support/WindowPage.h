#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QWidget;

// A window or dialog as a test drives it: its controls found by objectName (a missing control
// fails the test), read and set as a user would, its commands by the caption the user reads.
class WindowPage {
public:
    explicit WindowPage(QWidget *window);

    QWidget *window() const { return m_window; }
    // A control by objectName; nullptr, after failing the test, when absent or of another kind.
    template <typename T = QWidget> T *control(const QString &name) const {
        T *typed = qobject_cast<T *>(find(name));
        if (!typed)
            failNoControl(name);
        return typed;
    }
    // Whether the window holds a control of that name at all.
    bool has(const QString &name) const;

    // What a text box, combo box, label, note field or button shows; a number box's digits
    // without its prefix and suffix.
    QString text(const QString &name) const;
    // Sets a text box, an editable combo box, a note field or a number box (its digits).
    void setText(const QString &name, const QString &text) const;
    // A number box's value.
    double value(const QString &name) const;
    void setValue(const QString &name, double value) const;
    // A click on a button.
    void click(const QString &name) const;
    bool isChecked(const QString &name) const;
    void setChecked(const QString &name, bool on) const;
    bool isEnabled(const QString &name) const;
    bool isVisible(const QString &name) const;
    // Whether the control is hidden (by itself or its parents, as isHidden() tells).
    bool isHidden(const QString &name) const;
    // A combo box: its items, its current index, picking an item as the user does (the box's
    // activated signal follows), and setting the index as the program does.
    QStringList items(const QString &name) const;
    int currentIndex(const QString &name) const;
    void choose(const QString &name, int index) const;
    void setCurrentIndex(const QString &name, int index) const;

    // A command of the window's menus by its caption ("全选", "刷新", "导出Excel").
    QAction *command(const QString &caption) const;
    bool hasCommand(const QString &caption) const;
    void trigger(const QString &caption) const;

protected:
    QWidget *find(const QString &name) const;

private:
    static void failNoControl(const QString &name);

    QWidget *m_window;
};
