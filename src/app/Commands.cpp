/*
 * Holds the one static table of main-window commands, in menu order, which the menus, tool bar and
 * lookups all read. Each row gives a command's caption, menu index, separator, how it opens, who
 * may run it, refusal text, shortcut, tool tip and optional tool button. The table is built on
 * first use. A hash from id to row is built on the first CommandEntryOf call. ToolBarGroups lists
 * which commands appear on the tool bar and in what groups.
 */
#include "app/Commands.h"

#include "app/OperatorLogin.h"
#include "ui/ChildTabHost.h"

#include <QHash>

namespace {
// The Menu values 0–4 are indices into MainMenuTitles(), so both must keep the same order:
// SystemMenu is "系统(&S)" and HelpMenu is "帮助(&H)".
enum Menu { SystemMenu, BasicMenu, BusinessMenu, ToolsMenu, HelpMenu };

using O = CommandOpens;
using R = CommandRights;

// Each row's fields are: id, caption, menu, separatorBefore, opens, rights, refusal, shortcut,
// toolTip, button. Only the administrator rows carry a refusal (RefusalText, or CompanyRefusalText
// for 公司信息). A button of {} has empty text and so gives no tool button.
QList<CommandEntry> buildTable() {
    // An empty string standing for "no refusal", "no tool tip", "hint same as text" or "no drawn
    // icon".
    const QString none;
    // clang-format off
    return {
        {Command::CompanyInfo, QStringLiteral("公司信息"), SystemMenu, false, O::Action, R::Administrator, CompanyRefusalText, {}, none, {}},
        {Command::SystemSettings, QStringLiteral("系统设置"), SystemMenu, false, O::Dialog, R::Administrator, RefusalText, {}, none, {}},
        {Command::SystemLog, QStringLiteral("系统日志"), SystemMenu, false, O::ChildWindow, R::Administrator, RefusalText, {}, none, {}},
        {Command::DataImport, QStringLiteral("数据导入"), SystemMenu, false, O::Dialog, R::Administrator, RefusalText, {}, none, {}},
        {Command::BackupDatabase, QStringLiteral("备份数据库"), SystemMenu, true, O::Action, R::Administrator, RefusalText, {}, none, {}},
        {Command::RestoreDatabase, QStringLiteral("恢复数据库"), SystemMenu, false, O::Action, R::Administrator, RefusalText, {}, none, {}},
        {Command::CompactDatabase, QStringLiteral("压缩数据库"), SystemMenu, false, O::Action, R::Everyone, none, {}, none, {}},
        {Command::ChangePassword, QStringLiteral("更改登陆密码"), SystemMenu, true, O::Action, R::Everyone, none, {}, none, {}},
        {Command::ChangeOperator, QStringLiteral("更换操作员"), SystemMenu, false, O::Action, R::Everyone, none, {}, none, {}},
        {Command::LeaveLock, QStringLiteral("离开锁定"), SystemMenu, false, O::Action, R::Everyone, none, QKeySequence(Qt::Key_F12), none, {}},
        {Command::ExitProgram, QStringLiteral("退出系统"), SystemMenu, true, O::Action, R::Everyone, none, {}, none,
         {QStringLiteral("退出系统"), none, QStyle::SP_DialogCloseButton, none}},

        {Command::GoodsUnits, QStringLiteral("商品单位"), BasicMenu, false, O::Dialog, R::Everyone, none, {}, none, {}},
        {Command::GoodsTypes, QStringLiteral("商品分类"), BasicMenu, false, O::Dialog, R::Everyone, none, {}, none, {}},
        {Command::GoodsCatalogue, QStringLiteral("商品目录"), BasicMenu, false, O::ChildWindow, R::Everyone, none, {}, none, {}},
        {Command::PaymentMethods, QStringLiteral("收款方式"), BasicMenu, true, O::Dialog, R::Everyone, none, {}, none, {}},
        {Command::ReceiptRemarks, QStringLiteral("收据备注"), BasicMenu, false, O::Dialog, R::Everyone, none, {}, none, {}},
        {Command::PayingParties, QStringLiteral("交款单位"), BasicMenu, true, O::ChildWindow, R::Everyone, none, {}, none, {}},
        {Command::StaffCatalogue, QStringLiteral("员工目录"), BasicMenu, false, O::ChildWindow, R::Everyone, none, {}, none, {}},

        {Command::ReceiptEntry, EntryCaption, BusinessMenu, false, O::ChildWindow, R::Everyone, none, {}, none,
         {QStringLiteral("   单据录入   "), none, QStyle::SP_FileIcon, none}},
        {Command::ReceiptQuery, QStringLiteral("单据查询"), BusinessMenu, false, O::ChildWindow, R::Everyone, none, {}, none,
         {QStringLiteral("单据查询"), QStringLiteral("打印、修改、复制、删除单据"), QStyle::SP_FileDialogContentsView, none}},
        {Command::ReceiptTotals, QStringLiteral("单据汇总"), BusinessMenu, true, O::ChildWindow, R::Everyone, none, {}, none,
         {QStringLiteral("单据汇总"), QStringLiteral("对账汇总"), QStyle::SP_FileDialogListView, none}},
        {Command::ReceiptDetails, QStringLiteral("单据明细"), BusinessMenu, false, O::ChildWindow, R::Everyone, none, {}, none,
         {QStringLiteral("单据明细"), QStringLiteral("对账明细"), QStyle::SP_FileDialogDetailedView, none}},
        {Command::VerifyReceipt, QStringLiteral("验证收据"), BusinessMenu, true, O::Dialog, R::Everyone, none, {}, none, {}},

        {Command::MySettings, QStringLiteral("我的设置"), ToolsMenu, false, O::Dialog, R::Everyone, none, {}, none, {}},
        {Command::PrintConfig, QStringLiteral("打印配置"), ToolsMenu, false, O::Dialog, R::Everyone, none, {}, none,
         {QStringLiteral("打印配置"), none, QStyle::SP_CustomBase, QStringLiteral("print-styles")}},
        {Command::GridConfig, QStringLiteral("表格列配置"), ToolsMenu, false, O::Dialog, R::Everyone, none, {}, none,
         {QStringLiteral("表格列配置"), QStringLiteral("自定义单据录入中表格显示明细，如列宽、列名、排序等等"),
          QStyle::SP_FileDialogInfoView, none}},
        {Command::SyncStandardTime, QStringLiteral("同步标准时间"), ToolsMenu, true, O::Action, R::Everyone, none, {},
         QStringLiteral("此功能需连接上互联网"), {}},
        {Command::InstallFolder, QStringLiteral("安装目录"), ToolsMenu, false, O::Action, R::Everyone, none, {}, none, {}},
        {Command::Calculator, QStringLiteral("计算器"), ToolsMenu, false, O::Action, R::Everyone, none, {}, none, {}},

        {Command::OnlineUpdate, QStringLiteral("在线升级"), HelpMenu, false, O::Action, R::Everyone, none, {}, none,
         {QStringLiteral("在线升级"), QStringLiteral("免费升级到最新版本"), QStyle::SP_CustomBase, QStringLiteral("online-update")}},
        {Command::Faq, QStringLiteral("常见问题"), HelpMenu, true, O::Action, R::Everyone, none, {}, none, {}},
        {Command::News, QStringLiteral("最新功能"), HelpMenu, false, O::Action, R::Everyone, none, {}, none, {}},
        {Command::Website, QStringLiteral("官方网站"), HelpMenu, false, O::Action, R::Everyone, none, {}, none, {}},
        {Command::Feedback, QStringLiteral("在线反馈"), HelpMenu, false, O::Action, R::Everyone, none, {}, none,
         {QStringLiteral("联系我们"), QStringLiteral("若需帮助，请联系我们"), QStyle::SP_DialogHelpButton, none}},
        {Command::ReadMe, QStringLiteral("自述文件"), HelpMenu, false, O::Action, R::Everyone, none, {}, none, {}},
        {Command::About, QStringLiteral("关于..."), HelpMenu, true, O::Action, R::Everyone, none, {}, none, {}},
    };
    // clang-format on
}
} // namespace

