/*
 * Turns the idle-lock text into minutes, leniently for display and strictly for saving, and writes
 * the operator's three personal settings to the database and then to the globals.
 */
#include "settings/MyConfigRules.h"

#include "data/Globals.h"
#include "data/StatementRoutines.h"

#include <limits>

int IdleMinutesOf(const QString &text) {
    bool ok = false;
    const int minutes = text.toInt(&ok);
    // Lenient: "15" gives 15; "-5", "abc" and empty give 0.
    return ok && minutes >= 0 ? minutes : 0;
}

std::optional<int> IdleMinutesToSave(const QString &text, QString &reason) {
    bool ok = false;
    // Trimmed before parsing, but both messages quote the text as typed. Parsing as 64-bit lets
    // "99999999999" get the range message rather than the conversion one.
    const qlonglong minutes = text.trimmed().toLongLong(&ok);
    if (!ok) {
        reason = QStringLiteral("“%1”不是有效的整数值。").arg(text);
        return std::nullopt;
    }
    if (minutes < 0 || minutes > std::numeric_limits<int>::max()) {
        reason = QStringLiteral("“%1”超出范围：离开锁定时间应为0到%2之间的整数。")
                     .arg(text)
                     .arg(std::numeric_limits<int>::max());
        return std::nullopt;
    }
    reason.clear();
    return static_cast<int>(minutes);
}

bool SaveMyConfig(int idleMinutes, bool printPreview, bool defaultPrint) {
    // The two flags are written as the SQL literals true and false.
    auto yesNo = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    if (!UpdateRows(QStringLiteral("aa_staff"),
                    QStringLiteral("idlemin=") + QString::number(idleMinutes) +
                        QStringLiteral(",printpreview=") + yesNo(printPreview) +
                        QStringLiteral(",defaultprint=") + yesNo(defaultPrint),
                    QStringLiteral("name='") + QuoteSql(OperatorName) + u'\''))
        return false;
    // The globals change only after the row was updated.
    IdleMinutes = idleMinutes;
    PrintPreview = printPreview;
    DefaultPrint = defaultPrint;
    return true;
}
