#pragma once

#include <QIcon>

// A picture drawn for this program, in every size the build made of it (the resource files
// :/icons/NAME-<size>.png). Each size is a picture of its own, so the icon stays sharp at any
// scale factor.
QIcon DrawnIcon(const QString &name);

// The program's icon for its windows, 16 to 256 pixels.
QIcon ProgramIcon();
