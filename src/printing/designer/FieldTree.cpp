/*
 * Builds a two-level tree: one group per data set with a child per field, plus a fixed group for
 * the copy label. A field child keeps the text a memo writes for it under Qt::UserRole, and a
 * group keeps its data set name under DataSetNameRole. fieldItem finds children through either,
 * fieldReference reads the text back, and mimeData hands it to a drag.
 */
#include "printing/designer/FieldTree.h"

#include "printing/designer/DesignerView.h"
#include "printing/report/ReportPage.h"

#include <QMimeData>

FieldTree::FieldTree(const QList<ReportDataSet> &dataSets, QWidget *parent)
    : QTreeWidget(parent) {
    setHeaderLabel(QStringLiteral("数据字段（拖到带区上）"));
    setDragEnabled(true);
    // Drags leave the tree, but nothing can be dropped into it, so items are never rearranged.
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (const ReportDataSet &data : dataSets) {
        // Shown by its caption; what is placed keeps the name the files use.
        auto *set = new QTreeWidgetItem(this, {data.caption.isEmpty() ? data.name : data.caption});
        set->setData(0, DataSetNameRole, data.name);
        set->setToolTip(0, data.name);
        // Groups are only enabled: they can't be selected or dragged and hold no reference.
        set->setFlags(Qt::ItemIsEnabled);
        for (const QString &field : data.fields) {
            auto *item = new QTreeWidgetItem(set, {field});
            // Built from the name, never the caption: data set Orders with field Qty gives
            // [Orders."Qty"].
            item->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(data.name, field));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        set->setExpanded(true);
    }
    // The label of the copy being printed, set in the page's properties.
    auto *other = new QTreeWidgetItem(this, {QStringLiteral("打印份数")});
    // Its own text stands as its name, so fieldItem matches it either way.
    other->setData(0, DataSetNameRole, other->text(0));
    other->setFlags(Qt::ItemIsEnabled);
    auto *label = new QTreeWidgetItem(other, {QStringLiteral("份数标签")});
    label->setData(0, Qt::UserRole, CopyLabelField);
    label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    other->setExpanded(true);
}

QTreeWidgetItem *FieldTree::fieldItem(const QString &dataSet, const QString &field) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *set = topLevelItem(i);
        // A group matches by its shown caption or its stored name; the first child whose text
        // equals field wins.
        if (set->text(0) != dataSet && set->data(0, DataSetNameRole).toString() != dataSet)
            continue;
        for (int j = 0; j < set->childCount(); ++j)
            if (set->child(j)->text(0) == field)
                return set->child(j);
    }
    return nullptr;
}

QString FieldTree::fieldReference(const QTreeWidgetItem *item) {
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QStringList FieldTree::mimeTypes() const {
    return {QLatin1String(DesignerView::FieldMimeType)};
}

QMimeData *FieldTree::mimeData(const QList<QTreeWidgetItem *> &items) const {
    // Only the first item counts, and a group yields no data, so no drag starts from it.
    if (items.isEmpty() || fieldReference(items.first()).isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    const QString reference = fieldReference(items.first());
    // The reference goes out as UTF-8 under the view's format and also as plain text, so text
    // editors take the drop too.
    data->setData(QLatin1String(DesignerView::FieldMimeType), reference.toUtf8());
    data->setText(reference);
    return data;
}
