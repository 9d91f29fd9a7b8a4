#pragma once

#include <QString>

// File names the program reads from stored or imported text (a style's PrintFile, a name a
// restored database carries) stay inside the folder the program puts them in. A name with a
// path separator, "..", an absolute path, a drive letter or a control character is refused
// before anything is read, written or deleted.

// Whether name is one plain file name (not empty, no folder part, not "." or "..").
bool IsPlainFileName(const QString &name);

// The message that refuses name as a file of folderCaption ("Print").
QString UnsafeFileNameText(const QString &name, const QString &folderCaption);

// folder + "/" + name; raises DbError with UnsafeFileNameText when name is not plain.
QString FileInFolder(const QString &folder, const QString &name, const QString &folderCaption);

// A text turned into a file name that can be proposed in a save dialog: separators, drive
// colons and the characters no file system accepts become "_"; "." and ".." become "_".
QString FileNameFromText(const QString &text);
