// One spreadsheet reader on any file: every sheet is read or the file is refused with
// SpreadsheetError; never a crash, a hang or another exception.
//
// fuzz_xlsx runs the .xlsx reader (QuaZip and our XML reader) in this process. fuzz_xls goes
// the way the program goes for an .xls file: through the reader program in its child process,
// because FreeXL itself has memory faults on damaged files (a crash there must end the child
// only and come back as the reader's clear message).
#include "FuzzInput.h"

#include "import/SheetReaderProcess.h"
#include "import/SpreadsheetError.h"
#include "import/SpreadsheetReader.h"

#include <limits>

namespace {
std::unique_ptr<SpreadsheetReader> OpenReader(const QString &path) {
#if QUILLO_FUZZ_CHILD
    static const bool limited = [] {
        // The fuzz build's reader runs under AddressSanitizer, which reserves far more address
        // space than the program's limit allows; time stays bounded.
        SheetReaderProcess::Limits limits;
        limits.memoryBytes = std::numeric_limits<qint64>::max();
        limits.cpuSeconds = 5;
        limits.wallSeconds = 8;
        SheetReaderProcess::setLimits(limits);
        return true;
    }();
    Q_UNUSED(limited);
    return SpreadsheetReader::open(path);
#else
    return SpreadsheetReader::openInProcess(path);
#endif
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1024 * 1024)
        return -1;
    const QString path = FuzzFile(data, size, QUILLO_FUZZ_SUFFIX);
    try {
        const auto reader = OpenReader(path);
        for (const QString &sheet : reader->sheetNames())
            reader->readSheet(sheet);
    } catch (const SpreadsheetError &) {
    }
    return 0;
}
