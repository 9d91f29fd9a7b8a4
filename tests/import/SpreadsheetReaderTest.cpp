// The .xls and .xlsx readers on workbooks written by real spreadsheet writers, and on files
// that are not workbooks or are damaged.
#include "import/SpreadsheetReader.h"
#include "ImportFixtures.h"
#include "import/SpreadsheetError.h"
#include "import/XlsxReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <quazip.h>
#include <quazipfile.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {
// Opens the file with openInProcess, so a refusal reaches the test as a SpreadsheetError.
SheetTable readSheet(const QString &path, const QString &sheet) {
    return SpreadsheetReader::openInProcess(path)->readSheet(sheet);
}

// Opens a file and reads all its sheets; true when it was read, false when it was refused
// with the reader's error. Any other outcome fails the test.
bool readsOrRefuses(const QString &path, QString &detail) {
    // Every sheet is read, not just opened. An exception other than SpreadsheetError is not caught
    // and fails the test.
    try {
        const auto reader = SpreadsheetReader::openInProcess(path);
        for (const QString &sheet : reader->sheetNames())
            reader->readSheet(sheet);
        return true;
    } catch (const SpreadsheetError &e) {
        detail = e.detail();
        return false;
    }
}
// Writes an .xlsx package of one sheet "S" whose worksheet (and shared strings, when given)
// are produced in pieces by the generators, so that a part of hundreds of megabytes never sits
// in the test's memory. A generator returns an empty piece when it is done.
using Pieces = std::function<QByteArray()>;

// Each piece is written to the part as it comes, at deflate level 9. The first empty piece ends
// the part, so a generator must not yield one before it is done.
void writePart(QuaZip &zip, const QString &name, const Pieces &pieces) {
    QuaZipFile part(&zip);
    QVERIFY(part.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 9));
    for (QByteArray piece = pieces(); !piece.isEmpty(); piece = pieces())
        QCOMPARE(part.write(piece), piece.size());
    part.close();
    QCOMPARE(part.getZipError(), UNZ_OK);
}

// The flag lives in a shared_ptr, so copies of the returned function share it and the text is
// given out only once between them.
Pieces once(const QByteArray &text) {
    auto done = std::make_shared<bool>(false);
    return [text, done] {
        if (*done)
            return QByteArray();
        *done = true;
        return text;
    };
}

// "head", then piece(i) for i in [0, count), then "tail".
Pieces repeated(const QByteArray &head, int count, const std::function<QByteArray(int)> &piece,
                const QByteArray &tail) {
    // The counter starts at -1: with count 2, the calls yield head, piece(0), piece(1), tail, and
    // then empty pieces from then on.
    auto next = std::make_shared<int>(-1);
    return [=] {
        const int i = (*next)++;
        if (i == -1)
            return head;
        if (i < count)
            return piece(i);
        return i == count ? tail : QByteArray();
    };
}

