#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// Small builders the parts of the receipt forms share.
namespace ReceiptFormWidgets {

QLineEdit *NamedEdit(QWidget *parent, const char *name, int maxLength = 0);
// An editable pick list: 20 visible items, no completion, typing adds nothing to the list.
QComboBox *PickBox(QWidget *parent, const char *name, int maxLength);
QLabel *FieldLabel(QWidget *parent, const QString &text, QWidget *buddy);
// Read-only boxes are grey, as the button face.
void MakeReadOnly(QLineEdit *edit);
// Replaces a pick list's items, keeping what the box shows and telling nobody.
void ReplaceItems(QComboBox *box, const QList<QStringList> &rows);
// Sets a box's text without telling anybody.
void SetBoxText(QComboBox *box, const QString &text);

} // namespace ReceiptFormWidgets
