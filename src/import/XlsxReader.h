#pragma once

#include "import/SpreadsheetReader.h"

#include <QHash>
#include <QList>
#include <memory>

class QuaZip;
class QXmlStreamReader;
class SheetBuilder;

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

    // What a package may unpack to: one part, all parts read together, and how many times its
    // packed size a part may grow (zip bombs grow thousands of times; workbooks some tens).
    // (A sheet of 65,536 rows of seven inline texts is about 25 MB; reading 64 MB of XML
    // takes a few seconds.)
    static constexpr qint64 MaxEntryBytes = qint64(56) * 1024 * 1024;
    static constexpr qint64 MaxTotalBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 MaxRatio = 250;
    // The most shared strings a workbook may list.
    static constexpr qint64 MaxSharedStrings = qint64(2) * 1024 * 1024;

private:
    // Streams one part through parse, unpacking no more than the limits allow (whatever the
    // package declares); a part beyond them raises SpreadsheetError (too large).
    template <typename Parse> void readEntry(const QString &name, bool required, Parse parse);
    // Opens one part and hands it to read as a device that stops at the limits; false when an
    // optional part is missing.
    template <typename Read> bool unpack(const QString &name, bool required, Read read);
    QByteArray entry(const QString &name, bool required = true);
    void checkDeclaredSizes();
    QString workbookFolder() const; // the workbook part's folder, with its trailing "/"
    void readWorkbook();
    void readSharedStrings();
    void readStyles();
    void readStyleParts(QXmlStreamReader &xml);
    void readCells(QXmlStreamReader &xml, const QString &name, SheetBuilder &builder);

    std::unique_ptr<QuaZip> m_zip;
    QString m_workbookPath;
    QStringList m_sheetNames;
    QStringList m_sheetPaths;
    QStringList m_sharedStrings;
    QList<FormatKind> m_styleKinds; // per cell format index
    bool m_date1904 = false;
    qint64 m_unpacked = 0;  // bytes unpacked so far, over all parts
    qint64 m_textChars = 0; // characters of the shared strings
};
