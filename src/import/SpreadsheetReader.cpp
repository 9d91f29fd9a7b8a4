/*
 * Creates spreadsheet readers. open hands every file to the child-process reader. openInProcess
 * reads the file's first eight bytes and builds the .xls or .xlsx reader whose signature they
 * match, turning any other exception from those constructors into SpreadsheetError.
 */
#include "import/SpreadsheetReader.h"

#include "import/SheetReaderProcess.h"
#include "import/SpreadsheetError.h"
#include "import/XlsReader.h"
#include "import/XlsxReader.h"

#include <QFile>

std::unique_ptr<SpreadsheetReader> SpreadsheetReader::open(const QString &path) {
    return std::make_unique<SheetReaderProcess>(path);
}

std::unique_ptr<SpreadsheetReader> SpreadsheetReader::openInProcess(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SpreadsheetError(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    // A file shorter than eight bytes yields a shorter head, which matches neither signature and
    // ends in the error below.
    const QByteArray head = file.read(8);
    file.close();
    try {
        if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
            return std::make_unique<XlsReader>(path);
        if (head.startsWith("PK\x03\x04"))
            return std::make_unique<XlsxReader>(path);
    } catch (const SpreadsheetError &) {
        throw;
    } catch (const std::exception &e) {
        throw SpreadsheetError(QString::fromLocal8Bit(e.what()));
    }
    throw SpreadsheetError(QStringLiteral("%1 is neither an .xls nor an .xlsx workbook").arg(path));
}
