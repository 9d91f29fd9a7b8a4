#pragma once

// Qt's own texts in Chinese: the buttons and labels of the file dialogs, the line edits'
// context menus and the other standard pieces the program shows. False when the system has
// no Chinese translation of Qt (the texts then stay English).
bool InstallQtTranslations();
