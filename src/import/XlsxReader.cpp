/*
 * Reads .xlsx packages as zip archives of XML parts. The constructor checks the zip directory and
 * the sizes it declares. Then, in this order, it finds the workbook part through the relationships
 * and reads the worksheet list and date system, the shared strings and the cell formats. readSheet
 * later unpacks one worksheet part and turns each cell into text using those tables. Every part
 * goes through unpack, which counts the bytes actually decompressed against a per-part and a
 * whole-package budget; a limit failure is raised as SpreadsheetError of Kind TooLarge.
 */
#include "import/XlsxReader.h"

#include "data/NumberText.h"
#include "import/SheetBuilder.h"
#include "import/SpreadsheetError.h"

#include <QDateTime>
#include <QDir>
#include <QXmlStreamReader>
#include <cmath>
#include <quazip.h>
#include <quazipfile.h>

namespace {
// A workbook has a few dozen parts; one with thousands is none we can read.
constexpr int MaxEntries = 10000;

[[noreturn]] void fail(const QString &detail) {
    throw SpreadsheetError(detail);
}

// Failures caused by a limit carry Kind::TooLarge, unlike those raised by fail.
[[noreturn]] void tooLarge(const QString &detail) {
    throw SpreadsheetError(detail, SpreadsheetError::Kind::TooLarge);
}

// A part being unpacked, handed on only while it stays within its budget; reading past the
// budget, or a damaged stream, ends the part with an error the reader then reports.
class BoundedPart : public QIODevice {
public:
    BoundedPart(QIODevice &source, qint64 budget)
        : m_source(source)
        , m_left(budget) {
        // Opened at construction so an XML reader can read from it at once; it only ever reads.
        QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool exceeded() const { return m_exceeded; }
    bool damaged() const { return m_damaged; }
    qint64 unpacked() const { return m_unpacked; }

protected:
    // Asks the source for at most one byte more than is left; with 10 bytes left and a large
    // buffer it asks for 11. If all 11 come, m_left falls to -1, the part is marked exceeded and
    // the read fails, while exactly 10 bytes leave m_left at 0 and pass. Once either flag is set,
    // every further read fails.
    qint64 readData(char *data, qint64 maxSize) override {
        if (m_exceeded || m_damaged)
            return -1;
        // One byte beyond the budget tells a part that is too large from one that just fits.
        const qint64 n = m_source.read(data, qMin(maxSize, m_left + 1));
        // A negative count from the source marks the part damaged rather than exceeded.
        if (n < 0) {
            m_damaged = true;
            return -1;
        }
        m_unpacked += n;
        m_left -= n;
        if (m_left < 0) {
            m_exceeded = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_source;
    qint64 m_left;
    qint64 m_unpacked = 0;
    bool m_exceeded = false;
    bool m_damaged = false;
};

// Raises SpreadsheetError naming the part for any XML error except a premature end at character
// offset zero.
void check(const QXmlStreamReader &xml, const QString &entry) {
    // A part that is missing reads as no text at all, which is no error.
    if (xml.hasError() &&
        !(xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && xml.characterOffset() == 0))
        fail(QStringLiteral("%1: %2").arg(entry, xml.errorString()));
}

// The text of a string item (<si> or <is>) at its start tag: its <t> parts, without the
// phonetic runs (<rPh>) that East Asian workbooks keep beside the text.
QString stringItem(QXmlStreamReader &xml) {
    QString text;
    // Counts the open rPh elements, so t text nested at any depth inside a phonetic run is
    // dropped.
    int phonetic = 0;
    const QStringView item = xml.name();
    const QString itemName = item.toString();
    // The name is copied into a QString because the view from name() belongs to the current token
    // and changes as reading moves on; only the item's own end tag ends the loop.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t") {
                // readElementText consumes through the closing t tag, so that end tag never
                // reaches the branch below.
                const QString part = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (phonetic == 0)
                    text += part;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == itemName)
                break;
        }
    }
    return text;
}

// "B12" → row 11, column 1; false when the text is no cell reference.
bool parseReference(QStringView ref, qint64 &row, qint64 &column) {
    qsizetype i = 0;
    qint64 c = 0;
    // Letters are read as a base-26 number with A as 1: "AA3" gives 1, then 1×26+1 = 27, so column
    // 26, and the digits give row 2.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > SheetBuilder::MaxColumns)
            return false;
        ++i;
    }
    // Letters are required, and so are digits after them; a non-ASCII or non-digit character after
    // the letters, a row of 0, or a value past the builder's limits fails.
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 128)
            return false;
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > SheetBuilder::MaxRows)
            return false;
    }
    if (r == 0)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// "0", or digits without a leading zero, at most 15 of them: a number whose general number
