/*
 * Two cell editors for the settings grids. PickListDelegate edits through an editable combo whose
 * items are suggestions, and EllipsisDelegate through a line edit with a "…" button. The button
 * closes the editor without committing its text, then reports the row through ellipsisClicked on
 * the next event-loop pass.
 */
#include "settings/SettingsGridDelegates.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

PickListDelegate::PickListDelegate(const QStringList &items, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(items) {}

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const {
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // Typed text is never added to the list, yet currentText() still hands it to the model.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(m_items);
    return box;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    // On an editable combo this sets the edit text even when the value is not among the items.
    static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const {
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

EllipsisDelegate::EllipsisDelegate(QObject *parent)
    : QStyledItemDelegate(parent) {}

QWidget *EllipsisDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const {
    auto *editor = new QWidget(parent);
    // The cell's painted content does not show through the gaps of the composite editor.
    editor->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *text = new QLineEdit(editor);
    text->setObjectName(QStringLiteral("EllipsisText"));
    text->setFrame(false);
    auto *button = new QToolButton(editor);
    button->setObjectName(QStringLiteral("EllipsisButton"));
    button->setText(QStringLiteral("…"));
    // Clicking the button leaves focus in the text box.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(text, 1);
    layout->addWidget(button);
    // When the view focuses the editor, the text box gets the focus.
    editor->setFocusProxy(text);
    const int row = index.row();
    // createEditor is const, but the button must emit this delegate's signals.
    auto *self = const_cast<EllipsisDelegate *>(this);
    connect(button, &QToolButton::clicked, self, [self, editor, row] {
        // closeEditor alone commits nothing: setModelData is not called, so the typed text is
        // dropped.
        emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The input box runs once the editor is gone.
        QTimer::singleShot(0, self, [self, row] { emit self->ellipsisClicked(row); });
    });
    return editor;
}

void EllipsisDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    // The editor holds a single QLineEdit, the text box built in createEditor.
    editor->findChild<QLineEdit *>()->setText(index.data(Qt::EditRole).toString());
}

void EllipsisDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const {
    model->setData(index, editor->findChild<QLineEdit *>()->text(), Qt::EditRole);
}
