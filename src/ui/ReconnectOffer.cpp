/*
 * Offers to reconnect when the connection is lost and reports how that went; it returns true,
 * whatever the answer, because it has already spoken to the operator.
 */
#include "ui/ReconnectOffer.h"

#include "data/BookReconnect.h"
#include "data/DbError.h"
#include "ui/UiServices.h"

bool OfferReconnect(const QString &failure) {
    if (!BookConnectionLost())
        return false;
    if (!AskYesNo(failure.isEmpty() ? ReconnectQuestion
                                    : failure + QStringLiteral("\r\n") + ReconnectQuestion))
        return true;
    try {
        ReconnectDatabase();
        ShowInfo(ReconnectedText);
    } catch (const DbError &error) {
        ShowInfo(QStringLiteral("无法重新连接数据库服务器。\r\n原因：") + error.message());
    }
    return true;
}
