#pragma once

#include "printing/report/Report.h"

#include <QList>
#include <QString>
#include <QVariant>

// The attributes a report file keeps, as rows a property editor shows and edits: for objects
// (several at once: the rows all of them have, each with its common value or marked mixed),
// for a band and for a page with the report's own settings. Keys are the attribute names of
// the file. Values: Text QString, Length int (hundredths of a millimetre), Points double,
// Integer int, Flag bool, Choice int (the enum value), Color QColor (invalid: none),
// Image QByteArray, BandName QString.
enum class PropertyType { Text, Length, Points, Integer, Flag, Choice, Color, Image, BandName };

struct PropertyChoice {
    int value;
    QString label;
};

struct PropertyRow {
    QString key;
    QString label;
    PropertyType type = PropertyType::Text;
    QList<PropertyChoice> choices; // Choice; BandName: the candidate bands as labels
    QVariant value;                // invalid when mixed
    bool mixed = false;
    bool readOnly = false;
    bool multiLine = false; // Text: a memo's text, edited over several lines in its own dialog
};

QList<PropertyRow> ObjectPropertyRows(const QList<ReportObject> &objects);
// False when the object has no such attribute.
bool SetObjectProperty(ReportObject &object, const QString &key, const QVariant &value);

QList<PropertyRow> BandPropertyRows(const ReportPage &page, int band);
bool SetBandProperty(ReportBand &band, const QString &key, const QVariant &value);

QList<PropertyRow> PagePropertyRows(const Report &report, int page);
bool SetPageProperty(Report &report, int page, const QString &key, const QVariant &value);

// The caption of an attribute as the property editor shows it, without the unit or hint in
// brackets ("text" → "文本", "left" → "左"); the key itself when there is no such attribute.
QString ObjectPropertyCaption(const QString &key);
QString BandPropertyCaption(const QString &key);
QString PagePropertyCaption(const QString &key);

// What the designer calls each kind of band and object.
QString BandKindLabel(BandKind kind);
QString ObjectKindLabel(const ReportObject &object);
