/*
 * Shows the memo's text in a plain text editor beside a FieldTree of the same data sets, with
 * dragging turned off. A double click on a field, or the insert button, runs insertSelectedField,
 * which types the field's reference at the cursor. The dialog changes no report itself: the caller
 * reads text() once it is accepted.
 */
#include "printing/designer/MemoTextDialog.h"

#include "printing/designer/FieldTree.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MemoTextDialog::MemoTextDialog(const QString &objectName, const QString &text,
                               const QList<ReportDataSet> &dataSets, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("MemoTextDialog"));
    setWindowTitle(QStringLiteral("编辑文本 - ") + objectName);
    resize(640, 400);

    m_edit = new QPlainTextEdit(text);
    m_edit->setObjectName(QStringLiteral("MemoTextEdit"));
    // Tab moves the focus rather than typing a tab into the text.
    m_edit->setTabChangesFocus(true);
    m_fields = new FieldTree(dataSets);
    m_fields->setObjectName(QStringLiteral("MemoFieldTree"));
    m_fields->setHeaderLabel(QStringLiteral("数据字段（双击插入）"));
    m_fields->setDragEnabled(false);
    auto *insert = new QPushButton(QStringLiteral("插入字段"));
    insert->setObjectName(QStringLiteral("InsertFieldButton"));
    // Not auto-default, so Enter never presses it in place of OK.
    insert->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));

    auto *side = new QVBoxLayout;
    side->addWidget(m_fields, 1);
    side->addWidget(insert);
    auto *body = new QHBoxLayout;
    body->addWidget(m_edit, 3);
    // The editor takes three fifths of the width and the fields two.
    body->addLayout(side, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("文本（可多行，字段在打印时填入）：")));
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    // The double click has already made the item current, which is what insertSelectedField reads.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this] { insertSelectedField(); });
    connect(insert, &QPushButton::clicked, this, &MemoTextDialog::insertSelectedField);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_edit->setFocus();
}

QString MemoTextDialog::text() const {
    return m_edit->toPlainText();
}

void MemoTextDialog::insertSelectedField() {
    // No current item, or a group, gives an empty reference, and nothing is inserted.
    const QString reference = FieldTree::fieldReference(m_fields->currentItem());
    if (reference.isEmpty())
        return;
    // Replaces any selected text and leaves the cursor after the reference; focus then returns
    // from the button to the editor.
    m_edit->insertPlainText(reference);
    m_edit->setFocus();
}
