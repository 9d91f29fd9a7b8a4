#include "app/WorkWindows.h"

#include "app/Main.h"
#include "printing/Pr_printconfig.h"
#include "queries/Ss_detail1.h"
#include "queries/Ss_history.h"
#include "queries/Ss_total1.h"
#include "receipts/Ss_sale.h"
#include "ui/ChildTabHost.h"
#include "ui/Importprocess.h"
#include "ui/Xt_myhint.h"
#include "ui/Xt_sharecontrol.h"

void RegisterWorkWindows(TForm_Main &main) {
    main.registerChildForm(EntryCaption, [] { return new TForm_SS_Sale; });
    main.registerChildForm(TForm_SS_History::Caption, [] { return new TForm_SS_History; });
    main.registerDialog(TForm_PR_PrintConfig::Caption, [](QWidget *owner) {
        TForm_PR_PrintConfig dialog(owner);
        dialog.exec();
    });
    main.registerChildForm(TForm_SS_Total1::Caption, [] { return new TForm_SS_Total1; });
    main.registerChildForm(TForm_SS_Detail1::Caption, [] { return new TForm_SS_Detail1; });
}

std::unique_ptr<TForm_Main> CreateMainForms() {
    auto main = std::make_unique<TForm_Main>();
    RegisterWorkWindows(*main);
    Form_XT_ShareControl = new TForm_XT_ShareControl(main.get());
    Form_XT_MyHint = new TForm_XT_MyHint(main.get());
    Form_Importprocess = new TForm_Importprocess(main.get());
    return main;
}
