// The line-amount formula evaluator on any text: it answers a value or a "公式错误" message
// and never throws, crashes or reads outside its text.
#include "FuzzInput.h"

#include "receipts/core/FormulaEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096)
        return -1;
    const QString result = EvalFormula(FuzzText(data, size));
    if (result.isNull())
        __builtin_trap(); // every formula has an answer
    return 0;
}
