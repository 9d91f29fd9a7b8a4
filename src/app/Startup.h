#pragma once

#include <QString>

// The program from process start to the end of the message loop. Returns the exit code.
int RunQuillo(int argc, char *argv[]);

// The program folder (AppDir): the folder the installed launcher names in QUILLO_APP_DIR (each
// user's own), else the executable's folder, as when the program runs from its build folder.
QString ProgramFolder();

// Names the application. It sets no display name: the platform would append one to every
// window's caption, and each window shows exactly its own.
void NameApplication();
