/*
 * Dialog that loads the function settings and the numbering rules into two grids and writes each
 * edited cell to the database as soon as it is posted. All those writes fall after a DbTransaction
 * that openTables starts once both reads are done. Edits arrive through itemChanged, the ellipsis
 * input box or double clicks. Each one goes through postSetting or postBillConfig, which correct
 * the value, run the update and only on success store it in m_settings or m_rules and redraw the
 * row. m_filling marks text changes made by the code itself so that itemChanged ignores them.
 * Saving commits the transaction and drops it; every other close resets it through rollback.
 */
#include "settings/Xt_billconfig.h"

#include "data/Clock.h"
#include "data/DbTransaction.h"
#include "data/Sharedm2.h"
#include "settings/SettingsGridDelegates.h"
#include "settings/SettingsGridLook.h"
#include "ui/CommandGuard.h"
#include "ui/UiServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString Tick = QStringLiteral("√");

// A column gets a width only as far as the widths list reaches. Editing starts on a click on the
// selected cell or on a key, not on a double click, so on DBGridEh2 a double click reaches
// DBGridEh2DblClick without opening an editor.
QTableWidget *makeGrid(const QString &name, const QStringList &captions, const QList<int> &widths,
                       QWidget *parent) {
    auto *grid = new QTableWidget(0, static_cast<int>(captions.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    return grid;
}

// Every grid cell is built here. A read-only cell loses only ItemIsEditable and stays selectable;
// vertical centring is always added to the given alignment.
QTableWidgetItem *cell(const QString &text, bool editable, Qt::Alignment alignment = Qt::AlignLeft) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TForm_XT_Billconfig::TForm_XT_Billconfig(QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_XT_Billconfig"));
    setWindowTitle(QStringLiteral("系统设置"));
    setMinimumSize(835, 500);
    resize(835, 500);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGridEh2 = makeGrid(QStringLiteral("DBGridEh2"),
                         {QStringLiteral("功能名称"), QStringLiteral("值"), QStringLiteral("说明")},
                         {245, 200, 330}, PageControl1);
    auto *ellipsis = new EllipsisDelegate(DBGridEh2);
    DBGridEh2->setItemDelegateForColumn(SettingValue, ellipsis);
    DBGridEh6 =
        makeGrid(QStringLiteral("DBGridEh6"),
                 {QStringLiteral("单据类型"), QStringLiteral("单据代号"), QStringLiteral("编号方式"),
                  QStringLiteral("分隔符"), QStringLiteral("起始编号"), QStringLiteral("当日日期连续流水"),
                  QStringLiteral("日期包含分隔符"), QStringLiteral("例子")},
                 {100, 64, 120, 60, 100, 64, 100, 125}, PageControl1);
    // The numbering grid also starts editing on a double click. The tick columns are read-only, so
    // a double click there only reaches DBGridEh6DblClick.
    DBGridEh6->setEditTriggers(DBGridEh6->editTriggers() | QAbstractItemView::DoubleClicked);
    DBGridEh6->setItemDelegateForColumn(CodeType, new PickListDelegate(CodeTypeTexts, DBGridEh6));
    DBGridEh6->setItemDelegateForColumn(Separator, new PickListDelegate(SeparatorTexts, DBGridEh6));
    DBGridEh6->setItemDelegateForColumn(StartNo, new PickListDelegate(StartNoTexts, DBGridEh6));
    PageControl1->addTab(DBGridEh2, QStringLiteral("功能配置"));
    PageControl1->addTab(DBGridEh6, QStringLiteral("编号配置"));

    BitBtn4 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存(&S)"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("退出(&C)"),
                              this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // With no button set to auto-default, pressing Enter inside a grid editor triggers neither
    // save nor exit.
    for (QPushButton *button : {BitBtn4, BitBtn1})
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(BitBtn4, &QPushButton::clicked, this, &TForm_XT_Billconfig::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ellipsis, &EllipsisDelegate::ellipsisClicked, this,
            &TForm_XT_Billconfig::DBGridEh2EditButtonClick);
    connect(DBGridEh2, &QTableWidget::cellDoubleClicked, this, &TForm_XT_Billconfig::DBGridEh2DblClick);
    connect(DBGridEh6, &QTableWidget::cellDoubleClicked, this, &TForm_XT_Billconfig::DBGridEh6DblClick);
    connect(DBGridEh2, &QTableWidget::itemChanged, this, &TForm_XT_Billconfig::itemChanged);
    connect(DBGridEh6, &QTableWidget::itemChanged, this, &TForm_XT_Billconfig::itemChanged);

    // Runs after every connection is made; m_filling keeps the fill from reaching itemChanged.
    openTables();
}

// Reaching the destructor with the transaction still held, for example when the window is
// destroyed without being closed, also rolls back. After a save, m_transaction is already null.
TForm_XT_Billconfig::~TForm_XT_Billconfig() {
    rollback();
}

void TForm_XT_Billconfig::openTables() {
    // Both selects and the start of the transaction run under one RunCommand. If any step throws,
    // opened is false and the save button stays disabled below.
    const bool opened = RunCommand([this] {
        DbQuery query(ShareDM1->ShareConn); // Query2, then Query6
        query.open(
            QStringLiteral("select * from xt_accountset where typeflag=0 order by remark asc,cfgkey asc"));
        for (; !query.eof(); query.next())
            m_settings.push_back({static_cast<int>(query.asInteger("accountsetid")), query.asText("name"),
                                  query.asText("remark"), query.asText("cfgvalues")});
        // The same query object is reopened on the second table after the settings loop reaches
        // eof.
        query.open(QStringLiteral("select * from xt_billconfig"));
        for (; !query.eof(); query.next()) {
            BillConfigRow row;
            row.billConfigId = static_cast<int>(query.asInteger("billconfigid"));
            row.billType = query.asText("billtype");
            row.rule.billMark = query.asText("billmark");
            row.rule.codeType = query.asText("codetype");
            row.rule.separator = query.asText("separator");
            row.rule.startNo = query.asText("startno");
            row.rule.tableName = query.asText("tablename");
            row.rule.noType = query.asBool("notype");
            row.rule.dateSeparator = query.asBool("dateseparator");
            row.example = query.asText("example");
            m_rules.push_back(row);
        }
        query.close();
        // The transaction is created only after both selects have run, so the reads themselves
        // come before it.
        m_transaction = std::make_unique<DbTransaction>(ShareDM1->ShareConn);
    });
    // The flag stays true across both fills, so none of the setItem or setText calls below posts a
    // write.
    m_filling = true;
    DBGridEh2->setRowCount(static_cast<int>(m_settings.size()));
    for (int r = 0; r < DBGridEh2->rowCount(); ++r) {
        const Setting &setting = m_settings[static_cast<size_t>(r)];
        DBGridEh2->setItem(r, SettingName, cell(setting.name, false));
        DBGridEh2->setItem(r, SettingValue, cell(setting.value, true));
        DBGridEh2->setItem(r, SettingRemark, cell(setting.remark, false));
    }
    PaintSettingsGrid(DBGridEh2);
    DBGridEh6->setRowCount(static_cast<int>(m_rules.size()));
    for (int r = 0; r < DBGridEh6->rowCount(); ++r) {
        // Every column of each row gets an item first, editable only from BillMark to StartNo.
        // showBillConfig then writes the texts, so BillType, the two tick columns and Example stay
        // read-only.
        for (int c = BillType; c <= Example; ++c) {
            const bool centred = c == NoType || c == DateSeparator;
            DBGridEh6->setItem(
                r, c,
                cell(QString(), c >= BillMark && c <= StartNo, centred ? Qt::AlignHCenter : Qt::AlignLeft));
        }
        showBillConfig(r);
    }
    PaintSettingsGrid(DBGridEh6);
    m_filling = false;
    BitBtn4->setEnabled(opened);
}

void TForm_XT_Billconfig::showSetting(int row) {
    // std::exchange saves the caller's flag. During openTables the flag is left true afterwards;
    // after a post it returns to false.
    const bool filling = std::exchange(m_filling, true);
    DBGridEh2->item(row, SettingValue)->setText(m_settings[static_cast<size_t>(row)].value);
    m_filling = filling;
}

void TForm_XT_Billconfig::showBillConfig(int row) {
    const bool filling = std::exchange(m_filling, true);
    const BillConfigRow &rule = m_rules[static_cast<size_t>(row)];
    DBGridEh6->item(row, BillType)->setText(rule.billType);
    DBGridEh6->item(row, BillMark)->setText(rule.rule.billMark);
    DBGridEh6->item(row, CodeType)->setText(rule.rule.codeType);
    DBGridEh6->item(row, Separator)->setText(rule.rule.separator);
    DBGridEh6->item(row, StartNo)->setText(rule.rule.startNo);
    // The bool columns show a tick or nothing, and they change only through DBGridEh6DblClick.
    DBGridEh6->item(row, NoType)->setText(rule.rule.noType ? Tick : QString());
    DBGridEh6->item(row, DateSeparator)->setText(rule.rule.dateSeparator ? Tick : QString());
    DBGridEh6->item(row, Example)->setText(rule.example);
    m_filling = filling;
}

// Both grids share this slot and are told apart by item->tableWidget(). Texts set while m_filling
// is true, including the redraw after a post, are ignored here.
void TForm_XT_Billconfig::itemChanged(QTableWidgetItem *item) {
    if (m_filling)
        return;
    const int row = item->row();
    if (item->tableWidget() == DBGridEh2) {
        postSetting(row, item->text());
        return;
    }
    // Works on a copy, so m_rules keeps the stored row until the write succeeds. A change in any
    // column outside BillMark to StartNo returns without writing.
    BillConfigRow edited = m_rules[static_cast<size_t>(row)];
    switch (item->column()) {
    case BillMark:
        edited.rule.billMark = item->text();
        break;
    case CodeType:
        edited.rule.codeType = item->text();
        break;
    case Separator:
        edited.rule.separator = item->text();
        break;
    case StartNo:
        edited.rule.startNo = item->text();
        break;
    default:
        return;
    }
    postBillConfig(row, edited);
}

void TForm_XT_Billconfig::postSetting(int row, const QString &value) {
    Setting &setting = m_settings[static_cast<size_t>(row)];
    // For example, the line-count row edited to 5000 is written as 4, and a yes/no row edited to 2
    // is written as 1. showSetting then puts the corrected text back into the cell.
    const QString corrected = CorrectSettingValue(setting.accountSetId, setting.remark, value);
    // A failed write keeps what the cell shows, as typed, until the window closes.
    if (!RunCommand(
            [&] { ShareDM1->ShareUpdate1.execSql(SettingUpdateStatement(setting.accountSetId, corrected)); }))
        return;
    setting.value = corrected;
    showSetting(row);
}

void TForm_XT_Billconfig::postBillConfig(int row, BillConfigRow edited) {
    // The row is corrected before the write. Its example is computed inside RunCommand from the
    // corrected rule and Clock::today(), and it goes into the same update.
    CorrectBillConfigRow(edited);
    if (!RunCommand([&edited] {
            edited.example = BillConfigExample(edited.rule, Clock::today());
            ShareDM1->ShareUpdate1.execSql(BillConfigUpdateStatement(edited));
        }))
        return;
    // The stored row and the grid change only after a successful write; on failure the cell keeps
    // the typed text and m_rules the old row.
    m_rules[static_cast<size_t>(row)] = edited;
    showBillConfig(row);
}

// The row comes from the delegate, so it is range-checked here. A cancelled box or a blank answer
// changes nothing; any other answer is still corrected in postSetting.
void TForm_XT_Billconfig::DBGridEh2EditButtonClick(int row) {
    if (row < 0 || row >= DBGridEh2->rowCount())
        return;
    QString answer;
    if (!InputBox(QStringLiteral("输入值"), QStringLiteral("值："), answer))
        return;
    answer = answer.trimmed();
    if (!answer.isEmpty())
        postSetting(row, answer);
}

void TForm_XT_Billconfig::DBGridEh2DblClick(int row, int column) {
    // Only the value column of a row whose remark equals YesNoRemark toggles. For example, 0
    // becomes 1, while 1 or any other value, such as 7, becomes 0.
    if (column != SettingValue || row < 0 || m_settings[static_cast<size_t>(row)].remark != YesNoRemark)
        return;
    postSetting(row, ToggledYesNo(m_settings[static_cast<size_t>(row)].value));
}

void TForm_XT_Billconfig::DBGridEh6DblClick(int row, int column) {
    // Only the two tick columns respond. The flag is flipped on a copy, so a failed write leaves
    // the tick as it was.
    if (row < 0 || (column != NoType && column != DateSeparator))
        return;
    BillConfigRow edited = m_rules[static_cast<size_t>(row)];
    if (column == NoType)
        edited.rule.noType = !edited.rule.noType;
    else
        edited.rule.dateSeparator = !edited.rule.dateSeparator;
    postBillConfig(row, edited);
}

void TForm_XT_Billconfig::BitBtn4Click() {
    // Does nothing when openTables could not start the transaction.
    if (!m_transaction)
        return;
    // A cell still being edited is posted first (leaving the cell commits its editor).
    for (QTableWidget *grid : {DBGridEh2, DBGridEh6}) {
        // Clearing and then restoring the current index ends the open editor, so its itemChanged
        // write runs before the commit below.
        const QModelIndex current = grid->currentIndex();
        grid->setCurrentIndex(QModelIndex());
        grid->setCurrentIndex(current);
    }
    // A failed commit keeps the transaction and the window open; leaving by any other way
    // afterwards rolls everything back.
    if (!RunCommand([this] { m_transaction->commit(); }))
        return;
    m_transaction.reset();
    m_saved = true;
    accept();
}

void TForm_XT_Billconfig::rollback() {
    // The guard rolls back everything posted since the window opened.
    m_transaction.reset();
}

// Every close passes through here. Reject, Esc and the close button give a result other than
// Accepted and roll back; accept after a commit finds m_transaction already reset.
void TForm_XT_Billconfig::done(int result) {
    if (result != QDialog::Accepted)
        rollback();
    QDialog::done(result);
}
