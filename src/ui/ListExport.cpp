/*
 * Exports what a list view shows, in its visible column and row order, to an .xlsx workbook or a
 * UTF-8 CSV file. ExportList asks for a path, opens a QSaveFile, takes the list's shape through
 * shapeOf and hands it to one of the two writers. Both writers commit the save file only after
 * everything was written. The workbook is first built with the libxlsxwriter library in a
 * temporary directory and then copied into the save file. Right-aligned columns count as numeric,
 * and plain numbers in them become real numbers with a matching decimal format. Each step returns
 * the message to show, empty on success; success also remembers the directory for the next export
 * in this run.
 */
#include "ui/ListExport.h"

#include "data/Clock.h"
#include "data/FolderFileName.h"
#include "ui/UiServices.h"
#include "ui/XlsxWriterLibrary.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

const QString exportCaption = QStringLiteral("导出Excel");

// The directory of the last export in this run, offered again by the next one.
QString lastDirectory;

// logical is the model column behind a visual position. right marks a column whose cells are
// written right-aligned and may become numbers.
struct Column {
    int logical;
    QString heading;
    int width; // pixels
    bool right;
};

// What is visible of a list: its columns in shown order and its rows in current order.
struct ListShape {
    QAbstractItemModel *model = nullptr;
    QModelIndex root;
    QList<Column> columns;
    QList<int> rows;

    // Reads under root, so a view that shows a subtree exports that level.
    QVariant cell(int row, const Column &column, int role = Qt::DisplayRole) const {
        return model->data(model->index(row, column.logical, root), role);
    }
};

bool isRightAligned(const QVariant &alignment) {
    const int flags = alignment.toInt();
    // Either flag counts. In a left-to-right layout, AlignTrailing means right.
    return (flags & Qt::AlignRight) || (flags & Qt::AlignTrailing);
}

// Only the headers of QTreeView and QTableView are consulted. Any other view keeps model order,
// exports every row and gives each column the viewport's width.
ListShape shapeOf(QAbstractItemView *list) {
    ListShape shape;
    shape.model = list->model();
    shape.root = list->rootIndex();
    QAbstractItemModel *model = shape.model;

    QHeaderView *header = nullptr;
    QHeaderView *rowHeader = nullptr;
    auto *tree = qobject_cast<QTreeView *>(list);
    auto *table = qobject_cast<QTableView *>(list);
    if (tree)
        header = tree->header();
    else if (table) {
        header = table->horizontalHeader();
        rowHeader = table->verticalHeader();
    }

    const int rowCount = model->rowCount(shape.root);
    for (int visual = 0; visual < rowCount; ++visual) {
        // Only a table has a row header that can move rows; a tree keeps the model order.
        const int row = rowHeader ? rowHeader->logicalIndex(visual) : visual;
        const bool hidden = tree    ? tree->isRowHidden(row, shape.root)
                            : table ? table->isRowHidden(row)
                                    : false;
        if (!hidden)
            shape.rows.append(row);
    }

    const int columnCount = model->columnCount(shape.root);
    // The first visible row decides each column's alignment. With no rows it is -1, and only the
    // headings count.
    const int firstRow = shape.rows.isEmpty() ? -1 : shape.rows.first();
    for (int visual = 0; visual < columnCount; ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        // Hidden columns are left out of both file kinds.
        if (header && header->isSectionHidden(logical))
            continue;
        Column column;
        column.logical = logical;
        column.heading = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        column.width = header ? header->sectionSize(logical) : list->viewport()->width();
        // A column is numeric when its cells are right-aligned (the first row tells), or, when
        // the cells say nothing, its heading is.
        const QVariant cellAlignment =
            firstRow >= 0 ? model->data(model->index(firstRow, logical, shape.root), Qt::TextAlignmentRole)
                          : QVariant();
        column.right =
            cellAlignment.isValid()
                ? isRightAligned(cellAlignment)
                : isRightAligned(model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole));
        shape.columns.append(column);
    }
    return shape;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A plain decimal number as the lists show quantities and amounts (37.5, -12, 1234.50, 1E15):
