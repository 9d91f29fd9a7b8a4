#include "app/ProgramIcon.h"

#include <QDir>

QIcon ProgramIcon() {
    // The build puts every size into the resources; each picture tells its own size.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/program-icon"));
    for (const QString &file : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(file));
    return icon;
}
