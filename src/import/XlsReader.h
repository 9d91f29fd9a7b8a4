#pragma once

#include "import/SpreadsheetReader.h"

// .xls workbooks (BIFF in a compound file), read with FreeXL.
class XlsReader : public SpreadsheetReader {
public:
    explicit XlsReader(const QString &path);
    ~XlsReader() override;
    XlsReader(const XlsReader &) = delete;
    XlsReader &operator=(const XlsReader &) = delete;

    QStringList sheetNames() const override { return m_sheets; }
    SheetTable readSheet(const QString &name) override;

private:
    const void *m_handle = nullptr;
    QStringList m_sheets;
};
