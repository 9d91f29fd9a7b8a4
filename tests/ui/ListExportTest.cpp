// The list export: what a list shows, written to .xlsx or .csv and read back.
#include "ScriptedUiServices.h"

#include "data/Clock.h"
#include "ui/ListExport.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <memory>

#include <quazip.h>
#include <quazipfile.h>

namespace {

// A list as the list windows show it: the name column dragged in front of the code column, an
// internal column hidden, a hidden row, quantities and amounts right-aligned, and a totals row.
// Logical columns: 编号, 名称, 内部 (hidden, the row's place), 数量, 金额, 备注.
const QStringList headings = {"编号", "名称", "内部", "数量", "金额", "备注"};
// Column 2 holds each row's place, 1 to 5. The rows test CSV quoting (comma, quotes, newline), a
// trailing zero ("1234.50"), leading zeros ("007"), a negative amount, a hidden row and a totals
// row with an empty name.
const QList<QStringList> rowsInOrder = {
    {"0000001", "纸,\"A4\"", "1", "3", "37.5", "含\"引号\""},
    {"0000002", "笔", "2", "10", "1234.50", "多行\n备注"},
    {"0000003", "墨", "3", "007", "-0.3", ""},
    {"0000004", "隐藏", "4", "1", "1", "不导出"},
    {"合计", "", "5", "14", "1271.7", ""},
};
// Index 3 is "0000004" in all three list kinds: the table's swap only moves rows 0 and 1, and the
// proxy sorts place "4" into row 3.
constexpr int hiddenRow = 3;
// Section widths in pixels, by logical column.
const QList<int> widths = {90, 180, 40, 70, 100, 200};

// Logical columns 3 and 4, the quantity and amount.
bool rightColumn(int column) {
    return column == 3 || column == 4;
}

// The view's columns as they appear, and the widths the sheet must get, in shown order.
const QStringList shownHeadings = {"名称", "编号", "数量", "金额", "备注"};
// The logical widths in shown order, with the hidden column 2 dropped: name 180, code 90, then 70,
// 100, 200.
const QList<int> shownWidths = {180, 90, 70, 100, 200};

// The cells read back: numbers as "=value", text as it is.
const QList<QStringList> expectedSheet = {
    shownHeadings,
    {"纸,\"A4\"", "0000001", "=3", "=37.5", "含\"引号\""},
    {"笔", "0000002", "=10", "=1234.5", "多行\n备注"},
    {"墨", "0000003", "007", "=-0.3", ""},
    {"", "合计", "=14", "=1271.7", ""},
};

void shapeHeader(QHeaderView *header) {
    // Without this the last section would stretch to the view's width, and the sheet would not get
    // 200.
    header->setStretchLastSection(false);
    for (int c = 0; c < widths.size(); ++c)
        header->resizeSection(c, widths[c]);
    // Moves logical column 1 to visual position 0, giving the visual order 1, 0, 2, 3, 4, 5.
    header->moveSection(header->visualIndex(1), 0);
    header->hideSection(2);
}

// Three ways a list can be built, each giving the exporter its alignment, row order and hidden
// rows differently.
enum class ListKind { TreeWidget, TableWidget, ModelView };

// Builds the list in a window (the window's title suggests the file name).
QAbstractItemView *buildList(ListKind kind, QWidget *window) {
    if (kind == ListKind::TreeWidget) {
        auto *tree = new QTreeWidget(window);
        tree->setHeaderLabels(headings);
        for (int r = 0; r < rowsInOrder.size(); ++r) {
            auto *item = new QTreeWidgetItem(tree, rowsInOrder[r]);
            for (int c = 0; c < headings.size(); ++c)
                if (rightColumn(c))
                    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            // Hidden per item, so the exporter has to skip it through the tree's own state.
            item->setHidden(r == hiddenRow);
        }
        shapeHeader(tree->header());
        return tree;
    }
    if (kind == ListKind::TableWidget) {
        // Only the headings say which columns are right-aligned; the rows are stored with the
        // first two swapped and put back in order by moving the row header.
        auto *table =
            new QTableWidget(static_cast<int>(rowsInOrder.size()), static_cast<int>(headings.size()), window);
        for (int c = 0; c < headings.size(); ++c) {
            auto *heading = new QTableWidgetItem(headings[c]);
            heading->setTextAlignment(rightColumn(c) ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
            table->setHorizontalHeaderItem(c, heading);
        }
        QList<QStringList> stored = rowsInOrder;
        stored.swapItemsAt(0, 1);
        for (int r = 0; r < stored.size(); ++r)
            for (int c = 0; c < headings.size(); ++c)
                table->setItem(r, c, new QTableWidgetItem(stored[r][c]));
        // Stored row 1 holds rowsInOrder[0]; moving it to visual position 0 makes the shown order
        // match rowsInOrder again.
        table->verticalHeader()->moveSection(1, 0);
        table->setRowHidden(hiddenRow, true);
        shapeHeader(table->horizontalHeader());
        return table;
    }
    // A model stored in reverse, shown sorted by the hidden place column through a proxy.
    auto *model = new QStandardItemModel(0, static_cast<int>(headings.size()), window);
    model->setHorizontalHeaderLabels(headings);
    // Appended in reverse, so the model holds places 5 down to 1.
    for (qsizetype r = rowsInOrder.size() - 1; r >= 0; --r) {
        QList<QStandardItem *> items;
        for (int c = 0; c < headings.size(); ++c) {
            auto *item = new QStandardItem(rowsInOrder[r][c]);
            if (rightColumn(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items.append(item);
        }
        model->appendRow(items);
    }
    auto *proxy = new QSortFilterProxyModel(window);
    proxy->setSourceModel(model);
    // The places are single digits, so sorting their text puts them back as 1 to 5.
    proxy->sort(2, Qt::AscendingOrder);
    auto *view = new QTreeView(window);
    view->setModel(proxy);
    // Hides proxy row 3, the row with place "4", not source row 3.
    view->setRowHidden(hiddenRow, QModelIndex(), true);
    shapeHeader(view->header());
    return view;
}

// Returns an empty array on any failure: a missing archive, a missing entry or a failed read.
QByteArray zipEntry(const QString &zipPath, const QString &entry) {
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entry))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Turns a cell reference's letters into a zero-based column; parsing stops at the first digit.
// Example: "C7" gives 3 − 1 = 2; "AB12" gives 1×26 + 2 − 1 = 27.
int columnOfReference(const QString &reference) {
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

// What a spreadsheet reader sees in the first sheet of a workbook.
struct Sheet {
    QList<QStringList> cells;   // numbers as "=value"
    QList<QList<int>> styles;   // the style index of each cell
    QList<double> columnWidths; // in characters, as stored
    // True only for a pane frozen below the first row, with no column split.
    bool frozenHeading = false;
    QList<bool> boldStyles;       // by style index
    QList<QString> numberFormats; // by style index; empty for the general format
    // Set only after both the sheet and the styles entries were read.
    bool valid = false;
};

// Reads the shared strings first, because the sheet's cells point into them; then the cells,
// widths and pane of sheet1; then the styles, which are indexed by each cell's s attribute.
Sheet readXlsx(const QString &path) {
    Sheet sheet;
    const QByteArray sheetXml = zipEntry(path, "xl/worksheets/sheet1.xml");
    const QByteArray stylesXml = zipEntry(path, "xl/styles.xml");
    if (sheetXml.isEmpty() || stylesXml.isEmpty())
        return sheet;

    QStringList shared;
    const QByteArray sharedXml = zipEntry(path, "xl/sharedStrings.xml");
    // Every t element is taken in document order; a cell of type "s" stores an index into this
    // list. A missing entry leaves the list empty.
    for (QXmlStreamReader xml(sharedXml); !xml.atEnd();)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"t")
            shared.append(xml.readElementText());

    QXmlStreamReader xml(sheetXml);
    int row = -1;
    int column = 0;
    QString type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"row") {
            // r is 1-based. Rows are padded, so cells[row] exists even after skipped rows.
            row = attributes.value("r").toInt() - 1;
            while (sheet.cells.size() <= row) {
                sheet.cells.append(QStringList());
                sheet.styles.append(QList<int>());
            }
        } else if (xml.name() == u"c") {
            // The cells of a sparse row are padded with empty text and style 0, so each value
            // lands at its own column.
            column = columnOfReference(attributes.value("r").toString());
            type = attributes.value("t").toString();
            while (sheet.cells[row].size() <= column) {
                sheet.cells[row].append(QString());
                sheet.styles[row].append(0);
            }
            sheet.styles[row][column] = attributes.value("s").toInt();
        } else if (xml.name() == u"v") {
            const QString value = xml.readElementText();
            // Example: <c r="C2"><v>3</v></c> gives "=3". With t="s", <v>0</v> gives shared[0], or
            // empty text if that index is missing. Any other type keeps the raw text.
            sheet.cells[row][column] = type == u"s"                     ? shared.value(value.toInt())
                                       : type.isEmpty() || type == u"n" ? "=" + value
                                                                        : value;
        } else if (xml.name() == u"t") {
            // An inline string, whose text sits in a t element inside the cell instead of in v.
            sheet.cells[row][column] = xml.readElementText();
        } else if (xml.name() == u"col") {
            const int min = attributes.value("min").toInt();
            const int max = attributes.value("max").toInt();
            // min and max are 1-based and inclusive. Example: min=2, max=3, width=10 pads index 0
            // with 0, then sets indexes 1 and 2 to 10.
            for (int c = min; c <= max; ++c) {
                while (sheet.columnWidths.size() < c)
                    sheet.columnWidths.append(0);
                sheet.columnWidths[c - 1] = attributes.value("width").toDouble();
            }
        } else if (xml.name() == u"pane") {
            sheet.frozenHeading = attributes.value("state") == u"frozen" &&
                                  attributes.value("ySplit") == u"1" && attributes.value("xSplit").isEmpty();
        }
    }

    QList<bool> boldFonts;
    QHash<int, QString> formatCodes;
    // The flags keep font elements outside fonts, and xf elements outside cellXfs (such as those
    // in cellStyleXfs), from being counted.
    bool inFonts = false;
    bool inCellStyles = false;
    QList<std::pair<int, int>> cellStyles; // font, number format
    for (QXmlStreamReader styles(stylesXml); !styles.atEnd();) {
        const auto token = styles.readNext();
        const auto name = styles.name();
        if (token == QXmlStreamReader::EndElement) {
            if (name == u"fonts")
                inFonts = false;
            else if (name == u"cellXfs")
                inCellStyles = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = styles.attributes();
        if (name == u"fonts")
            inFonts = true;
        else if (name == u"cellXfs")
            inCellStyles = true;
        else if (name == u"numFmt")
            formatCodes.insert(attributes.value("numFmtId").toInt(),
                               attributes.value("formatCode").toString());
        else if (inFonts && name == u"font")
            boldFonts.append(false);
        else if (inFonts && name == u"b")
            boldFonts.last() = true;
        else if (inCellStyles && name == u"xf")
            cellStyles.append({attributes.value("fontId").toInt(), attributes.value("numFmtId").toInt()});
    }
    // Any other id that is not listed maps to an empty string, which is read as the general
    // format.
    formatCodes.insert(1, "0"); // the built-in formats a workbook does not list
    formatCodes.insert(2, "0.00");
    // Builds lists indexed by cell style. A fontId with no font reads as not bold.
    for (const auto &[font, format] : cellStyles) {
        sheet.boldStyles.append(boldFonts.value(font));
        sheet.numberFormats.append(formatCodes.value(format));
    }
    sheet.valid = true;
    return sheet;
}

// Hidden files are included and names are sorted, so a leftover temporary or partial file changes
// the result.
QStringList fileNames(const QString &dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Needed so QTest::addColumn and QFETCH can carry the enum.
Q_DECLARE_METATYPE(ListKind)

class ListExportTest : public QObject {
    Q_OBJECT

private slots:
    void xlsxHoldsWhatTheListShows_data();
    void xlsxHoldsWhatTheListShows();
    void csvIsUtf8WithByteOrderMark();
    void fileTypeFollowsTheName_data();
    void fileTypeFollowsTheName();
    void cancelledDialogDoesNothing();
    void proposesTheWindowsTitleAndTheDate_data();
    void proposesTheWindowsTitleAndTheDate();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
};

// Alignment per item, alignment only in the headings with a moved row, and order made by a proxy
// over a reversed model.
void ListExportTest::xlsxHoldsWhatTheListShows_data() {
    QTest::addColumn<ListKind>("kind");
    QTest::newRow("tree widget") << ListKind::TreeWidget;
    QTest::newRow("table widget") << ListKind::TableWidget;
    QTest::newRow("model and view, sorted by a proxy") << ListKind::ModelView;
}

void ListExportTest::xlsxHoldsWhatTheListShows() {
    QFETCH(ListKind, kind);
    QTemporaryDir dir;
    QWidget window;
    window.setWindowTitle("交款单位");
    QAbstractItemView *list = buildList(kind, &window);
    const QString path = dir.filePath("交款单位.xlsx");

    ScriptedUiServices ui;
    // The scripted save dialog will answer with this path.
    ui.answerFileName(path);
    ExportList(list);

    QCOMPARE(ui.shown().size(), 1); // the save dialog, and no message
    QCOMPARE(ui.shown()[0].kind, UiServices::Kind::SaveFile);
    QCOMPARE(ui.shown()[0].caption, QString("导出Excel"));

    const Sheet sheet = readXlsx(path);
    QVERIFY(sheet.valid);
    // The hidden row must be absent, so the sheet has exactly the heading row plus four rows.
    QCOMPARE(sheet.cells.size(), expectedSheet.size());
    for (int r = 0; r < expectedSheet.size(); ++r) {
        QStringList row = sheet.cells[r];
        // Pads the row, since a writer may leave out empty cells at the end of a row.
        while (row.size() < expectedSheet[r].size())
            row.append(QString());
        QCOMPARE(row, expectedSheet[r]);
    }
    for (int c = 0; c < shownHeadings.size(); ++c)
        QVERIFY2(sheet.boldStyles.value(sheet.styles[0][c]), qPrintable(shownHeadings[c]));
    // Row 1, column 0 is the first body cell, which must not be bold.
    QVERIFY(!sheet.boldStyles.value(sheet.styles[1][0]));
    QVERIFY(sheet.frozenHeading);
    // 1234.50 keeps its two decimals on screen.
    QCOMPARE(sheet.numberFormats.value(sheet.styles[2][3]), QString("0.00"));
    QCOMPARE(sheet.columnWidths.size(), shownWidths.size());
    for (int c = 0; c < shownWidths.size(); ++c)
        QCOMPARE(qRound(sheet.columnWidths[c] * 7), shownWidths[c]); // 7 pixels per character
}

void ListExportTest::csvIsUtf8WithByteOrderMark() {
    QTemporaryDir dir;
    QWidget window;
    QAbstractItemView *list = buildList(ListKind::TreeWidget, &window);
    const QString path = dir.filePath("清单.csv");

    ScriptedUiServices ui;
    ui.answerFileName(path);
    ExportList(list);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Expected: the UTF-8 byte order mark, CRLF line ends, and quotes around cells with a comma,
    // quote or newline, with inner quotes doubled. Numbers are written as shown ("1234.50",
    // "007"). The hidden row and hidden column are left out.
    const QByteArray expected =
        "\xEF\xBB\xBF" + QString("名称,编号,数量,金额,备注\r\n"
                                 "\"纸,\"\"A4\"\"\",0000001,3,37.5,\"含\"\"引号\"\"\"\r\n"
                                 "笔,0000002,10,1234.50,\"多行\n备注\"\r\n"
                                 "墨,0000003,007,-0.3,\r\n"
                                 ",合计,14,1271.7,\r\n")
                             .toUtf8();
    QCOMPARE(file.readAll(), expected);
    QCOMPARE(ui.shown().size(), 1);
}

void ListExportTest::fileTypeFollowsTheName_data() {
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("csv");

    // No suffix gets .xlsx added; the suffix is compared case-insensitively; any other suffix
    // keeps its name and gets .xlsx appended.
    QTest::newRow("no suffix: xlsx") << "清单"
                                     << "清单.xlsx" << false;
    QTest::newRow("xlsx") << "清单.xlsx"
                          << "清单.xlsx" << false;
    QTest::newRow("csv in capitals") << "清单.CSV"
                                     << "清单.CSV" << true;
    QTest::newRow("other suffix: xlsx added") << "清单.txt"
                                              << "清单.txt.xlsx" << false;
}

void ListExportTest::fileTypeFollowsTheName() {
    QFETCH(QString, answered);
    QFETCH(QString, written);
    QFETCH(bool, csv);

    QTemporaryDir dir;
    QWidget window;
    QAbstractItemView *list = buildList(ListKind::ModelView, &window);
    ScriptedUiServices ui;
    ui.answerFileName(dir.filePath(answered));
    ExportList(list);

    // Exactly one file, named as expected, so nothing temporary is left behind.
    QCOMPARE(fileNames(dir.path()), QStringList{written});
    if (csv) {
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("\xEF\xBB\xBF名称,编号"));
    } else {
        QCOMPARE(readXlsx(dir.filePath(written)).cells.value(0), shownHeadings);
    }
}

void ListExportTest::cancelledDialogDoesNothing() {
    QTemporaryDir dir;
    QWidget window;
    QAbstractItemView *list = buildList(ListKind::TreeWidget, &window);
    ScriptedUiServices ui;
    // An empty answer stands for a cancelled dialog.
    ui.answerFileName(QString());
    ExportList(list);

    QCOMPARE(ui.shown().size(), 1); // only the dialog
    QVERIFY(fileNames(dir.path()).isEmpty());
}

void ListExportTest::proposesTheWindowsTitleAndTheDate_data() {
    QTest::addColumn<bool>("tabbed"); // a work window inside the main window, or a window of its own
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("proposed");
    // The name is the caption, "_", the day as yyyy-MM-dd, and ".xlsx". "/" and ":" each become
    // "_".
    QTest::newRow("tabbed work window") << true << "单据汇总"
                                        << "单据汇总_2026-12-13.xlsx";
    QTest::newRow("dialog") << false << "系统日志"
                            << "系统日志_2026-12-13.xlsx";
    QTest::newRow("unsafe characters") << true << "收款/付款:明细"
                                       << "收款_付款_明细_2026-12-13.xlsx";
}

// The file name offered is the list's own window and the day, never the program's name that
// the main window around a tabbed work window carries.
void ListExportTest::proposesTheWindowsTitleAndTheDate() {
    QFETCH(bool, tabbed);
    QFETCH(QString, caption);
    QFETCH(QString, proposed);
    // A fixed clock makes the day in the proposed name predictable.
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    QWidget main;
    main.setWindowTitle("Quillo收据打印软件8.0");
    // When tabbed, work is a plain child of main, so list->window() is main with the program's
    // title; the proposed name must come from work's title instead.
    auto *work = new QWidget(tabbed ? &main : nullptr);
    // Deletes work only when it is a top-level window; in the tabbed case main owns it.
    std::unique_ptr<QWidget> ownWindow(tabbed ? nullptr : work);
    work->setWindowTitle(caption);
    // An extra level, so the title is not on the list's direct parent.
    auto *frame = new QWidget(work);
    QAbstractItemView *list = buildList(ListKind::TreeWidget, frame);
    ScriptedUiServices ui;
    // Cancelling keeps the test to the proposed name, without writing a file.
    ui.answerFileName(QString());
    ExportList(list);
    // Reset before the checks, because a failing QCOMPARE returns at once and would leave the
    // clock fixed for later tests.
    Clock::reset();
    QCOMPARE(ui.proposedFileNames().size(), 1);
    // Only the file name is compared, not the directory offered.
    QCOMPARE(QFileInfo(ui.proposedFileNames().first()).fileName(), proposed);
}

void ListExportTest::unwritableFileIsReported_data() {
    QTest::addColumn<QString>("target");   // relative to a fresh directory
    QTest::addColumn<QString>("existing"); // what the directory holds before: a file or a folder
    QTest::addColumn<bool>("readOnly");

    // A parent folder that does not exist, a target name held by a folder, and a read-only file in
    // each format.
    QTest::newRow("missing folder") << "无此目录/清单.xlsx"
                                    << "" << false;
    QTest::newRow("name of a folder") << "清单.xlsx"
                                      << "folder" << false;
    QTest::newRow("read-only file, csv") << "清单.csv"
                                         << "file" << true;
    QTest::newRow("read-only file, xlsx") << "清单.xlsx"
                                          << "file" << true;
}

void ListExportTest::unwritableFileIsReported() {
    QFETCH(QString, target);
    QFETCH(QString, existing);
    QFETCH(bool, readOnly);

    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    if (existing == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(target));
    } else if (existing == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old content");
        file.close();
    }
    if (readOnly) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // An account that can still write the file cannot test this case.
        if (QFileInfo(path).isWritable())
            QSKIP("running with rights that ignore file permissions");
    }
    // A snapshot used to check that a failed export adds or removes nothing.
    const QStringList before = fileNames(dir.path());

    QWidget window;
    QAbstractItemView *list = buildList(ListKind::TreeWidget, &window);
    ScriptedUiServices ui;
    ui.answerFileName(path);
    ExportList(list);

    // Exactly the dialog and one message: no success message and no second error.
    QCOMPARE(ui.shown().size(), 2); // the dialog, then one message
    const ScriptedUiServices::Shown &message = ui.shown()[1];
    QCOMPARE(message.kind, UiServices::Kind::Info);
    QCOMPARE(message.caption, QString("提示"));
    // startsWith allows details after the native path.
    QVERIFY2(message.text.startsWith("导出失败！\r\n无法写入文件：" + QDir::toNativeSeparators(path)),
             qPrintable(message.text));

    QCOMPARE(fileNames(dir.path()), before);
    if (existing == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A failed write must leave the existing file's content untouched.
        QCOMPARE(file.readAll(), QByteArray("old content"));
    }
}

QTEST_MAIN(ListExportTest)
#include "ListExportTest.moc"
