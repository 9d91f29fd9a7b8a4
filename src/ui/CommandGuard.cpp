#include "ui/CommandGuard.h"

#include "core/AppError.h"
#include "ui/UiServices.h"

bool RunCommand(const std::function<void()> &command) {
    try {
        command();
        return true;
    } catch (const AppError &error) {
        ShowError(error.message());
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    return false;
}
