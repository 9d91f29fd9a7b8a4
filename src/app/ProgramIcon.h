#pragma once

#include <QIcon>

// The program's icon for its windows, in every size drawn for it (16 to 256 pixels). Each size
// is a picture of its own, so the icon stays sharp at any scale factor.
QIcon ProgramIcon();
