#pragma once

#include "printing/report/ReportDataSet.h"

#include <QDialog>

class FieldTree;
class QPlainTextEdit;

// Edits a memo's text over several lines, with the data fields beside it: a double click on a
// field (or "插入字段") writes its reference at the cursor as the files keep it
// ([frxDBDataset1."单据编号"]).
class MemoTextDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoTextDialog)

public:
    MemoTextDialog(const QString &objectName, const QString &text, const QList<ReportDataSet> &dataSets,
                   QWidget *parent = nullptr);

    QString text() const;
    void insertSelectedField();

private:
    QPlainTextEdit *m_edit;
    FieldTree *m_fields;
};
