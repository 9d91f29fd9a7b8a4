#include "app/Startup.h"

#include "app/BookChoice.h"
#include "app/Company.h"
#include "app/CompanyInfo.h"
#include "app/ConnectionDialog.h"
#include "app/Main.h"
#include "app/ProgramIcon.h"
#include "app/QuilloApplication.h"
#include "app/SingleInstance.h"
#include "app/WorkWindows.h"
#include "app/Xt_userlogin.h"
#include "data/DatabaseSwap.h"
#include "data/Globals.h"
#include "data/Sharedm2.h"
#include "printing/PrintStyles.h"
#include "printing/report/FontSubstitutions.h"
#include "ui/CommandGuard.h"
#include "ui/QtTranslations.h"
#include "ui/UiServices.h"

#include <QDir>
#include <QLocale>
#include <QScreen>
#include <memory>

QString ProgramFolder() {
    const QString named = qEnvironmentVariable("QUILLO_APP_DIR");
    return QDir::cleanPath(named.isEmpty() ? QCoreApplication::applicationDirPath()
                                           : QDir(named).absolutePath());
}

void NameApplication() {
    QApplication::setApplicationName(AppTitle);
}

int RunQuillo(int argc, char *argv[]) {
    QuilloApplication app(argc, argv);
    // Dates are always written yyyy-mm-dd and times hh:mm:ss, whatever the user's regional
    // settings: the program names these formats wherever it converts a date.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    InstallQtTranslations();
    AppDir = ProgramFolder();
    ConnString = ChosenConnString(AppDir);
    NameApplication();
    QApplication::setWindowIcon(ProgramIcon());
    // Desktops find the menu entry and its icon for the program's windows by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLO_DESKTOP_ID));
    QApplication::setQuitOnLastWindowClosed(true);
    // Print styles and forms name the classic Chinese fonts; installed CJK faces stand in.
    InstallFontSubstitutions();

    // One copy per database file: a second one says why and ends. A book on a server is
    // locked through the program folder's file, so that one PC still runs one copy.
    SingleInstance instance(DbConnection::parseConnectionString(BuildConnString(AppDir)).dataSource);
    QString refusal;
    if (!instance.acquire(&refusal)) {
        qWarning("%s", qPrintable(refusal));
        ShowInfo(refusal);
        return 1;
    }

    std::unique_ptr<TForm_Main> mainForm;
    const bool started = RunCommand([&] {
        // A compaction or restore that a crash cut short is finished or undone first.
        const ConnectionParams database = DbConnection::parseConnectionString(ConnString);
        if (!database.server)
            RecoverDatabaseFiles(database.dataSource, database.password);
        RemoveLeftoverStyleCopies();
        if (!ConnectChosenBook())
            return;
        RunLoginDialog(LoginMode::StartUp, nullptr);
        if (!LoginOk)
            return;
        if (FirstRunPromptDue()) {
            TFrm_Company company(nullptr);
            company.setShowSavedMessage(false);
            company.makeFirstRunPrompt();
            company.exec();
        }
        mainForm = CreateMainForms();
        // Maximised; the geometry is given as well for desktops without a window manager.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            mainForm->setGeometry(screen->availableGeometry());
        mainForm->showMaximized();
    });
    if (started && mainForm)
        QApplication::exec();
    mainForm.reset();
    DisconnectDatabase();
    return 0;
}