// no leading zeros, no thousands separators, at most 15 significant digits, so that the
// number in the sheet shows the same digits. Codes such as 0000001 stay text.
bool plainNumber(const QString &text, double &value, int &decimals) {
    // Trace of "-0.050": the sign is skipped and the integer part is a single 0, so it passes with
    // no significant digits. The fraction "050" gives 3 decimals; its leading 0 is skipped and 2
    // significant digits are counted.
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && text[i] == u'-')
        ++i;
    const qsizetype integerStart = i;
    while (i < n && isDigit(text[i]))
        ++i;
    const qsizetype integerDigits = i - integerStart;
    // Rejects an empty integer part (".5", "-") and leading zeros ("007"), so such texts stay
    // text.
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == u'0'))
        return false;
    // A lone leading 0 is not significant. In 0.00123, only the digits after the zeros of the
    // fraction count.
    qsizetype significant = text[integerStart] == u'0' ? 0 : integerDigits;
    decimals = 0;
    if (i < n && text[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < n && isDigit(text[i]))
            ++i;
        decimals = static_cast<int>(i - fractionStart);
        // A trailing point, as in "12.", keeps the text as text.
        if (decimals == 0)
            return false;
        qsizetype k = fractionStart;
        if (significant == 0)
            while (k < i && text[k] == u'0')
                ++k;
        // Trailing zeros of the fraction count: 1234.50 has six significant digits and keeps two
        // decimals.
        significant += i - k;
    }
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return false;
        // With an exponent no decimal format is applied, so 1.5E3 is written as a plain number.
        decimals = 0;
    }
    // Anything after the number, such as a unit, a percent sign or a space, keeps it text. So do
    // more than 15 significant digits.
    if (i != n || significant > 15)
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// Excel keeps at most 32,767 characters in a cell.
QByteArray cellText(const QString &text) {
    constexpr qsizetype limit = 32767;
    if (text.size() <= limit)
        return text.toUtf8();
    // If the cut would fall inside a surrogate pair, the high half is dropped too, so the UTF-8
    // stays well formed.
    qsizetype cut = limit;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut).toUtf8();
}

QString failure(const QString &reason) {
    return QStringLiteral("导出失败！\r\n") + reason;
}

QString unwritable(const QString &path, const QString &reason) {
    return failure(QStringLiteral("无法写入文件：%1\r\n%2").arg(QDir::toNativeSeparators(path), reason));
}