// text is itself.
bool isPlainInteger(const QString &text) {
    // "007" and a run of sixteen digits are refused, so the caller converts them through double
    // instead.
    if (text.isEmpty() || text.size() > 15 || (text.size() > 1 && text[0] == u'0'))
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The format code without its quoted texts, escaped characters and bracketed parts
// (colours, locales, conditions), where letters are no date parts.
QString formatLetters(const QString &code) {
    // For [Red]0.0 nothing from the brackets survives, while [h]:mm keeps its h and gives "h:mm".
    // A backslash, underscore or asterisk drops itself and the next character.
    QString out;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            quoted = ch != u'"';
        } else if (bracket) {
            if (ch == u']')
                bracket = false;
            else if (QStringLiteral("hHmMsS").contains(ch))
                out += ch.toLower(); // elapsed time: [h]:mm
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u'[') {
            bracket = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else {
            out += ch.toLower();
        }
    }
    return out;
}
} // namespace

// With no code in the styles, built-in format ids fall into kinds by fixed id ranges; ids outside
// those ranges count as numbers.
XlsxReader::FormatKind XlsxReader::formatKind(int id, const QString &code) {
    if (code.isEmpty()) {
        if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
            id == 57 || id == 58)
            return FormatKind::Date;
        if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 ||
            id == 56)
            return FormatKind::Time;
        if (id == 22)
            return FormatKind::DateTime;
        return FormatKind::Number;
    }
    // Only the first section of the code, the one for positive numbers, decides the kind.
    const QString letters = formatLetters(code.section(u';', 0, 0));
    if (letters.contains(QStringLiteral("general")))
        return FormatKind::Number;
    const bool date = letters.contains(u'y') || letters.contains(u'd') || letters.contains(u'e');
    const bool time = letters.contains(u'h') || letters.contains(u's');
    if (date && time)
        return FormatKind::DateTime;
    // An m without h or s is read as months, so "mmm-yy" is a date and "mm:ss" a time. A date
    // whose letters still hold 0 or # counts as a number.
    if (date || (letters.contains(u'm') && !time))
        return letters.contains(u'0') || letters.contains(u'#') ? FormatKind::Number : FormatKind::Date;
    if (time)
        return FormatKind::Time;
    return FormatKind::Number;
}

QString XlsxReader::serialText(double serial, bool date1904, FormatKind kind) {
    // 9999-12-31 is the last day either date system holds.
    const double last = date1904 ? 2957003.0 : 2958465.0;
    // Numbers, non-finite values, negatives and serials past the last day keep the general number
    // text.
    if (kind == FormatKind::Number || !std::isfinite(serial) || serial < 0 || serial >= last + 1)
        return GeneralNumberText(serial);
    // The whole part counts days and the fraction counts rounded seconds. For example, 1.25 gives
    // day 1 and 21,600 seconds, which is 06:00:00, and in the 1900 system day 1 is 1899-12-31 plus
    // one, 1900-01-01.
    qint64 days = static_cast<qint64>(std::floor(serial));
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    // Rounding can reach a full day: 0.9999999 gives llround(86399.99…) = 86400 seconds, carried
    // over as day 1 at 00:00:00.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QString timeText =
        QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral("hh:mm:ss"));
    if (kind == FormatKind::Time)
        return timeText;
    QString dateText;
    // In the 1900 system days after 60 use a base one day earlier, making up for the counted
    // 1900-02-29.
    if (date1904)
        dateText = QDate(1904, 1, 1).addDays(days).toString(Qt::ISODate);
    else if (days == 60)
        dateText = QStringLiteral("1900-02-29"); // the day the 1900 system counts, though it never was
    else if (days < 60)
        dateText = QDate(1899, 12, 31).addDays(days).toString(Qt::ISODate);
    else
        dateText = QDate(1899, 12, 30).addDays(days).toString(Qt::ISODate);
    return kind == FormatKind::Date ? dateText : dateText + u' ' + timeText;
}

// The folder of the workbook part with its trailing slash, "xl/" for "xl/workbook.xml", or empty
// for a part at the package root.
QString XlsxReader::workbookFolder() const {
    return m_workbookPath.contains(u'/') ? m_workbookPath.section(u'/', 0, -2) + u'/' : QString();
}

