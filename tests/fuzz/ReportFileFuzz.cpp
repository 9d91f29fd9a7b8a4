// The report file loader on any bytes: a report or ReportError with a message, never a crash.
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 256 * 1024)
        return -1;
    try {
        ReadReportXml(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const ReportError &) {
    }
    return 0;
}
