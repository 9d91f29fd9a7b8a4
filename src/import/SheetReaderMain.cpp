// quillo-sheet-reader: reads one spreadsheet request for the program (see SheetReaderProcess)
// and writes the answer to its standard output.
#include "import/SheetReaderProcess.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    const int code = SheetReaderProcess::serve(arguments, out);
    out.flush();
    return code;
}
