#include "settings/MyConfigRules.h"

#include "data/Globals.h"
#include "data/StatementRoutines.h"

int IdleMinutesOf(const QString &text) {
    bool ok = false;
    const int minutes = text.toInt(&ok);
    return ok && minutes >= 0 ? minutes : 0;
}

bool SaveMyConfig(int idleMinutes, bool printPreview, bool defaultPrint) {
    auto yesNo = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    if (!UpdateRows(QStringLiteral("aa_staff"),
                    QStringLiteral("idlemin=") + QString::number(idleMinutes) +
                        QStringLiteral(",printpreview=") + yesNo(printPreview) +
                        QStringLiteral(",defaultprint=") + yesNo(defaultPrint),
                    QStringLiteral("name='") + QuoteSql(OperatorName) + u'\''))
        return false;
    IdleMinutes = idleMinutes;
    PrintPreview = printPreview;
    DefaultPrint = defaultPrint;
    return true;
}
