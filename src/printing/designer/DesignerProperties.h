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
};

QList<PropertyRow> ObjectPropertyRows(const QList<ReportObject> &objects);
// False when the object has no such attribute.
bool SetObjectProperty(ReportObject &object, const QString &key, const QVariant &value);

QList<PropertyRow> BandPropertyRows(const ReportPage &page, int band);
bool SetBandProperty(ReportBand &band, const QString &key, const QVariant &value);

QList<PropertyRow> PagePropertyRows(const Report &report, int page);
bool SetPageProperty(Report &report, int page, const QString &key, const QVariant &value);

// What the designer calls each kind of band and object.
QString BandKindLabel(BandKind kind);
QString ObjectKindLabel(const ReportObject &object);
