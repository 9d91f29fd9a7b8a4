#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the import wizard can bring in: each category with its number, the system fields its
// matching offers (a "*" marks a required one) and its template file under AppDir.
struct ImportCategory {
    QString name;
    int number;
    QStringList fields;
    QString templateFile; // relative to AppDir; empty when the category has none

    static const QList<ImportCategory> &all();
    // The category with the number, or nullptr.
    static const ImportCategory *byNumber(int number);
    QString templatePath() const;
};

// The matching of system fields to file columns, in the order of the fields; an empty column
// leaves the field unmatched.
using FieldMap = QList<QPair<QString, QString>>;

// The automatic matching: the first column (in sheet order) named as the field, or named as
// the field once a "*" is put in front ("编号" and "*编号" both match "*编号").
QString AutoMatchColumn(const QString &field, const QStringList &columns);
FieldMap AutoMatchFields(const QStringList &fields, const QStringList &columns);
// Whether every required field ("*" in its name) has a column.
bool RequiredFieldsMatched(const FieldMap &map);