XlsxReader::XlsxReader(const QString &path)
    : m_zip(std::make_unique<QuaZip>(path)) {
    if (!m_zip->open(QuaZip::mdUnzip))
        fail(QStringLiteral("not a zip package (%1)").arg(m_zip->getZipError()));
    // Every look-up of a part walks the directory: a damaged one that claims a huge number
    // of entries would make each walk take seconds.
    if (m_zip->getEntriesCount() > MaxEntries)
        fail(QStringLiteral("the package claims %1 entries").arg(m_zip->getEntriesCount()));
    // Walking the whole directory once surfaces a damaged directory as a zip error before any part
    // is read.
    m_zip->getFileNameList();
    if (m_zip->getZipError() != UNZ_OK)
        fail(QStringLiteral("the package directory is damaged (%1)").arg(m_zip->getZipError()));
    // The order is needed: workbookFolder depends on m_workbookPath set by readWorkbook, and the
    // shared strings and styles are looked up in that folder.
    checkDeclaredSizes();
    readWorkbook();
    readSharedStrings();
    readStyles();
}

XlsxReader::~XlsxReader() {
    m_zip->close();
}

void XlsxReader::checkDeclaredSizes() {
    // What the directory declares is checked before anything is unpacked; what is actually
    // unpacked is counted again as it comes (a bomb may declare anything).
    qint64 total = 0;
    const QList<QuaZipFileInfo64> entries = m_zip->getFileInfoList64();
    for (const QuaZipFileInfo64 &info : entries) {
        // uncompressedSize is unsigned, so a value too large for qint64 turns negative and is
        // refused by the size < 0 test.
        const qint64 size = qint64(info.uncompressedSize);
        const qint64 packed = qint64(info.compressedSize);
        if (size < 0 || size > MaxEntryBytes)
            tooLarge(QStringLiteral("%1 declares %2 bytes").arg(info.name).arg(info.uncompressedSize));
        total += size;
        if (total > MaxTotalBytes)
            tooLarge(QStringLiteral("the package declares more than %1 bytes").arg(MaxTotalBytes));
        // Only parts over 1 MiB face the ratio test, and a packed size of 0 counts as 1; a part
        // declaring 50 MiB from 10 KiB grows 5,120 times.
        if (size > 1024 * 1024 && size > MaxRatio * qMax<qint64>(packed, 1))
            tooLarge(QStringLiteral("%1 grows %2 times").arg(info.name).arg(size / qMax<qint64>(packed, 1)));
    }
}

// Unpacks one part through a BoundedPart and hands it to read. Returns false only when the part is
// absent and not required.
template <typename Read> bool XlsxReader::unpack(const QString &name, bool required, Read read) {
    // Part names are matched without regard to case.
    if (!m_zip->setCurrentFile(name, QuaZip::csInsensitive)) {
        if (required)
            fail(QStringLiteral("the package has no %1").arg(name));
        return false;
    }
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1 cannot be opened (%2)").arg(name).arg(file.getZipError()));
    // The budget is the per-part limit or what is left of the package total, whichever is smaller.
    // m_unpacked grows only after read returns, so it sums the bytes of every part read so far.
    BoundedPart part(file, qMin(MaxEntryBytes, MaxTotalBytes - m_unpacked));
    try {
        read(part);
    } catch (const SpreadsheetError &) {
        // A part cut short at its budget reads as broken XML: the budget is the reason.
        if (part.exceeded())
            tooLarge(QStringLiteral("%1 unpacks to more than the limits").arg(name));
        throw;
    }
    m_unpacked += part.unpacked();
    // A read that ends without throwing, such as readAll returning what came before the failure,
    // is still refused here when the budget ran out or the stream broke.
    if (part.exceeded())
        tooLarge(QStringLiteral("%1 unpacks to more than the limits").arg(name));
    if (part.damaged())
        fail(QStringLiteral("%1 cannot be unpacked (%2)").arg(name).arg(file.getZipError()));
    // Errors the zip layer reports when the part is closed are failures too.
    file.close();
    if (file.getZipError() != UNZ_OK)
        fail(QStringLiteral("%1 is damaged (%2)").arg(name).arg(file.getZipError()));
    return true;
}

// Parses a part as XML with parse, then checks the reader for errors. An absent optional part is
// parsed as an empty reader, so parse runs the same way and finds no elements.
template <typename Parse> void XlsxReader::readEntry(const QString &name, bool required, Parse parse) {
    const bool found = unpack(name, required, [&](QIODevice &part) {
        QXmlStreamReader xml(&part);
        parse(xml);
        check(xml, name);
    });
    if (!found) {
        QXmlStreamReader empty;
        parse(empty);
    }
}

