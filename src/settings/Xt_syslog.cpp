/*
 * Shows the operation log as a checkable list filtered by a range and an optional keyword, and
 * reports whether the log's hash chain is intact. Each filter change builds CurrentFilter from the
 * range box, the keyword and today's date, then goes through LoadList. LoadList reloads the keys,
 * selects the first row and checks the chain again. The chain check fills the status-bar labels
 * and remembers the first broken logid. The locate button uses that logid to switch to the whole
 * log and select that row. Deleting ticked rows runs as a batch, and the chain is checked once
 * more after it.
 */
#include "settings/Xt_syslog.h"

#include "data/Clock.h"
#include "data/OperationLog.h"
#include "settings/SysLogFilter.h"
#include "ui/FormToolButton.h"
#include "ui/Importprocess.h"
#include "ui/ListExport.h"
#include "ui/ServiceWindowLook.h"
#include "ui/UiServices.h"
#include "ui/Xt_myhint.h"
#include "ui/list/ListBatch.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListSearchBar.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListTickCommands.h"
#include "ui/list/ListView.h"
#include "ui/list/ListWindowLayout.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Four text columns with their widths in pixels, in the order the list view is built with.
const ListColumns SysLogColumns{
    TextColumn(QStringLiteral("操作员"), 120), TextColumn(QStringLiteral("操作时间"), 130),
    TextColumn(QStringLiteral("单据编号"), 145), TextColumn(QStringLiteral("事件"), 300)};

} // namespace

TForm_XT_SysLog::TForm_XT_SysLog(QWidget *parent)
    : TChildForm(Caption, parent) {
    setObjectName(QStringLiteral("Form_XT_SysLog"));
    setMinimumSize(835, 500);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    SearchBarDescription search;
    search.ranges = SysLogRangeTexts;
    search.textLabel = QStringLiteral("关键词：");
    search.textMinimumWidth = 200;
    search.spacingAfter = 0;
    // The search bar puts its range box, keyword box and search button into bar. The form keeps
    // pointers to them under its own names so that the slots below can read them.
    SearchBar = new ListSearchBar(search, this, bar);
    ComboBox2 = SearchBar->rangeBox();
    Edit1 = SearchBar->textBox();
    SpeedButton3 = SearchBar->searchButton();
    SpBtClose = FormToolButton(this, QStringLiteral("SpBtClose"), QStringLiteral("退出"),
                               QStyle::SP_DialogCloseButton);
    bar->addWidget(SpBtClose);

    ListView1 = new ListView(SysLogColumns, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCheckable(true);
    // A first click on a heading sorts that column in descending text order.
    ListView1->setFirstClick(ListSortRule::FirstClick::TextDescending);

    StatusBar1 = new ListStatusBar(true, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->follow(ListView1);
    LabelChain = new QLabel(this);
    LabelChain->setObjectName(QStringLiteral("LabelChain"));
    LabelChainHead = new QLabel(this);
    LabelChainHead->setObjectName(QStringLiteral("LabelChainHead"));
    LabelChainHead->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnChainRow = new QToolButton(this);
    BtnChainRow->setObjectName(QStringLiteral("BtnChainRow"));
    BtnChainRow->setText(QStringLiteral("定位被改动的行"));
    BtnChainRow->setAutoRaise(true);
    // Hidden until CheckLogChain finds a chain that is not intact.
    BtnChainRow->hide();
    StatusBar1->addPermanentWidget(LabelChain);
    StatusBar1->addPermanentWidget(BtnChainRow);
    StatusBar1->addPermanentWidget(LabelChainHead);

    // The delete and export actions are added after the four entries that MakeListPopup builds. N1
    // is connected to LoadList below.
    std::tie(PopupMenu1, N1, N2, N3, N4) = MakeListPopup(QStringLiteral("PopupMenu1"), ListView1, this);
    N5 = PopupMenu1->addAction(QStringLiteral("删除"));
    PopupMenu1->addSeparator();
    N6 = PopupMenu1->addAction(QStringLiteral("导出Excel"));
    N5->setObjectName(QStringLiteral("N5"));
    N6->setObjectName(QStringLiteral("N6"));

    // The list gets stretch factor 1, so the list grows with the window and the status bar does
    // not.
    QBoxLayout *layout = ListWindowLayout(this, bar);
    layout->addWidget(ListView1, 1);
    layout->addWidget(StatusBar1);

    // A change of range reloads at once. Code that sets the index itself blocks the box's signals,
    // so that no second, unwanted load runs.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TForm_XT_SysLog::ComboBox2Change);
    connect(SearchBar, &ListSearchBar::searchRequested, this, &TForm_XT_SysLog::SpeedButton3Click);
    connect(SpBtClose, &QToolButton::clicked, this, &TForm_XT_SysLog::close);
    connect(N1, &QAction::triggered, this, &TForm_XT_SysLog::LoadList);
    connect(N5, &QAction::triggered, this, &TForm_XT_SysLog::N5Click);
    connect(N6, &QAction::triggered, this, &TForm_XT_SysLog::N6Click);
    connect(BtnChainRow, &QToolButton::clicked, this, &TForm_XT_SysLog::BtnChainRowClick);
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_XT_SysLog::ListView1Select);
}

void TForm_XT_SysLog::showEvent(QShowEvent *event) {
    TChildForm::showEvent(event);
    // Only the first showing loads. A tab that is shown again when it is chosen keeps its list and
    // filter.
    if (m_firstShow.take(event)) {
        FormShow();
    }
}

void TForm_XT_SysLog::FormShow() {
    {
        // Blocked so that resetting the box to its first entry does not run ComboBox2Change and
        // load a list before CurrentFilter is set to today's range.
        const QSignalBlocker blocker(ComboBox2);
        ComboBox2->setCurrentIndex(0);
    }
    CurrentFilter = SysLogRangeCondition(SysLogRange::Today, Clock::today());
    LoadList();
    Edit1->setFocus();
}

void TForm_XT_SysLog::LoadList() {
    ShowWaitBanner();
    // Cleared before the reload. It stays 0 unless selecting a row below reports a new current row
    // through ListView1Select.
    CurrentLogId = 0;
    std::optional<std::vector<qint64>> keys = ReadSysLogKeys(CurrentFilter);
    if (keys) { // a select that failed leaves the list as it was
        // The page source is built from the same filter that produced the keys, so the pages it
        // reads match the key list.
        ListView1->listModel()->setKeys(std::make_shared<TablePages>(SysLogListShape(), CurrentFilter),
                                        std::move(*keys));
        // Selects row 0 when the filter found rows; otherwise -1, which leaves no row selected.
        ListView1->selectRow(ListView1->listModel()->rowCount() > 0 ? 0 : -1);
    }
    HideWaitBanner();
    // Runs after every load, including one whose select failed. The chain check takes no filter,
    // so the status bar describes the whole log, not just the filtered rows.
    CheckLogChain();
}

void TForm_XT_SysLog::CheckLogChain() {
    // A long log shows the walk in the progress window.
    LogChainState state;
    {
        // The feed lives only inside this block. If it showed the progress window, its destructor
        // hides it again before the labels change.
        ProgressWindowFeed progress;
        state = VerifyLogChain(std::ref(progress));
    }
    BrokenLogId = state.firstBrokenLogId;
    // There are three cases: no chain at all; an intact chain with its row count, for example
    // "日志链完整（1200 条）"; or a chain broken at the first logid that does not follow.
    if (!state.chained)
        LabelChain->setText(QStringLiteral("日志链未建立"));
    else if (state.intact)
        LabelChain->setText(QStringLiteral("日志链完整（%1 条）").arg(state.rows));
    else
        LabelChain->setText(QStringLiteral("日志链在第 %1 条被改动").arg(state.firstBrokenLogId));
    // Red and bold only when the chain is not intact. An empty stylesheet gives the label its
    // normal look back.
    LabelChain->setStyleSheet(state.intact ? QString() : QStringLiteral("color: red; font-weight: bold"));
    BtnChainRow->setVisible(!state.intact);
    // Only the first 16 characters of the head are shown. The label is selectable by mouse so that
    // they can be copied.
    LabelChainHead->setText(state.head.isEmpty() ? QString()
                                                 : QStringLiteral("链头：") + state.head.left(16));
}

// Shows the whole log and selects the first row that does not follow.
void TForm_XT_SysLog::BtnChainRowClick() {
    // Copied first, because LoadList calls CheckLogChain, which overwrites BrokenLogId.
    const qint64 broken = BrokenLogId;
    if (broken == 0)
        return;
    {
        const QSignalBlocker blocker(ComboBox2);
        // The index is cast from SysLogRange::All, so the box entries must stay in the enum's
        // order. Signals are blocked so that only the explicit load below runs.
        ComboBox2->setCurrentIndex(int(SysLogRange::All));
    }
    CurrentFilter = SysLogRangeCondition(SysLogRange::All, Clock::today());
    LoadList();
    ListModel *model = ListView1->listModel();
    // A linear scan over the loaded keys. If no key matches, the selection that LoadList made
    // stays.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->key(row) == broken) {
            ListView1->selectRow(row);
            ListView1->scrollTo(model->index(row, 0), QAbstractItemView::PositionAtCenter);
            return;
        }
}

