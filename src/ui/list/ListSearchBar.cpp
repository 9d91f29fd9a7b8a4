/*
 * Builds a search row into the given layout: an optional range box, an optional field box, a text
 * edit and a search button, each with a label bound to it as its buddy. One event filter moves
 * focus on Enter from range to field (or to the text) and from either box to the text, and Enter
 * in the text asks for a search, as the button does. The window owns the bar.
 */
#include "ui/list/ListSearchBar.h"

#include "ui/EnterWalk.h"
#include "ui/FormToolButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

QComboBox *box(QWidget *window, const QString &name, const QStringList &entries) {
    auto *combo = new QComboBox(window);
    combo->setObjectName(name);
    combo->addItems(entries);
    return combo;
}

void addLabelled(QHBoxLayout *bar, QWidget *window, const QString &label, QWidget *field, int stretch = 0) {
    auto *l = new QLabel(label, window);
    l->setBuddy(field);
    bar->addWidget(l);
    bar->addWidget(field, stretch);
}

} // namespace

ListSearchBar::ListSearchBar(const SearchBarDescription &description, QWidget *window, QHBoxLayout *bar)
    : QObject(window) {
    if (!description.ranges.isEmpty()) {
        m_range = box(window, QStringLiteral("ComboBox2"), description.ranges);
        addLabelled(bar, window, QStringLiteral("查询范围："), m_range);
        bar->addSpacing(6);
    }
    if (!description.fields.isEmpty()) {
        m_field = box(window, QStringLiteral("ComboBox1"), description.fields);
        // The drop-down lists every field, so none are hidden behind a scroll bar.
        m_field->setMaxVisibleItems(m_field->count());
        addLabelled(bar, window, QStringLiteral("字段名："), m_field);
        bar->addSpacing(6);
    }
    m_text = new QLineEdit(window);
    m_text->setObjectName(QStringLiteral("Edit1"));
    m_text->setMinimumWidth(description.textMinimumWidth);
    m_search = FormToolButton(window, QStringLiteral("SpeedButton3"), QStringLiteral("查询"),
                              QStyle::SP_FileDialogContentsView);
    if (description.buttonMinimumWidth > 0)
        m_search->setMinimumWidth(description.buttonMinimumWidth);
    addLabelled(bar, window, description.textLabel, m_text, 1);
    bar->addWidget(m_search);
    if (description.spacingAfter > 0)
        bar->addSpacing(description.spacingAfter);

    // Boxes left out of the description are null and get no filter.
    for (QWidget *field :
         {static_cast<QWidget *>(m_range), static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_text)})
        if (field)
            field->installEventFilter(this);
    connect(m_search, &QToolButton::clicked, this, &ListSearchBar::searchRequested);
}

// Enter in a box registered here moves straight to the search text.
void ListSearchBar::enterGoesToText(QWidget *box) {
    m_toText.append(box);
    box->installEventFilter(this);
}

void ListSearchBar::focusTextEnd() {
    m_text->setFocus();
    // end(false) moves the cursor to the end without selecting the text.
    m_text->end(false);
}

bool ListSearchBar::eventFilter(QObject *watched, QEvent *event) {
    // Only Enter key presses are handled; every other event goes on as usual.
    if (event->type() != QEvent::KeyPress || !EnterWalk::isEnter(static_cast<QKeyEvent *>(event)->key()))
        return QObject::eventFilter(watched, event);
    if (watched == m_range && m_field)
        m_field->setFocus();
    else if (watched == m_range || watched == m_field || m_toText.contains(watched))
        m_text->setFocus();
    else if (watched == m_text)
        emit searchRequested();
    else
        return QObject::eventFilter(watched, event);
    // Consuming the Enter key stops the focused widget from also acting on it.
    return true;
}