QByteArray XlsxReader::entry(const QString &name, bool required) {
    // The small parts (relationships, the workbook) are read whole, within the same limits.
    QByteArray data;
    unpack(name, required, [&data](QIODevice &part) { data = part.readAll(); });
    return data;
}

namespace {
// The relationships of a part: id → target path inside the package.
QHash<QString, QString> relationships(const QByteArray &data, const QString &base, const QString &entryName) {
    QHash<QString, QString> targets;
    // An absent or empty relationships part gives no targets.
    if (data.isEmpty())
        return targets;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        QString target = a.value(QLatin1String("Target")).toString();
        // External targets lie outside the package and are skipped.
        if (a.value(QLatin1String("TargetMode")) == u"External")
            continue;
        // A leading slash counts from the package root; other targets are resolved against base,
        // so "worksheets/sheet1.xml" with base "xl/" gives "xl/worksheets/sheet1.xml".
        target = target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(base + target);
        targets.insert(a.value(QLatin1String("Id")).toString(), target);
        const QString type = a.value(QLatin1String("Type")).toString();
        // The main document's target is also stored under the fixed key "#officeDocument" for
        // readWorkbook to find.
        if (type.endsWith(QStringLiteral("/officeDocument")))
            targets.insert(QStringLiteral("#officeDocument"), target);
    }
    check(xml, entryName);
    return targets;
}
} // namespace

void XlsxReader::readWorkbook() {
    const QByteArray root = entry(QStringLiteral("_rels/.rels"), false);
    // Without a root relationship to it, the workbook is taken to be xl/workbook.xml.
    m_workbookPath = relationships(root, QString(), QStringLiteral("_rels/.rels"))
                         .value(QStringLiteral("#officeDocument"), QStringLiteral("xl/workbook.xml"));
    const QString folder = workbookFolder();
    // For xl/workbook.xml this gives xl/_rels/workbook.xml.rels.
    const QString relsName =
        folder + QStringLiteral("_rels/") + m_workbookPath.section(u'/', -1) + QStringLiteral(".rels");
    const QHash<QString, QString> rels = relationships(entry(relsName, false), folder, relsName);

    QXmlStreamReader xml(entry(m_workbookPath));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            const QStringView v = xml.attributes().value(QLatin1String("date1904"));
            m_date1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet") {
            QString id;
            // The sheet's relationship id is the prefixed attribute named id, whatever its prefix.
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == u"id" && !a.prefix().isEmpty())
                    id = a.value().toString();
            m_sheetNames.append(xml.attributes().value(QLatin1String("name")).toString());
            // A sheet without a known relationship falls back to worksheets/sheetN.xml in the
            // workbook folder, N counting the sheets from 1, so the third sheet gives sheet3.xml.
            m_sheetPaths.append(rels.value(id, folder + QStringLiteral("worksheets/sheet") +
                                                   QString::number(m_sheetNames.size()) +
                                                   QStringLiteral(".xml")));
        }
    }
    check(xml, m_workbookPath);
    if (m_sheetNames.isEmpty())
        fail(QStringLiteral("the workbook has no worksheets"));
}

void XlsxReader::readSharedStrings() {
    const QString name = workbookFolder() + QStringLiteral("sharedStrings.xml");
    readEntry(name, false, [this](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
                continue;
            // Shared strings are kept in document order, since cells refer to them by index. The
            // count limit is checked before each append and the character total after it.
            if (m_sharedStrings.size() >= MaxSharedStrings)
                tooLarge(QStringLiteral("more than %1 shared strings").arg(MaxSharedStrings));
            m_sharedStrings.append(stringItem(xml));
            m_textChars += m_sharedStrings.last().size();
            if (m_textChars > SheetBuilder::MaxTextChars)
                tooLarge(QStringLiteral("more than %1 characters of shared strings")
                             .arg(SheetBuilder::MaxTextChars));
        }
    });
}

void XlsxReader::readStyles() {
    const QString name = workbookFolder() + QStringLiteral("styles.xml");
    readEntry(name, false, [this](QXmlStreamReader &xml) { readStyleParts(xml); });
}

