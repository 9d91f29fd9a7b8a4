// The reader of a receipt's verification text (what 验证收据 is given, pasted or decoded from a
// picture) on any text: it answers fields or nothing, never crashes; and what it accepts is
// written back by the maker to a text it reads as the same fields.
#include "FuzzInput.h"

#include "data/ReceiptCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096)
        return -1;
    const std::optional<ReceiptCodeFields> fields = ParseReceiptCode(FuzzText(data, size));
    if (!fields)
        return 0;
    if (!fields->date.isValid() || fields->mac.size() != ReceiptMacLength)
        __builtin_trap();
    const QString again = ReceiptVerificationText(QByteArrayLiteral("fuzz secret"), fields->billCode,
                                                  fields->date, fields->totalFen);
    const std::optional<ReceiptCodeFields> reread = ParseReceiptCode(again);
    if (!reread || reread->billCode != fields->billCode || reread->date != fields->date ||
        reread->totalFen != fields->totalFen)
        __builtin_trap();
    return 0;
}
