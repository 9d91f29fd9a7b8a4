#pragma once

#include "import/SpreadsheetReader.h"

#include <QByteArray>

// A spreadsheet read by the small reader program beside the executable
// ("quillo-sheet-reader"), one short-lived child process per request, under limits of memory
// and time; the child hands the sheet names or one sheet's cells back through a pipe. A child
// that crashes, is killed or exceeds a limit becomes a SpreadsheetError that says so: the
// program goes on.
class SheetReaderProcess : public SpreadsheetReader {
public:
    // Reads the sheet names at once (the file is refused here when it is no workbook).
    explicit SheetReaderProcess(const QString &path);

    QStringList sheetNames() const override { return m_sheetNames; }
    SheetTable readSheet(const QString &name) override;

    // The reader program: beside the running executable, else the one this build made.
    static QString program();

    // What a child may use.
    struct Limits {
        qint64 memoryBytes = qint64(1536) * 1024 * 1024; // address space
        int cpuSeconds = 20;
        int wallSeconds = 60;
    };
    static Limits limits();
    static void setLimits(const Limits &limits);    // tests
    static void setProgram(const QString &program); // tests; empty: the default

    // The child's side: writes what the request yields (or the reader's error) to out.
    // Arguments: the file, and the sheet's name for a sheet (none for the names).
    static int serve(const QStringList &arguments, class QIODevice &out);

private:
    QByteArray run(const QStringList &arguments) const;

    QString m_path;
    QStringList m_sheetNames;
};
