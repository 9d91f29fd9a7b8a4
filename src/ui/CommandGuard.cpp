#include "ui/CommandGuard.h"

#include "core/AppError.h"
#include "ui/ReconnectOffer.h"
#include "ui/UiServices.h"

bool RunCommand(const std::function<void()> &command) {
    // A connection to the server that is gone is the reason of any failure: the question to
    // connect again takes the place of the error.
    try {
        command();
        return true;
    } catch (const AppError &error) {
        if (!OfferReconnect())
            ShowError(error.message());
    } catch (const std::exception &error) {
        if (!OfferReconnect())
            ShowError(QString::fromUtf8(error.what()));
    }
    return false;
}