// A minimal package: content types, a workbook naming sheet S with relation rId1, and that
// relation pointing at worksheets/sheet1.xml. The shared strings part is written only when its
// generator is set.
void writeWorkbook(const QString &path, const Pieces &sheet, const Pieces &sharedStrings = {}) {
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    writePart(zip, QStringLiteral("[Content_Types].xml"), once("<Types/>"));
    writePart(zip, QStringLiteral("xl/workbook.xml"),
              once("<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                   "</sheets></workbook>"));
    writePart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
              once("<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
                   "</Relationships>"));
    writePart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    if (sharedStrings)
        writePart(zip, QStringLiteral("xl/sharedStrings.xml"), sharedStrings);
    zip.close();
    QCOMPARE(zip.getZipError(), UNZ_OK);
}

const QByteArray SheetHead = "<worksheet><sheetData>";
const QByteArray SheetTail = "</sheetData></worksheet>";

// The peak memory of this process so far, in megabytes.
qint64 peakMegabytes() {
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives megabytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The processor time this process has used, in milliseconds (what a loaded test machine
// does not stretch the way it stretches the wall clock).
qint64 cpuMilliseconds() {
    // User and system time are added together: 1 s 500,000 µs of user time plus 250,000 µs of
    // system time gives 1000 + 750 = 1750 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}
} // namespace

class SpreadsheetReaderTest : public QObject {
    Q_OBJECT

private slots:
    // Shared by the _data functions that run a test once for each format.
    void formats_data() {
        QTest::addColumn<QString>("ext");
        QTest::newRow("xls") << QStringLiteral("xls");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }
    void readsSheetNamesHeaderAndRows_data() { formats_data(); }
    void readsSheetNamesHeaderAndRows() {
        QFETCH(QString, ext);
        const auto reader = SpreadsheetReader::openInProcess(fixture(QStringLiteral("goods3.") + ext));
        // Both sheet names come back in workbook order.
        QCOMPARE(reader->sheetNames(), (QStringList{QStringLiteral("商品"), QStringLiteral("说明")}));
        const SheetTable table = reader->readSheet(QStringLiteral("商品"));
        QCOMPARE(table.columns,
                 (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单价")}));
        QCOMPARE(table.rows.size(), 3);
        QCOMPARE(table.rows.at(0),
                 (QStringList{QStringLiteral("A001"), QStringLiteral("铅笔"), QStringLiteral("2.5")}));
        QCOMPARE(table.rows.at(1),
                 (QStringList{QStringLiteral("A002"), QStringLiteral("稿纸"), QStringLiteral("1")}));
        QCOMPARE(table.rows.at(2),
                 (QStringList{QStringLiteral("A003"), QStringLiteral("笔记本"), QStringLiteral("12.75")}));
        const SheetTable other = reader->readSheet(QStringLiteral("说明"));
        // A sheet with only a header row gives its columns and no rows.
        QCOMPARE(other.columns, QStringList{QStringLiteral("只读这一页")});
        QVERIFY(other.rows.isEmpty());
    }

    // Numbers in the general form, dates, booleans, formulas by their result, rich text as
    // its plain text, skipped columns and rows kept empty, merged ranges in their first cell.
    void readsEveryKindOfCell_data() { formats_data(); }
    void readsEveryKindOfCell() {
        QFETCH(QString, ext);
        const SheetTable t = readSheet(fixture(QStringLiteral("cells.") + ext), QStringLiteral("数据"));
        QCOMPARE(t.columns,
                 (QStringList{QStringLiteral("文本"), QStringLiteral("整数"), QStringLiteral("小数"),
                              QStringLiteral("日期"), QStringLiteral("日期时间"), QStringLiteral("布尔"),
                              QStringLiteral("公式"), QStringLiteral("富文本"), QStringLiteral("F9"),
                              QStringLiteral("末列")}));
        // Five data rows, with the skipped third row kept as an empty list.
        QCOMPARE(t.rows.size(), 5);
        QCOMPARE(t.cell(0, 0), QStringLiteral("甲"));
        QCOMPARE(t.cell(0, 1), QStringLiteral("42"));
        QCOMPARE(t.cell(0, 2), QStringLiteral("0.1"));
        QCOMPARE(t.cell(0, 3), QStringLiteral("2024-03-05"));
        QCOMPARE(t.cell(0, 4), QStringLiteral("2024-03-05 10:20:30"));
        QCOMPARE(t.cell(0, 7), QStringLiteral("红色"));
        // The ninth header cell is empty, so the column is named F9: F and its 1-based position,
        // as namesEveryColumn shows.
        QCOMPARE(t.cell(0, 8), QString());
        QCOMPARE(t.cell(0, 9), QStringLiteral("尾"));
        QCOMPARE(t.cell(1, 0), QString());
        QCOMPARE(t.cell(1, 1), QStringLiteral("-7"));
        QCOMPARE(t.cell(1, 2), QStringLiteral("1234567.125"));
        QCOMPARE(t.rows.at(2), QStringList()); // the skipped row
        QCOMPARE(t.cell(3, 0), QStringLiteral(" 前后空格 "));
        // Very large and very small numbers come back in exponent form.
        QCOMPARE(t.cell(3, 1), QStringLiteral("1E15"));
        QCOMPARE(t.cell(3, 2), QStringLiteral("1E-6"));
        QCOMPARE(t.cell(4, 0), QStringLiteral("合并"));
        // A merged range keeps its text in its first cell, and the rest of the range reads empty.
        QCOMPARE(t.cell(4, 1), QString());
        if (ext == u"xlsx") {
            // The .xls writer stores booleans as numbers and formulas without a result.
            QCOMPARE(t.cell(0, 5), QStringLiteral("TRUE"));
            QCOMPARE(t.cell(1, 5), QStringLiteral("FALSE"));
            QCOMPARE(t.cell(0, 6), QStringLiteral("3"));
        }
    }

    void readsInlineStrings() {
        const SheetTable t = readSheet(fixture(QStringLiteral("inline.xlsx")), QStringLiteral("商品"));
        QCOMPARE(t.columns,
                 (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单价")}));
        // Cells of type inlineStr carry their text in the cell itself, with no shared strings.
        QCOMPARE(t.rows.value(0),
                 (QStringList{QStringLiteral("C001"), QStringLiteral("橡皮"), QStringLiteral("0.5")}));
    }

    // Empty and repeated column names still give one distinct name per column.
    void namesEveryColumn_data() { formats_data(); }
    void namesEveryColumn() {
        QFETCH(QString, ext);
        const auto reader = SpreadsheetReader::openInProcess(fixture(QStringLiteral("header.") + ext));
        const SheetTable t = reader->readSheet(QStringLiteral("表头"));
        // The empty second header cell becomes F2, and the second 名称 becomes 名称3, its name plus
        // its position.
        QCOMPARE(t.columns, (QStringList{QStringLiteral("名称"), QStringLiteral("F2"),
                                         QStringLiteral("名称3"), QStringLiteral("单价")}));
        QVERIFY(t.rows.isEmpty());
        const SheetTable empty = reader->readSheet(QStringLiteral("空表"));
        // A sheet with no cells at all has neither columns nor rows.
        QVERIFY(empty.columns.isEmpty());
        QVERIFY(empty.rows.isEmpty());
    }

    void dateSerials_data() {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const int date = int(XlsxReader::FormatKind::Date);
        const int time = int(XlsxReader::FormatKind::Time);
        const int both = int(XlsxReader::FormatKind::DateTime);
        // Serial 1 is the first day of the 1900 system. Serial 60 is the day that system counts
        // though the calendar lacks it, and 61 is the day after it. In the 1904 system, serial 0
        // is the first day.
        QTest::newRow("first day") << 1.0 << false << date << QStringLiteral("1900-01-01");
        QTest::newRow("the day that never was") << 60.0 << false << date << QStringLiteral("1900-02-29");
        QTest::newRow("after it") << 61.0 << false << date << QStringLiteral("1900-03-01");
        QTest::newRow("2024") << 45356.0 << false << date << QStringLiteral("2024-03-05");
        QTest::newRow("1904 system") << 0.0 << true << date << QStringLiteral("1904-01-01");
        // The fraction is the part of the day: 0.5 is noon.
        QTest::newRow("time") << 0.5 << false << time << QStringLiteral("12:00:00");
        // A time within a rounding error of midnight is carried into the next day instead of
        // showing 23:59:59.
        QTest::newRow("rounds to the next day")
            << 45356.999999999 << false << both << QStringLiteral("2024-03-06 00:00:00");
        // Serials that fall beyond year 9999, or before the first day, are written as plain
        // numbers.
        QTest::newRow("beyond 9999") << 3e6 << false << date << QStringLiteral("3000000");
        QTest::newRow("negative") << -1.0 << false << date << QStringLiteral("-1");
    }
    void dateSerials() {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(XlsxReader::serialText(serial, date1904, XlsxReader::FormatKind(kind)), text);
    }

    void formatKinds_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        // Built-in ids 14, 20 and 22 are judged with no format code at all.
        QTest::newRow("general") << 0 << QString() << int(XlsxReader::FormatKind::Number);
        QTest::newRow("built-in date") << 14 << QString() << int(XlsxReader::FormatKind::Date);
        QTest::newRow("built-in time") << 20 << QString() << int(XlsxReader::FormatKind::Time);
        QTest::newRow("built-in both") << 22 << QString() << int(XlsxReader::FormatKind::DateTime);
        // Custom ids are judged by their code. The cases require that letters in quotes, and
        // bracketed parts such as [$¥-804], [Red] and [h], do not decide the kind on their own: 0"
        // days" stays a number, while [h]:mm is a time.
        QTest::newRow("chinese date")
            << 176 << QStringLiteral("yyyy\"年\"m\"月\"d\"日\"") << int(XlsxReader::FormatKind::Date);
        QTest::newRow("minutes") << 177 << QStringLiteral("[h]:mm") << int(XlsxReader::FormatKind::Time);
        QTest::newRow("currency") << 178 << QStringLiteral("[$¥-804]#,##0.00;[Red]-#,##0.00")
                                  << int(XlsxReader::FormatKind::Number);
        QTest::newRow("scientific") << 179 << QStringLiteral("0.00E+00")
                                    << int(XlsxReader::FormatKind::Number);
        QTest::newRow("quoted letters")
            << 180 << QStringLiteral("0\" days\"") << int(XlsxReader::FormatKind::Number);
    }
    void formatKinds() {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(int(XlsxReader::formatKind(id, code)), kind);
    }

    // Files that are no workbooks are refused with the one message.
    void refusesFilesThatAreNoWorkbooks_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Each case is written under the name bad.xls, whatever its content.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("编号,名称\nA001,笔\n");
        // 8 signature bytes plus 504 zero bytes make 512 bytes of header with nothing after it.
        QTest::newRow("compound header only")
            << QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');
        QTest::newRow("zip header only") << QByteArray("PK\x03\x04", 4) + QByteArray(60, '\x01');
    }
    void refusesFilesThatAreNoWorkbooks() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        try {
            // Opening alone must throw; the test never gets to the sheets.
            SpreadsheetReader::openInProcess(path);
            QFAIL("the file was read");
        } catch (const SpreadsheetError &e) {
            QCOMPARE(e.message(), QStringLiteral("您要导入的文件错误，请重新选择！"));
        }
    }

    // A text of 10,000 characters: the .xlsx reader keeps it whole; FreeXL cannot read such
    // an .xls file at all, and the file is refused rather than read in part.
    void readsOrRefusesVeryLongTexts() {
        // Row 1, column 1 of long.xlsx holds 10,000 characters.
        QCOMPARE(readSheet(fixture(QStringLiteral("long.xlsx")), QStringLiteral("商品")).cell(1, 1),
                 QString(10000, QChar(u'长')));
        // The .xls copy is refused when it is opened.
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError,
                                 SpreadsheetReader::openInProcess(fixture(QStringLiteral("long.xls"))));
    }

    // Workbooks made to exhaust the reader: every one is refused with one of the reader's two
    // messages (damaged, too large) within 5 s, and the process never grows past 500 MB.
    void refusesSpreadsheetBombs_data() {
        QTest::addColumn<QString>("kind");
        // tooLarge picks the too-large message; otherwise the damaged-file message is expected.
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("cells in the last column down to row 1,048,576") << "rows" << true;
        QTest::newRow("a huge shared-strings table") << "strings" << true;
        QTest::newRow("3.2 million small cells") << "cells" << true;
        QTest::newRow("one text of 200 MB") << "text" << true;
        QTest::newRow("a sheet that lies about its size") << "lying" << false;
    }
    void refusesSpreadsheetBombs() {
        QFETCH(QString, kind);
        QFETCH(bool, tooLarge);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
        if (kind == u"rows") {
            // 1024 blocks of 256 rows (every fourth row number) give 262,144 cells in column XFD,
            // reaching row 1,048,573.
            writeWorkbook(path, repeated(
                                    SheetHead, 1024,
                                    [](int block) {
                                        QByteArray rows;
                                        for (int r = block * 1024 + 1; r <= block * 1024 + 1024; r += 4)
                                            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" +
                                                    QByteArray::number(r) + "\"><v>" + QByteArray::number(r) +
                                                    "</v></c></row>";
                                        return rows;
                                    },
                                    SheetTail));
        } else if (kind == u"strings") {
            // 100,000 items in each of 120 pieces make 12 million shared strings, while the sheet
            // uses only index 0.
            const QByteArray items = QByteArray("<si><t>a</t></si>").repeated(100000);
            writeWorkbook(path,
                          once(SheetHead + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + SheetTail),
                          repeated(
                              "<sst>", 120, [items](int) { return items; }, "</sst>"));
        } else if (kind == u"cells") {
            // 200,000 rows of sixteen cells: within the byte limits, beyond the cell limit.
            writeWorkbook(path, repeated(
                                    SheetHead, 800,
                                    [](int block) {
                                        QByteArray rows;
                                        for (int r = block * 250 + 1; r <= block * 250 + 250; ++r) {
                                            rows += "<row>";
                                            for (int c = 1; c <= 16; ++c)
                                                rows +=
                                                    "<c><v>" + QByteArray::number((r * c) % 10) + "</v></c>";
                                            rows += "</row>";
                                        }
                                        return rows;
                                    },
                                    SheetTail));
        } else if (kind == u"text") {
            // 200 pieces of 1 MiB make one inline text of 200 MiB in cell A1.
            const QByteArray letters(1024 * 1024, 'x');
            writeWorkbook(path, repeated(
                                    SheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>", 200,
                                    [letters](int) { return letters; }, "</t></is></c></row>" + SheetTail));
        } else {
            // A sheet of 2 MB whose directory entry says 2 KB: the reader takes no more than declared.
            writeWorkbook(path, repeated(
                                    SheetHead, 2000,
                                    [](int r) {
                                        return "<row r=\"" + QByteArray::number(r + 1) + "\"><c r=\"A" +
                                               QByteArray::number(r + 1) + "\"><v>" + QByteArray::number(r) +
                                               "</v></c></row>";
                                    },
                                    SheetTail));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const QByteArray name = "xl/worksheets/sheet1.xml";
            // The uncompressed size in the sheet's central directory entry (offset 24); the
            // directory comes after the data, so the name's last mention is in it.
            const qsizetype entry = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4), bytes.lastIndexOf(name));
            // entry > 0 confirms that a directory record was found ahead of the name.
            QVERIFY(entry > 0);
            const quint32 fake = 2048;
            // The four bytes at offset 24 of that record are overwritten with 2048.
            memcpy(bytes.data() + entry + 24, &fake, 4);
            // The patched bytes have the same length as the file, so writing them over it from the
            // start is enough.
            file.seek(0);
            file.write(bytes);
        }
        // Compression keeps every bomb under 10 MB on disk, however far it expands.
        QVERIFY2(QFileInfo(path).size() <= 10 * 1024 * 1024,
                 qPrintable(QString::number(QFileInfo(path).size())));

        QElapsedTimer clock;
        clock.start();
        // Processor time is what the limit checks; wall time is only logged.
        const qint64 cpuBefore = cpuMilliseconds();
        try {
            const auto reader = SpreadsheetReader::openInProcess(path);
            // Reading the sheet must throw: a bomb that reads through fails here.
            reader->readSheet(QStringLiteral("S"));
            QFAIL("the bomb was read");
        } catch (const SpreadsheetError &e) {
            QCOMPARE(e.message(), tooLarge ? SpreadsheetError::tooLargeText() : SpreadsheetError::userText());
        }
        const qint64 cpu = cpuMilliseconds() - cpuBefore;
        qInfo("%s: refused in %lld ms (%lld ms of processor time), peak %lld MB", qPrintable(kind),
              clock.elapsed(), cpu, peakMegabytes());
        // The 5 s limit applies to processor time spent in this process opening and reading.
        QVERIFY2(cpu < 5000, qPrintable(QString::number(cpu)));
        // Peak resident memory counts the whole test process so far, including the workbook
        // writing above.
        QVERIFY2(peakMegabytes() < 500, qPrintable(QString::number(peakMegabytes())));
    }

    // Well inside the limits: a sheet of 65,536 rows of seven columns reads whole.
    void readsASheetOfTheTemplatesSize() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.xlsx"));
        // 256 blocks of 256 rows make 65,536 rows of seven inline cells, such as A1 through G1 in
        // row 1.
        writeWorkbook(path, repeated(
                                SheetHead, 256,
                                [](int block) {
                                    QByteArray rows;
                                    for (int r = block * 256 + 1; r <= block * 256 + 256; ++r) {
                                        rows += "<row r=\"" + QByteArray::number(r) + "\">";
                                        for (char c : QByteArrayView("ABCDEFG"))
                                            rows += QByteArray("<c r=\"") + c + QByteArray::number(r) +
                                                    "\" t=\"inlineStr\"><is><t>" + c + QByteArray::number(r) +
                                                    "</t></is></c>";
                                        rows += "</row>";
                                    }
                                    return rows;
                                },
                                SheetTail));
        const SheetTable table = readSheet(path, QStringLiteral("S"));
        // Row 1 becomes the header, so 65,535 data rows remain, and the last one (index 65534)
        // ends in G65536.
        QCOMPARE(table.rows.size(), 65535);
        QCOMPARE(table.columns.size(), 7);
        QCOMPARE(table.cell(65534, 6), QStringLiteral("G65536"));
    }

    void refusesAMissingFile() {
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError,
                                 SpreadsheetReader::openInProcess(fixture(QStringLiteral("none.xls"))));
    }

    // Truncated copies of real workbooks at every length class and a few thousand copies with
    // random bytes changed: each is read or refused with the reader's error, never a crash, a
    // hang or another exception.
    void survivesDamagedFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << QStringLiteral("cells.xls");
        QTest::newRow("xlsx") << QStringLiteral("cells.xlsx");
        QTest::newRow("xlsx inline") << QStringLiteral("inline.xlsx");
    }
    void survivesDamagedFiles() {
        QFETCH(QString, name);
        QFile source(fixture(name));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray original = source.readAll();
        QTemporaryDir dir;
        // The damaged copy keeps the source's extension: cells.xlsx becomes damaged.xlsx.
        const QString path = dir.filePath(QStringLiteral("damaged.") + name.section(u'.', -1));
        // A fixed seed gives the same mutations on every run, so a failing case can be repeated.
        QRandomGenerator random(20261211);
        QElapsedTimer clock;
        clock.start();
        int read = 0;
        int refused = 0;
        int tried = 0;
        // At most 1500 copies are tried. After the 500th, the loop stops as soon as 20 s have
        // passed in total.
        for (int i = 0; i < 1500 && !(i >= 500 && clock.elapsed() > 20000); ++i, ++tried) {
            QByteArray bytes = original;
            if (i < 60) {
                // The first 60 copies are truncations to i/60 of the length: copy 0 is empty and
                // copy 30 is half the file.
                bytes.truncate(original.size() * i / 60);
            } else {
                // One to eight changes, each one a random byte, a single flipped bit, or 0xff.
                const int changes = 1 + int(random.bounded(8));
                for (int k = 0; k < changes; ++k) {
                    const int at = int(random.bounded(bytes.size()));
                    switch (random.bounded(3)) {
                    case 0:
                        bytes[at] = char(random.bounded(256));
                        break;
                    case 1:
                        bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
                        break;
                    default:
                        bytes[at] = char(0xff);
                        break;
                    }
                }
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            QElapsedTimer one;
            one.start();
            QString detail;
            if (readsOrRefuses(path, detail))
                ++read;
            else
                ++refused;
            // Each copy must be read or refused within 5 s.
            QVERIFY2(one.elapsed() < 5000,
                     qPrintable(QStringLiteral("mutation %1 took %2 ms").arg(i).arg(one.elapsed())));
        }
        qInfo("%s: %d of %d read, %d refused in %lld ms", qPrintable(name), read, tried, refused,
              clock.elapsed());
        // At least one copy must be refused; none has to be read.
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(SpreadsheetReaderTest)
#include "SpreadsheetReaderTest.moc"
