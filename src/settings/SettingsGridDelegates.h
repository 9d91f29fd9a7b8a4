#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// Cell editors of the settings grids.

// An editable pick list: the items are suggestions, any typed text is taken.
class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickListDelegate)

public:
    PickListDelegate(const QStringList &items, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
};

// A text editor with an ellipsis button ("EllipsisButton") at its right; the button closes
// the editor without taking its text and reports the row.
class EllipsisDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EllipsisDelegate)

public:
    explicit EllipsisDelegate(QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    void ellipsisClicked(int row);
};
