/*
 * Reads .xls workbooks through FreeXL. The constructor opens the file, refuses password-protected
 * workbooks and caches the worksheet names in FreeXL's index order, so readSheet can map a name
 * back to the index FreeXL selects. readSheet walks every cell inside the chosen sheet's
 * dimensions and hands its text to a SheetBuilder. A FreeXL status other than FREEXL_OK becomes a
 * SpreadsheetError carrying the call's name and status.
 */
#include "import/XlsReader.h"

#include "data/NumberText.h"
#include "import/SheetBuilder.h"
#include "import/SpreadsheetError.h"

#include <QFile>
#include <freexl.h>

namespace {
[[noreturn]] void fail(const char *what, int rc) {
    throw SpreadsheetError(QStringLiteral("%1 failed (%2)").arg(QString::fromLatin1(what)).arg(rc));
}

// Integers keep their decimal digits and doubles take the general number text. Text, date,
// datetime and time cells already come as text from FreeXL. A null text or any other type gives an
// empty string.
QString cellText(const FreeXL_CellValue &value) {
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return GeneralNumberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return QString();
    }
}
} // namespace

XlsReader::XlsReader(const QString &path) {
    const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        freexl_close(m_handle);
        m_handle = nullptr;
        fail("freexl_open", rc);
    }
    try {
        unsigned int info = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK)
            fail("freexl_get_info", -1);
        if (info != FREEXL_BIFF_PLAIN)
            throw SpreadsheetError(QStringLiteral("the workbook is protected by a password"));
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK)
            fail("freexl_get_info", -1);
        for (unsigned short i = 0; i < info; ++i) {
            const char *name = nullptr;
            const int nameRc = freexl_get_worksheet_name(m_handle, i, &name);
            if (nameRc != FREEXL_OK)
                fail("freexl_get_worksheet_name", nameRc);
            m_sheets.append(name ? QString::fromUtf8(name) : QString());
        }
    } catch (...) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw;
    }
}

XlsReader::~XlsReader() {
    if (m_handle)
        freexl_close(m_handle);
}

SheetTable XlsReader::readSheet(const QString &name) {
    const qsizetype index = m_sheets.indexOf(name);
    if (index < 0)
        throw SpreadsheetError(QStringLiteral("no worksheet named %1").arg(name));
    int rc = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
    if (rc != FREEXL_OK)
        fail("freexl_select_active_worksheet", rc);
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(m_handle, &rows, &columns);
    if (rc != FREEXL_OK)
        fail("freexl_worksheet_dimensions", rc);
    // The product is taken in 64 bits; for example 70,000 rows of 256 columns exceeds MaxCells and
    // is refused before any cell is read.
    if (qint64(rows) * columns > MaxCells)
        throw SpreadsheetError(QStringLiteral("too many cells"));
    SheetBuilder builder;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(m_handle, r, c, &value);
            if (rc != FREEXL_OK)
                fail("freexl_get_cell_value", rc);
            builder.setCell(r, c, cellText(value));
        }
    }
    return builder.take();
}
