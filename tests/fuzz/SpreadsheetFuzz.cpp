// One spreadsheet reader (.xls through FreeXL, or .xlsx through QuaZip and the XML reader, as
// QUILLO_FUZZ_SUFFIX says) on any file: every sheet is read or the file is refused with
// SpreadsheetError; never a crash, a hang or another exception.
#include "FuzzInput.h"

#include "import/SpreadsheetError.h"
#include "import/SpreadsheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1024 * 1024)
        return -1;
    const QString path = FuzzFile(data, size, QUILLO_FUZZ_SUFFIX);
    try {
        const auto reader = SpreadsheetReader::openInProcess(path);
        for (const QString &sheet : reader->sheetNames())
            reader->readSheet(sheet);
    } catch (const SpreadsheetError &) {
    }
    return 0;
}
