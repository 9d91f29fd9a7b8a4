#pragma once

#include "printing/designer/DesignerProperties.h"

#include <QScrollArea>

class QFormLayout;
class QLabel;

// Shows property rows, one editor each (text and numbers in line edits, yes/no as check
// boxes, choices as combo boxes, a picture as load and clear buttons); a mixed value shows
// empty. An edit is reported once it is finished (Enter, leaving the field, a click). A memo's
// text has a button beside it for its multi-line editor.
class PropertyEditor : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PropertyEditor)

public:
    explicit PropertyEditor(QWidget *parent = nullptr);

    void setRows(const QString &title, const QList<PropertyRow> &rows);
    const QList<PropertyRow> &rows() const { return m_rows; }
    // The editor widget of a key (objectName "property_" + key); nullptr when not shown.
    QWidget *editor(const QString &key) const;

signals:
    void edited(const QString &key, const QVariant &value);
    void textEditRequested(); // the "…" beside a memo's text

private:
    QWidget *makeEditor(const PropertyRow &row);
    void commitText(const PropertyRow &row, const QString &text);

    QLabel *m_title;
    QWidget *m_form = nullptr;
    QList<PropertyRow> m_rows;
};
