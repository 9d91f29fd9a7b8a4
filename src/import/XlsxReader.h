#pragma once

#include "import/SpreadsheetReader.h"

#include <QHash>
#include <QList>
#include <memory>

class QuaZip;

// .xlsx workbooks (Office Open XML in a zip package), read with QuaZip and QXmlStreamReader:
// shared and inline strings, numbers in the general number form, cells with a date or time
// format as yyyy-mm-dd / hh:mm:ss, booleans as TRUE/FALSE, formulas by their stored result.
class XlsxReader : public SpreadsheetReader {
public:
    explicit XlsxReader(const QString &path);
    ~XlsxReader() override;
    XlsxReader(const XlsxReader &) = delete;
    XlsxReader &operator=(const XlsxReader &) = delete;

    QStringList sheetNames() const override { return m_sheetNames; }
    SheetTable readSheet(const QString &name) override;

    // What kind of value a number format shows.
    enum class FormatKind { Number, Date, Time, DateTime };
    static FormatKind formatKind(int numFmtId, const QString &formatCode);
    // A date serial number as text of the given kind (1900 or 1904 date system); serials
    // outside the dates a workbook can hold stay numbers.
    static QString serialText(double serial, bool date1904, FormatKind kind);

private:
    QByteArray entry(const QString &name, bool required = true);
    QString workbookFolder() const; // the workbook part's folder, with its trailing "/"
    void readWorkbook();
    void readSharedStrings();
    void readStyles();

    std::unique_ptr<QuaZip> m_zip;
    QString m_workbookPath;
    QStringList m_sheetNames;
    QStringList m_sheetPaths;
    QStringList m_sharedStrings;
    QList<FormatKind> m_styleKinds; // per cell format index
    bool m_date1904 = false;
};
