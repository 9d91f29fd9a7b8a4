#include "app/WorkWindows.h"

#include "app/AccountSettings.h"
#include "app/Main.h"
#include "queries/Ss_history.h"
#include "receipts/Ss_sale.h"
#include "settings/Xt_billconfig.h"
#include "settings/Xt_gridconfig.h"
#include "settings/Xt_myconfig.h"
#include "settings/Xt_syslog.h"
#include "ui/ChildTabHost.h"
#include "ui/Importprocess.h"
#include "ui/Xt_myhint.h"
#include "ui/Xt_sharecontrol.h"

void RegisterWorkWindows(TForm_Main &main) {
    main.registerChildForm(EntryCaption, [] { return new TForm_SS_Sale; });
    main.registerChildForm(TForm_SS_History::Caption, [] { return new TForm_SS_History; });
    main.registerChildForm(TForm_XT_SysLog::Caption, [] { return new TForm_XT_SysLog; });
    main.registerDialog(QStringLiteral("系统设置"), [&main](QWidget *owner) {
        TForm_XT_Billconfig form(owner);
        form.exec();
        // Only a save changes what the main window keeps in memory.
        if (form.saved())
            main.setWindowTitle(LoadAccountSettings());
    });
    main.registerDialog(QStringLiteral("表格列配置"), [](QWidget *owner) {
        TForm_XT_GridConfig form(owner);
        form.exec();
    });
    main.registerDialog(QStringLiteral("我的设置"), [](QWidget *owner) {
        TForm_XT_MyConfig form(owner);
        form.exec();
    });
}

std::unique_ptr<TForm_Main> CreateMainForms() {
    auto main = std::make_unique<TForm_Main>();
    RegisterWorkWindows(*main);
    Form_XT_ShareControl = new TForm_XT_ShareControl(main.get());
    Form_XT_MyHint = new TForm_XT_MyHint(main.get());
    Form_Importprocess = new TForm_Importprocess(main.get());
    return main;
}
