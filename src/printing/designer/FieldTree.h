#pragma once

#include "printing/report/ReportDataSet.h"

#include <QTreeWidget>

// The data sets (by their captions, "收据表头") and their fields; a field is dragged onto a band
// to place a memo bound to it, or inserted into a memo's text; either way it is written as the
// files keep it ([frxDBDataset1."单据编号"]).
// Under "打印份数" the label of the copy being printed ([份数标签]) is offered the same way.
class FieldTree : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldTree)

public:
    explicit FieldTree(const QList<ReportDataSet> &dataSets, QWidget *parent = nullptr);

    // The item of a field of a data set given by its name or caption; nullptr when there is none.
    QTreeWidgetItem *fieldItem(const QString &dataSet, const QString &field) const;
    // The memo text of a field item ([DataSet."Field"]); empty for a data set's item.
    static QString fieldReference(const QTreeWidgetItem *item);

    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;

private:
    static constexpr int DataSetNameRole = Qt::UserRole + 1;
};