const QStringList &MainMenuTitles() {
    // Must stay in the same order as the Menu enum above.
    static const QStringList titles{QStringLiteral("系统(&S)"), QStringLiteral("基础数据(&J)"),
                                    QStringLiteral("业务(&Y)"), QStringLiteral("工具(&G)"),
                                    QStringLiteral("帮助(&H)")};
    return titles;
}

const QList<CommandEntry> &CommandTable() {
    // The table is built once, on the first call. References returned by this function and by
    // CommandEntryOf stay valid for the life of the program.
    static const QList<CommandEntry> table = buildTable();
    return table;
}

const CommandEntry &CommandEntryOf(Command id) {
    // Maps each id to its row index, built once. Each Command value has exactly one row, so every
    // lookup finds its own row. An id missing from the table would give row 0 through value()'s
    // default, and a duplicated id would map to its later row.
    static const QHash<Command, qsizetype> index = [] {
        QHash<Command, qsizetype> byId;
        for (qsizetype i = 0; i < CommandTable().size(); ++i)
            byId.insert(CommandTable()[i].id, i);
        return byId;
    }();
    return CommandTable()[index.value(id)];
}

const QList<QList<Command>> &ToolBarGroups() {
    // Every command listed here has a non-empty button in the table. These nine are exactly the
    // rows that have buttons.
    static const QList<QList<Command>> groups{
        {Command::ReceiptEntry, Command::ReceiptQuery, Command::ReceiptTotals, Command::ReceiptDetails},
        {Command::PrintConfig, Command::GridConfig},
        {Command::OnlineUpdate, Command::Feedback},
        {Command::ExitProgram},
    };
    return groups;
}

// Scans in menu order and compares captions exactly; the first match wins. *id is left untouched
// when nothing matches.
bool CommandOfCaption(const QString &caption, Command *id) {
    for (const CommandEntry &entry : CommandTable())
        if (entry.caption == caption) {
            *id = entry.id;
            return true;
        }
    return false;
}
