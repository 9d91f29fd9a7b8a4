#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// What the search bar of a list window holds, left to right: the range box "查询范围："
// (ComboBox2), the field box "字段名：" (ComboBox1), the text box (Edit1) under its label, and
// "查询" (SpeedButton3). A box without entries is left out.
struct SearchBarDescription {
    QStringList ranges;
    QStringList fields;
    QString textLabel = QStringLiteral("条件：");
    int textMinimumWidth = 180;
    int buttonMinimumWidth = 0;
    int spacingAfter = 12; // before what the window adds behind "查询"
};

// The search bar of a list window, built into the window's bar layout, with its Enter walk:
// Enter in the range box goes to the field box (or the text box when there is none), in the
// field box to the text box, and in the text box runs the search.
class ListSearchBar : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListSearchBar)

public:
    ListSearchBar(const SearchBarDescription &description, QWidget *window, QHBoxLayout *bar);

    QComboBox *rangeBox() const { return m_range; }
    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *textBox() const { return m_text; }
    QToolButton *searchButton() const { return m_search; }

    // Enter in box goes to the text box as well (a box the window adds to the bar).
    void enterGoesToText(QWidget *box);
    // After a search: the focus in the text box, its caret at the end.
    void focusTextEnd();

signals:
    // "查询", or Enter in the text box.
    void searchRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_range = nullptr;
    QComboBox *m_field = nullptr;
    QLineEdit *m_text;
    QToolButton *m_search;
    QList<QObject *> m_toText;
};
