#include "data/FolderFileName.h"

#include "data/DbError.h"

#include <algorithm>

namespace {
// Characters no file name of ours holds: separators of every system, the drive colon,
// wildcards and the characters Windows refuses.
const QString ForbiddenCharacters = QStringLiteral("/\\:*?\"<>|");

bool isForbidden(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f || ForbiddenCharacters.contains(c);
}

bool hasForbiddenCharacter(const QString &name) {
    return std::any_of(name.cbegin(), name.cend(), isForbidden);
}
} // namespace

bool IsPlainFileName(const QString &name) {
    if (name.isEmpty() || name == u"." || name == u".." || hasForbiddenCharacter(name))
        return false;
    // "..\x" is caught above; a name of dots and blanks alone names its folder on Windows.
    for (const QChar c : name)
        if (c != u'.' && c != u' ')
            return true;
    return false;
}

QString UnsafeFileNameText(const QString &name, const QString &folderCaption) {
    return QStringLiteral("文件名“%1”不是“%2”文件夹中的文件名，程序不会读写或删除它"
                          "（文件名不能含有路径、“..”或盘符）。")
        .arg(name, folderCaption);
}

QString FileInFolder(const QString &folder, const QString &name, const QString &folderCaption) {
    if (!IsPlainFileName(name))
        throw DbError(UnsafeFileNameText(name, folderCaption));
    return folder + u'/' + name;
}

QString FileNameFromText(const QString &text) {
    QString name = text.trimmed();
    for (QChar &c : name)
        if (isForbidden(c))
            c = u'_';
    if (!IsPlainFileName(name))
        name = QStringLiteral("_");
    return name;
}
