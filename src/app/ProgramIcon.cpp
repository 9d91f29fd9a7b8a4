/*
 * Builds an icon from every resource picture whose name matches, adding one file per size found; a
 * name with no matches gives an empty icon.
 */
#include "app/ProgramIcon.h"

#include <QDir>

QIcon DrawnIcon(const QString &name) {
    // Each picture tells its own size.
    QIcon icon;
    const QDir pictures(QStringLiteral(":/icons"));
    for (const QString &file : pictures.entryList({name + QStringLiteral("-*.png")}, QDir::Files))
        icon.addFile(pictures.filePath(file));
    return icon;
}

QIcon ProgramIcon() {
    return DrawnIcon(QStringLiteral("quillo"));
}
