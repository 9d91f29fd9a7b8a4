// Opens "系统设置" on the database of an application directory, changes every function
// setting and the start number of every numbering rule in the grids, says "posted", and then
// waits to be killed: the settings test kills it while the window is still open.
#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "settings/Xt_billconfig.h"

#include <QApplication>
#include <QTableWidget>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: settings_child APPDIR [CONNECTION STRING]\n");
        return 2;
    }
    try {
        AppDir = QString::fromLocal8Bit(argv[1]);
        // The book is the directory's file unless a connection string (a server's) is given.
        ConnString = argc == 3 ? QString::fromLocal8Bit(argv[2]) : BuildConnString(AppDir);
        ConnectDatabase();
        TForm_XT_Billconfig form;
        form.show();
        auto *settings = form.findChild<QTableWidget *>(QStringLiteral("DBGridEh2"));
        auto *rules = form.findChild<QTableWidget *>(QStringLiteral("DBGridEh6"));
        if (!settings || !rules) {
            std::fprintf(stderr, "no settings grids\n");
            return 1;
        }
        for (int r = 0; r < settings->rowCount(); ++r)
            settings->item(r, TForm_XT_Billconfig::SettingValue)->setText(QStringLiteral("7"));
        for (int r = 0; r < rules->rowCount(); ++r)
            rules->item(r, TForm_XT_Billconfig::StartNo)->setText(QStringLiteral("99"));
        std::printf("posted\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