void TForm_XT_SysLog::ListView1Select(int row) {
    // Row -1 means no current row and maps to 0.
    CurrentLogId = row < 0 ? 0 : static_cast<int>(ListView1->listModel()->key(row));
}

void TForm_XT_SysLog::ComboBox2Change() {
    // Builds the filter from the range alone. A keyword in Edit1 takes effect only at the next
    // search.
    CurrentFilter = SysLogRangeCondition(SysLogRangeOf(ComboBox2->currentIndex()), Clock::today());
    LoadList();
    Edit1->setFocus();
}

void TForm_XT_SysLog::SpeedButton3Click() {
    // The keyword and the range together, with the range taken relative to today's date.
    CurrentFilter =
        SysLogSearchCondition(Edit1->text(), SysLogRangeOf(ComboBox2->currentIndex()), Clock::today());
    LoadList();
    SearchBar->focusTextEnd();
}

void TForm_XT_SysLog::N5Click() {
    const QList<int> rows = ListView1->commandRows();
    // No rows, or a No answer, leaves everything as it was.
    if (rows.isEmpty() || !AskYesNo(QStringLiteral("是否确定删除？")))
        return;
    ListModel *model = ListView1->listModel();
    BatchCommand remove;
    // Each step deletes one row by its key. The lambdas capture the model pointer, so the model
    // must outlive RunBatch. A failed row is named by its hidden bill code.
    remove.step = [model](int row) { return DeleteSysLogRow(static_cast<int>(model->key(row))); };
    remove.failedName = [model](int row) { return model->hidden(row, SysLogHiddenBillCode); };
    RunBatch(ListView1, rows, remove);
    // Checked again after the batch, so the status bar shows the chain as it stands after the
    // deletions.
    CheckLogChain();
}

void TForm_XT_SysLog::N6Click() {
    ExportList(ListView1);
}
