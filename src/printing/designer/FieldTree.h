#pragma once

#include "printing/report/ReportDataSet.h"

#include <QTreeWidget>

// The data sets and their fields; a field is dragged onto a band to place a memo bound to it.
// Under "打印份数" the label of the copy being printed ([份数标签]) is offered the same way.
class FieldTree : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldTree)

public:
    explicit FieldTree(const QList<ReportDataSet> &dataSets, QWidget *parent = nullptr);

    // The item of a field; nullptr when there is none.
    QTreeWidgetItem *fieldItem(const QString &dataSet, const QString &field) const;
    // The memo text of a field item ([DataSet."Field"]); empty for a data set's item.
    static QString fieldReference(const QTreeWidgetItem *item);

    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};