// Writes the workbook into a temporary file; an empty result, or the reason it failed.
QString writeWorkbook(const ListShape &shape, const QString &xlsxPath, const QString &tempDir) {
    QString loadError;
    // get returns null when the library is not available, with the reason in loadError.
    const XlsxWriterLibrary *library = XlsxWriterLibrary::get(loadError);
    if (!library)
        return failure(loadError);
    const XlsxWriterLibrary &x = *library;

    const QByteArray fileName = QFile::encodeName(xlsxPath);
    // options keeps only a pointer into tmpdir, so the array must live until the workbook is
    // closed. As a local of this function, it does.
    QByteArray tmpdir = QFile::encodeName(tempDir);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go straight to disk: memory stays flat
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = x.workbookNew(fileName.constData(), &options);
    if (!workbook)
        return failure(QStringLiteral("无法创建工作簿。"));
    lxw_worksheet *sheet = x.addWorksheet(workbook, nullptr);

    lxw_format *heading = x.addFormat(workbook);
    x.setBold(heading);
    lxw_format *headingRight = x.addFormat(workbook);
    x.setBold(headingRight);
    x.setAlign(headingRight, LXW_ALIGN_RIGHT);
    lxw_format *textRight = x.addFormat(workbook);
    x.setAlign(textRight, LXW_ALIGN_RIGHT);
    // Formats are cached by decimals, so all two-decimal amounts share one format with the pattern
    // "0.00".
    QHash<int, lxw_format *> numberFormats; // by decimals; none for whole numbers
    auto numberFormat = [&](int decimals) -> lxw_format * {
        if (decimals == 0)
            return nullptr;
        lxw_format *&format = numberFormats[decimals];
        if (!format) {
            format = x.addFormat(workbook);
            const QByteArray pattern = "0." + QByteArray(decimals, '0');
            x.setNumFormat(format, pattern.constData());
        }
        return format;
    };

    lxw_error error = LXW_NO_ERROR;
    // Only the first error is kept. The heading loop runs to its end regardless, while the row
    // loop stops at the first failure.
    auto check = [&error](lxw_error result) {
        if (result != LXW_NO_ERROR && error == LXW_NO_ERROR)
            error = result;
    };
    for (qsizetype c = 0; c < shape.columns.size(); ++c) {
        const Column &column = shape.columns[c];
        const auto col = static_cast<lxw_col_t>(c);
        check(x.setColumnPixels(sheet, col, col, static_cast<uint32_t>(std::max(column.width, 0)), nullptr));
        check(x.writeString(sheet, 0, col, cellText(column.heading).constData(),
                            column.right ? headingRight : heading));
    }
    // Freezes the heading row so it stays visible while scrolling.
    x.freezePanes(sheet, 1, 0);

    lxw_row_t sheetRow = 1;
    for (const int row : std::as_const(shape.rows)) {
        for (qsizetype c = 0; c < shape.columns.size() && error == LXW_NO_ERROR; ++c) {
            const Column &column = shape.columns[c];
            const auto col = static_cast<lxw_col_t>(c);
            const QString text = shape.cell(row, column).toString();
            // Empty cells are not written at all.
            if (text.isEmpty())
                continue;
            double value = 0;
            int decimals = 0;
            // Only right-aligned columns try the number test; a "123" in a left-aligned column
            // stays text.
            if (column.right && plainNumber(text, value, decimals))
                check(x.writeNumber(sheet, sheetRow, col, value, numberFormat(decimals)));
            else
                check(x.writeString(sheet, sheetRow, col, cellText(text).constData(),
                                    column.right ? textRight : nullptr));
        }
        if (error != LXW_NO_ERROR)
            break;
        ++sheetRow;
    }
    // The workbook is closed even after an error. Its own result is reported only when nothing
    // failed before.
    const lxw_error closed = x.workbookClose(workbook);
    if (error == LXW_NO_ERROR)
        error = closed;
    return error == LXW_NO_ERROR ? QString() : failure(QString::fromUtf8(x.errorText(error)));
}

// Copies a finished file into the target; an empty result, or the message to show.
QString commitCopy(const QString &source, QSaveFile &target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failure(in.errorString());
    QByteArray buffer;
    // Copied in 1 MiB chunks. A short write returns before commit, so the QSaveFile is discarded
    // and the target stays untouched.
    while (!(buffer = in.read(1 << 20)).isEmpty()) {
        if (target.write(buffer) != buffer.size())
            return unwritable(target.fileName(), target.errorString());
    }
    if (!target.commit())
        return unwritable(target.fileName(), target.errorString());
    return QString();
}

QString exportXlsx(const ListShape &shape, QSaveFile &target) {
    // Excel takes at most 1,048,576 rows, the heading row included.
    if (shape.rows.size() + 1 > static_cast<qsizetype>(LXW_ROW_MAX))
        return failure(QStringLiteral("列表有%1行，超过了Excel工作表的上限%2行，请导出为CSV文件。")
                           .arg(shape.rows.size())
                           .arg(LXW_ROW_MAX - 1));
    // The directory and the workbook in it are removed when work goes out of scope, after the copy
    // into the target.
    QTemporaryDir work;
    if (!work.isValid())
        return failure(QStringLiteral("无法创建临时文件：%1").arg(work.errorString()));
    const QString xlsxPath = work.filePath(QStringLiteral("export.xlsx"));
    const QString message = writeWorkbook(shape, xlsxPath, work.path());
    if (!message.isEmpty())
        return message;
    return commitCopy(xlsxPath, target);
}

// One CSV field: quoted when it holds a comma, a quote or a line break.
void appendCsvField(QString &line, const QString &text) {
    // For example, a"b,c is written as "a""b,c".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        QString quoted = text;
        quoted.replace(u'"', QStringLiteral("\"\""));
        line += u'"' + quoted + u'"';
    } else {
        line += text;
    }
}