// Format codes are gathered from numFmt elements as they appear, so an xf only sees codes declared
// before it. The nth xf inside cellXfs gives the kind for style index n in the cells' s attribute;
// xf elements outside cellXfs are ignored.
void XlsxReader::readStyleParts(QXmlStreamReader &xml) {
    QHash<int, QString> codes;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"numFmt")
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                             a.value(QLatin1String("formatCode")).toString());
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf") {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                m_styleKinds.append(formatKind(id, codes.value(id)));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
}

SheetTable XlsxReader::readSheet(const QString &sheetName) {
    const qsizetype index = m_sheetNames.indexOf(sheetName);
    if (index < 0)
        fail(QStringLiteral("no worksheet named %1").arg(sheetName));
    const QString name = m_sheetPaths.at(index);
    SheetBuilder builder;
    // The worksheet part is required, so a missing part fails instead of reading as empty.
    readEntry(name, true, [&](QXmlStreamReader &xml) { readCells(xml, name, builder); });
    return builder.take();
}

void XlsxReader::readCells(QXmlStreamReader &xml, const QString &name, SheetBuilder &builder) {
    qint64 row = -1;
    qint64 column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            bool ok = true;
            // A row without r follows the previous one: row holds the 0-based index, so +2 gives
            // the next 1-based number, and a first such row gets 1.
            const qint64 number = r.isEmpty() ? row + 2 : r.toLongLong(&ok);
            if (!ok || number < 1 || number > SheetBuilder::MaxRows)
                fail(QStringLiteral("%1: bad row number").arg(name));
            row = number - 1;
            // Columns restart for each row.
            column = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        if (row < 0)
            fail(QStringLiteral("%1: a cell outside a row").arg(name));
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView ref = a.value(QLatin1String("r"));
        // A cell without r takes the column after the previous cell of its row, column 0 right
        // after a row start.
        if (ref.isEmpty()) {
            ++column;
        } else {
            qint64 refRow = 0;
            // A reference must name the enclosing row; parseReference sets column directly.
            if (!parseReference(ref, refRow, column) || refRow != row)
                fail(QStringLiteral("%1: bad cell reference").arg(name));
        }
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        // A missing s reads as style 0, and an index beyond the styles read counts as a plain
        // number.
        const FormatKind kind = m_styleKinds.value(style, FormatKind::Number);
        QString value;
        bool hasValue = false;
        // Reads up to the cell's end tag, taking the text of v or of an inline is item and
        // skipping any other child, such as a formula.
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (xml.name() == u"is") {
                value = stringItem(xml);
                hasValue = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        check(xml, name);
        // A cell with neither a value nor an inline string sets nothing in the builder.
        if (!hasValue)
            continue;
        QString text;
        // An s cell holds an index into the shared strings read by the constructor.
        if (type == u"s") {
            bool ok = false;
            const qsizetype i = value.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= m_sharedStrings.size())
                fail(QStringLiteral("%1: bad shared string index").arg(name));
            text = m_sharedStrings.at(i);
        } else if (type == u"inlineStr" || type == u"str" || type == u"e") {
            text = value;
        } else if (type == u"b") {
            // Booleans show as TRUE for 1 and FALSE for anything else.
            text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == u"d") {
            // Date-typed cells show only the time for a time format, and date and time for a
            // date-time format or a moment off midnight. Otherwise they show only the date.
            const QDateTime moment = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!moment.isValid())
                fail(QStringLiteral("%1: bad date").arg(name));
            if (kind == FormatKind::Time)
                text = moment.time().toString(QStringLiteral("hh:mm:ss"));
            else if (kind == FormatKind::DateTime || moment.time() != QTime(0, 0))
                text = moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            else
                text = moment.date().toString(Qt::ISODate);
        } else if (type.isEmpty() || type == u"n") {
            // An empty numeric value sets no cell.
            if (value.trimmed().isEmpty())
                continue;
            const QString trimmed = value.trimmed();
            // Plain integers under a number format skip the double conversion, keeping
            // "123456789012345" exactly. Other values go through serialText, which formats them by
            // kind.
            if (kind == FormatKind::Number && isPlainInteger(trimmed)) {
                text = trimmed; // already in the general number form
            } else {
                bool ok = false;
                const double number = trimmed.toDouble(&ok);
                if (!ok || !std::isfinite(number))
                    fail(QStringLiteral("%1: bad number").arg(name));
                text = serialText(number, m_date1904, kind);
            }
        } else {
            fail(QStringLiteral("%1: unknown cell type %2").arg(name, type));
        }
        builder.setCell(row, column, text);
    }
}
