/*
 * Binds each main-window command to how its window opens. A child-form command gets a factory that
 * returns a new form; a dialog command gets a runner that builds a modal form on the stack, owned
 * by the widget it is handed, and drops it when exec returns. CreateMainForms makes the main
 * window and registers every command on it. It then creates three shared forms with the main
 * window as parent, stores them in globals, and hands the window to the caller.
 */
#include "app/WorkWindows.h"

#include "app/AccountSettings.h"
#include "app/Main.h"
#include "import/Aa_intodata_excel3.h"
#include "masterdata/Aa_chargetype.h"
#include "masterdata/Aa_company.h"
#include "masterdata/Aa_goods.h"
#include "masterdata/Aa_remark.h"
#include "masterdata/Aa_staff.h"
#include "masterdata/Aa_tree.h"
#include "masterdata/Aa_unit.h"
#include "printing/Pr_printconfig.h"
#include "queries/Ss_detail1.h"
#include "queries/Ss_history.h"
#include "queries/Ss_total1.h"
#include "receipts/Ss_sale.h"
#include "receipts/Ss_verify.h"
#include "settings/Xt_billconfig.h"
#include "settings/Xt_gridconfig.h"
#include "settings/Xt_myconfig.h"
#include "settings/Xt_syslog.h"
#include "ui/Importprocess.h"
#include "ui/Xt_myhint.h"
#include "ui/Xt_sharecontrol.h"

namespace {

// A command that shows a form modally, owned by the main window, and frees it afterwards.
template <typename Form> TForm_Main::DialogRunner modalForm() {
    // Serves only forms that are built from a parent widget alone. Forms that need more arguments,
    // like the tree form below, get their own lambda.
    return [](QWidget *owner) {
        Form form(owner);
        form.exec();
    };
}

} // namespace

void RegisterWorkWindows(TForm_Main &main) {
    main.registerChildForm(Command::ReceiptEntry, [] { return new TForm_SS_Sale; });
    main.registerChildForm(Command::ReceiptQuery, [] { return new TForm_SS_History; });
    main.registerDialog(Command::PrintConfig, modalForm<TForm_PR_PrintConfig>());
    main.registerChildForm(Command::ReceiptTotals, [] { return new TForm_SS_Total1; });
    main.registerChildForm(Command::ReceiptDetails, [] { return new TForm_SS_Detail1; });
    main.registerDialog(Command::VerifyReceipt, modalForm<TForm_SS_Verify>());
    main.registerChildForm(Command::GoodsCatalogue, [] { return new TForm_AA_Goods; });
    main.registerChildForm(Command::PayingParties, [] { return new TForm_AA_Company; });
    main.registerChildForm(Command::StaffCatalogue, [] { return new TForm_AA_Staff; });
    main.registerDialog(Command::GoodsUnits, modalForm<TForm_AA_Unit>());
    main.registerDialog(Command::PaymentMethods, modalForm<TForm_AA_Chargetype>());
    main.registerDialog(Command::ReceiptRemarks, modalForm<TForm_AA_Remark>());
    main.registerChildForm(Command::SystemLog, [] { return new TForm_XT_SysLog; });
    // main is captured by reference, so it must outlive this runner for the title update after a
    // save to be valid.
    main.registerDialog(Command::SystemSettings, [&main](QWidget *owner) {
        TForm_XT_Billconfig form(owner);
        form.exec();
        // Only a save changes what the main window keeps in memory.
        if (form.saved())
            main.setWindowTitle(LoadAccountSettings());
    });
    main.registerDialog(Command::GridConfig, modalForm<TForm_XT_GridConfig>());
    main.registerDialog(Command::MySettings, modalForm<TForm_XT_MyConfig>());
    main.registerDialog(Command::GoodsTypes, [](QWidget *owner) {
        // Written out rather than built by modalForm, because the tree form also takes a mode, two
        // names and a caption besides its owner.
        TForm_AA_Tree dialog(TForm_AA_Tree::Manage, QStringLiteral("aa_goodstype"),
                             QStringLiteral("goodstypeid"), QStringLiteral("商品分类"), owner);
        dialog.exec();
    });
    main.registerDialog(Command::DataImport, modalForm<TForm_AA_InToData_Excel3>());
}

std::unique_ptr<TForm_Main> CreateMainForms() {
    auto main = std::make_unique<TForm_Main>();
    RegisterWorkWindows(*main);
    // The shared forms are made only after every command is registered. Each gets the main window
    // as parent, and the globals keep pointers to them.
    Form_XT_ShareControl = new TForm_XT_ShareControl(main.get());
    Form_XT_MyHint = new TForm_XT_MyHint(main.get());
    Form_Importprocess = new TForm_Importprocess(main.get());
    return main;
}