QString exportCsv(const ListShape &shape, QSaveFile &target) {
    // The UTF-8 byte order mark comes first, so spreadsheet programs read the Chinese text as
    // UTF-8.
    QByteArray out("\xEF\xBB\xBF");
    // Output is buffered and written once it reaches 1 MiB, or when forced at the end. The buffer
    // is cleared after each write, and a short write shows in the result.
    auto flush = [&](bool force) {
        if (out.size() < (1 << 20) && !force)
            return true;
        const bool ok = target.write(out) == out.size();
        out.clear();
        return ok;
    };
    QString line;
    for (qsizetype c = 0; c < shape.columns.size(); ++c) {
        if (c > 0)
            line += u',';
        appendCsvField(line, shape.columns[c].heading);
    }
    line += QStringLiteral("\r\n");
    out += line.toUtf8();
    for (const int row : std::as_const(shape.rows)) {
        line.clear();
        for (qsizetype c = 0; c < shape.columns.size(); ++c) {
            if (c > 0)
                line += u',';
            appendCsvField(line, shape.cell(row, shape.columns[c]).toString());
        }
        line += QStringLiteral("\r\n");
        out += line.toUtf8();
        // A failed write ends the export without a commit, which leaves any existing file as it
        // was.
        if (!flush(false))
            return unwritable(target.fileName(), target.errorString());
    }
    if (!flush(true) || !target.commit())
        return unwritable(target.fileName(), target.errorString());
    return QString();
}

// The list's own window: the nearest widget around it with a caption. A tabbed work window
// has its caption although it is not a top-level window; the main window around it carries
// only the program's name.
QString ownCaption(const QWidget *list) {
    for (const QWidget *w = list; w; w = w->parentWidget()) {
        const QString caption = w->windowTitle().trimmed();
        // Stops at the first window even when its caption is empty, so a list never takes the
        // caption of a window outside its own.
        if (!caption.isEmpty() || w->isWindow())
            return caption;
    }
    return QString();
}

QString suggestedFileName(QAbstractItemView *list) {
    QString name = ownCaption(list);
    // The caption passes through FileNameFromText, and an empty one becomes 导出. The date is added,
    // and the file goes into the last export directory or, the first time, into Documents.
    name = name.isEmpty() ? QStringLiteral("导出") : FileNameFromText(name);
    name += u'_' + Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    if (lastDirectory.isEmpty())
        lastDirectory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(lastDirectory).filePath(name + QStringLiteral(".xlsx"));
}

// Shows the wait cursor for as long as the export runs.
class WaitCursor {
public:
    WaitCursor() {
        // Only a GUI application has a cursor to override. The same check on both sides keeps set
        // and restore paired.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void ExportList(QAbstractItemView *list) {
    // A null list, or a list without a model, does nothing.
    if (!list || !list->model())
        return;
    QString path = SaveFileName(exportCaption, suggestedFileName(list),
                                QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件（UTF-8，逗号分隔） (*.csv)"));
    if (path.isEmpty())
        return;
    // Any suffix other than csv or xlsx gets .xlsx added, so "report.txt" is written as
    // report.txt.xlsx and "report" as report.xlsx.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool csv = suffix == u"csv";
    if (!csv && suffix != u"xlsx")
        path += QStringLiteral(".xlsx");

    QString message;
    {
        // The braces end the save file and the wait cursor before any message box appears.
        WaitCursor wait;
        // The target is written through a temporary file beside it and replaced only when
        // everything was written, so a failure leaves an existing file as it was.
        QSaveFile target(path);
        if (!target.open(QIODevice::WriteOnly)) {
            message = unwritable(path, target.errorString());
        } else {
            const ListShape shape = shapeOf(list);
            message = csv ? exportCsv(shape, target) : exportXlsx(shape, target);
        }
    }
    if (!message.isEmpty()) {
        ShowInfo(message);
        return;
    }
    // Remembered only after a successful export.
    lastDirectory = QFileInfo(path).absolutePath();
}
