// The Jet-to-SQLite translator on any statement text: it translates or raises the data
// layer's error, never crashes.
#include "FuzzInput.h"

#include "data/DbError.h"
#include "data/JetDialect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192)
        return -1;
    try {
        JetDialect::translate(FuzzText(data, size));
    } catch (const DbError &) {
    }
    return 0;
}
