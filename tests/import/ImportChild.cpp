// Imports the first sheet of a workbook into the database of an application directory, one
// step at a time, and says after each committed step how many rows are done. The interrupted
// import test kills it halfway.
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "import/GoodsImport.h"
#include "import/SpreadsheetReader.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: import_child APPDIR WORKBOOK\n");
        return 2;
    }
    try {
        AppDir = QString::fromLocal8Bit(argv[1]);
        ConnString = BuildConnString(AppDir);
        ConnectDatabase();
        const auto reader = SpreadsheetReader::open(QString::fromLocal8Bit(argv[2]));
        const SheetTable sheet = reader->readSheet(reader->sheetNames().first());
        GoodsImport run(sheet, AutoMatchFields(ImportCategory::byNumber(0)->fields, sheet.columns));
        while (!run.atEnd()) {
            run.step(60000);
            std::printf("committed %lld\n", static_cast<long long>(run.rowsDone()));
            std::fflush(stdout);
        }
        DisconnectDatabase();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
