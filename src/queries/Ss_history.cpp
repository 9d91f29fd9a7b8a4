/*
 * Runs the receipt history window. The search bar gives CurrentFilter, and LoadList() opens a key
 * reader over the receipts under that filter. The first chunk of keys goes into a paged list
 * model, and a zero-interval timer keeps appending chunks through readMore() until the reader
 * ends. Choosing a receipt loads its lines into the lower list. Print, copy, delete, edit, log,
 * PDF and verify commands act on the chosen rows; those that take several rows call
 * finishLoading() first, so they see the whole result. The shared state is m_reader (loading while
 * it exists and is not at its end), m_chunkMs, CurrentFilter and CurrentReceiptId.
 */
#include "queries/Ss_history.h"

#include "data/Clock.h"
#include "data/Globals.h"
#include "data/OperatorRights.h"
#include "printing/PrintBill.h"
#include "printing/ReceiptPdfExport.h"
#include "printing/ReceiptReport.h"
#include "queries/Aa_operatorlog.h"
#include "queries/HistoryColumns.h"
#include "queries/HistoryFilter.h"
#include "queries/ReceiptDelete.h"
#include "queries/ReceiptRowReader.h"
#include "receipts/ReceiptEdit.h"
#include "receipts/ReceiptLookups.h"
#include "receipts/Ss_edit1.h"
#include "receipts/Ss_verify.h"
#include "ui/ChildTabHost.h"
#include "ui/CommandGuard.h"
#include "ui/FormToolButton.h"
#include "ui/Importprocess.h"
#include "ui/UiServices.h"
#include "ui/Xt_myhint.h"
#include "ui/Xt_sharecontrol.h"
#include "ui/list/Aa_showbillinfo.h"
#include "ui/list/ListBatch.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListSearchBar.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListTickCommands.h"
#include "ui/list/ListView.h"
#include "ui/list/ListWindowLayout.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A load reads the keys of up to FirstRows receipts, for at most FirstMs, before it shows
// anything, so that a result of many thousand rows appears whole, in one frame; a longer one
// shows what was read and the rest follows in chunks of at most MoreRows or MoreMs each. Once
// the user has sorted the list, each chunk costs a merge over every row shown: the chunks then
// grow with it, so that reading goes on at least half the time.
constexpr int FirstRows = 50000;
constexpr int FirstMs = 40;
constexpr int MoreRows = 50000;
constexpr int MoreMs = 15;

// The row stripe colour of the lower lines list.
const QColor LineStripe{255, 240, 244};

} // namespace

TForm_SS_History::TForm_SS_History(QWidget *parent)
    : TChildForm(Caption, parent) {
    setObjectName(QStringLiteral("Form_SS_History"));

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    SearchBarDescription search;
    search.ranges = HistoryRangeTexts;
    search.fields = HistoryFieldTexts;
    SearchBar = new ListSearchBar(search, this, bar);
    // Binds the search bar's widgets to the names the rest of the window uses.
    ComboBox2 = SearchBar->rangeBox();
    ComboBox1 = SearchBar->fieldBox();
    Edit1 = SearchBar->textBox();
    SpeedButton3 = SearchBar->searchButton();
    BoxPrintStyle = new QComboBox(this);
    BoxPrintStyle->setObjectName(QStringLiteral("BoxPrintStyle"));
    BoxPrintStyle->setToolTip(QStringLiteral("打印样式"));
    BoxPrintStyle->setMinimumWidth(140);
    SpdOperator = FormToolButton(this, QStringLiteral("SpdOperator"), QStringLiteral("其它操作"),
                                 QStyle::SP_FileDialogDetailedView);
    SpeedButton2 = FormToolButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("退出"),
                                  QStyle::SP_DialogCloseButton);

    ListView1 = new ListView(ListColumnsOf(ReceiptColumns), this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCheckable(true);
    ListView1->setFirstClick(ListSortRule::FirstClick::TextAscending);
    // The state images are set only when the shared control form exists.
    if (Form_XT_ShareControl)
        ListView1->listModel()->setImages(Form_XT_ShareControl->ImgBillState1);

    BitBtn1 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("打印"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                              QStringLiteral("复制单据"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("删除"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3}) {
        // autoDefault is turned off, so none of these buttons becomes a default button that Enter
        // would press.
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
    }

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ListView2 = new ListView(ListColumnsOf(LineColumns), PageControl1);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setStripe(LineStripe);
    ListView2->setFirstClick(ListSortRule::FirstClick::TextAscending);
    PageControl1->addTab(ListView2, QStringLiteral("商品明细"));

    StatusBar1 = new ListStatusBar(true, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->follow(ListView1);

    // N1 from the shared list menu reloads the list; the menu then gets this window's own
    // commands.
    std::tie(AutoResfreshPop1, N1, N2, N3, N4) =
        MakeListPopup(QStringLiteral("AutoResfreshPop1"), ListView1, this);
    N5 = AutoResfreshPop1->addAction(QStringLiteral("修改单据"));
    N6 = AutoResfreshPop1->addAction(QStringLiteral("操作日志"));
    N7 = AutoResfreshPop1->addAction(QStringLiteral("导出PDF"));
    N8 = AutoResfreshPop1->addAction(TForm_SS_Verify::Caption);
    N8->setObjectName(QStringLiteral("N8"));
    N5->setObjectName(QStringLiteral("N5"));
    N6->setObjectName(QStringLiteral("N6"));
    N7->setObjectName(QStringLiteral("N7"));

    bar->addWidget(BoxPrintStyle);
    bar->addWidget(SpdOperator);
    bar->addWidget(SpeedButton2);

    auto *commands = new QVBoxLayout;
    commands->setSpacing(6);
    commands->addWidget(BitBtn1);
    commands->addWidget(BitBtn2);
    commands->addWidget(BitBtn3);
    commands->addStretch();
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(ListView1, 1);
    topLayout->addLayout(commands);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(top);
    splitter->addWidget(PageControl1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    QBoxLayout *layout = ListWindowLayout(this, bar);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusBar1);

    // The tab order runs through the search bar, then the print style, the command button and
    // exit.
    setTabOrder(ComboBox2, ComboBox1);
    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, SpeedButton3);
    setTabOrder(SpeedButton3, BoxPrintStyle);
    setTabOrder(BoxPrintStyle, SpdOperator);
    setTabOrder(SpdOperator, SpeedButton2);
    SearchBar->enterGoesToText(BoxPrintStyle);

    // A zero-interval timer fires whenever the event loop is idle. Chunks of reading therefore
    // take turns with painting and input.
    m_more.setInterval(0);
    connect(&m_more, &QTimer::timeout, this, &TForm_SS_History::readMore);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TForm_SS_History::ComboBox2Change);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm_SS_History::ComboBox1Change);
    connect(BoxPrintStyle, &QComboBox::currentIndexChanged, this, &TForm_SS_History::ComboBox1Change);
    connect(SearchBar, &ListSearchBar::searchRequested, this, &TForm_SS_History::SpeedButton3Click);
    connect(SpdOperator, &QToolButton::clicked, this, &TForm_SS_History::SpdOperatorClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_SS_History::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_SS_History::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_SS_History::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_SS_History::BitBtn3Click);
    connect(N1, &QAction::triggered, this, &TForm_SS_History::LoadList);
    connect(N5, &QAction::triggered, this, &TForm_SS_History::N5Click);
    connect(N6, &QAction::triggered, this, &TForm_SS_History::N6Click);
    connect(N7, &QAction::triggered, this, &TForm_SS_History::N7Click);
    // The verify dialog runs modally on the stack and is gone when it closes.
    connect(N8, &QAction::triggered, this, [this] {
        TForm_SS_Verify form(this);
        form.exec();
    });
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_SS_History::ListView1Select);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_SS_History::N5Click);
    // A sort while the list loads orders what is there and the rest as it comes; ticking
    // everything and the batch commands work on the whole list.
    connect(ListView1, &ListView::aboutToTickAll, this, &TForm_SS_History::finishLoading);
}

TForm_SS_History::~TForm_SS_History() = default;

void TForm_SS_History::showEvent(QShowEvent *event) {
    TChildForm::showEvent(event);
    if (m_firstShow.take(event)) {
        FormShow();
    }
}

void TForm_SS_History::FormShow() {
    // Today's receipts load first. The combo boxes are then reset with their signals blocked, so
    // their change slots do not load again.
    CurrentFilter = RangeCondition(HistoryRange::Today, Clock::today());
    LoadList();
    {
        const QSignalBlocker rangeBlocker(ComboBox2);
        const QSignalBlocker fieldBlocker(ComboBox1);
        ComboBox2->setCurrentIndex(0);
        ComboBox1->setCurrentIndex(0);
    }
    Edit1->setFocus();
    // The blocker lasts until the end of the method, so filling the style box calls no slot. Each
    // item shows column 1 of the pick list and keeps column 0 as its style id.
    const QSignalBlocker styleBlocker(BoxPrintStyle);
    BoxPrintStyle->clear();
    for (const QStringList &row : ReadPickList(PickLists::PrintStyles))
        BoxPrintStyle->addItem(row.value(1), row.value(0).toInt());
    // With no styles the index is -1, which chosenStyle() refuses.
    BoxPrintStyle->setCurrentIndex(BoxPrintStyle->count() > 0 ? 0 : -1);
}

bool TForm_SS_History::isLoading() const {
    // readMore() and finishLoading() check this flag before they read.
    return m_reader && !m_reader->atEnd();
}

void TForm_SS_History::LoadList() {
    ShowWaitBanner();
    // CurrentReceiptId stays 0 until a row is selected.
    CurrentReceiptId = 0;
    auto reader = std::make_unique<TableKeyReader>();
    // A select that fails leaves both lists as they were.
    if (reader->open(ReceiptRowReader::receiptListShape(), CurrentFilter)) {
        m_more.stop();
        m_reader = std::move(reader);
        // Each load starts again at the base chunk time.
        m_chunkMs = MoreMs;
        std::vector<qint64> keys;
        // The first chunk is at most 50000 keys or 40 ms of reading.
        RunCommand([this, &keys] { keys = m_reader->read(FirstRows, FirstMs); });
        ListView2->listModel()->clear();
        // The model keeps the keys and reads the rows it shows through TablePages, under the same
        // shape and filter.
        ListView1->listModel()->setKeys(
            std::make_shared<TablePages>(ReceiptRowReader::receiptListShape(), CurrentFilter),
            std::move(keys));
        if (ListView1->listModel()->rowCount() > 0)
            ListView1->selectRow(0);
        // The timer starts only when keys remain after the first chunk.
        if (isLoading())
            m_more.start();
    }
    HideWaitBanner();
}

void TForm_SS_History::readMore() {
    if (!isLoading()) {
        m_more.stop();
        return;
    }
    std::vector<qint64> keys;
    // The row limit grows with the chunk time, and the product is taken in 64 bits before the cap
    // of one million. At 15 ms the limit is 50000 rows; at 45 ms it is 150000; the cap is reached
    // at 300 ms.
    const int rowLimit = static_cast<int>(std::min<qint64>(qint64(MoreRows) * m_chunkMs / MoreMs, 1000000));
    if (!RunCommand([this, &keys, rowLimit] { keys = m_reader->read(rowLimit, m_chunkMs); }))
        m_reader->close();
    QElapsedTimer merging;
    merging.start();
    ListView1->listModel()->appendKeys(std::move(keys));
    // The next chunk reads for as long as this append took, and never less than MoreMs. Reading
    // thus keeps at least half the time however costly the merge grows.
    m_chunkMs = static_cast<int>(std::max<qint64>(MoreMs, merging.elapsed()));
    if (!isLoading())
        m_more.stop();
}

// Reads every remaining key in one go. The timer is stopped first so readMore() does not run
// alongside.
void TForm_SS_History::finishLoading() {
    if (!isLoading())
        return;
    m_more.stop();
    std::vector<qint64> keys;
    if (!RunCommand([this, &keys] { keys = m_reader->readAll(); }))
        m_reader->close();
    ListView1->listModel()->appendKeys(std::move(keys));
}

void TForm_SS_History::ListView1Select(int row) {
    // A negative row means no current row; the lines list is left as it is.
    if (row < 0)
        return;
    CurrentReceiptId = saleIdOf(row);
    loadLines(CurrentReceiptId);
}

void TForm_SS_History::loadLines(int saleId) {
    ReceiptRowReader lines(ReceiptRowReader::Kind::Lines);
    if (!lines.open(HistoryLinesStatement(saleId)))
        return;
    std::vector<ListRow> rows;
    if (!RunCommand([&lines, &rows] { rows = lines.readAll(); }))
        return;
    ListView2->listModel()->setRows(std::move(rows));
    if (ListView2->listModel()->rowCount() > 0)
        ListView2->selectRow(0);
}

int TForm_SS_History::saleIdOf(int row) const {
    // The row key is the receipt id, narrowed to int.
    return static_cast<int>(ListView1->listModel()->key(row));
}

QString TForm_SS_History::billCodeOf(int row) const {
    return ListView1->listModel()->hidden(row, ReceiptRowReader::HiddenBillCode);
}

void TForm_SS_History::ComboBox2Change() {
    // A range change builds the filter from the range alone, dropping any search-text filter.
    CurrentFilter = RangeCondition(HistoryRangeOf(ComboBox2->currentText()), Clock::today());
    LoadList();
    ComboBox1->setFocus();
}

void TForm_SS_History::ComboBox1Change() {
    // Only the ShowAll field reloads at once; any other field waits for the search.
    if (HistoryField(ComboBox1->currentIndex()) == HistoryField::ShowAll) {
        CurrentFilter = RangeCondition(HistoryRangeOf(ComboBox2->currentText()), Clock::today());
        LoadList();
    }
    Edit1->setFocus();
}

void TForm_SS_History::SpeedButton3Click() {
    const HistorySearch search = BuildHistorySearch(HistoryField(ComboBox1->currentIndex()), Edit1->text(),
                                                    HistoryRangeOf(ComboBox2->currentText()), Clock::today());
    // Nothing leaves the list and the filter unchanged. A text that is not a number for an amount
    // search warns and returns focus to the text box.
    switch (search.outcome) {
    case HistorySearch::Outcome::NotANumber:
        ShowInfo(AmountNotANumberText);
        Edit1->setFocus();
        return;
    case HistorySearch::Outcome::Nothing:
        return;
    case HistorySearch::Outcome::Filter:
        break;
    }
    CurrentFilter = search.filter;
    LoadList();
    SearchBar->focusTextEnd();
}

void TForm_SS_History::SpdOperatorClick() {
    AutoResfreshPop1->popup(SpdOperator->mapToGlobal(QPoint(0, SpdOperator->height())));
}

QList<int> TForm_SS_History::commandRows() {
    // The load is finished first, so the rows cover the whole result and not only the chunks read
    // so far.
    finishLoading();
    return ListView1->commandRows();
}

bool TForm_SS_History::chosenStyle(int &styleId) {
    if (BoxPrintStyle->currentIndex() < 0) {
        ShowInfo(NoPrintStyleText);
        return false;
    }
    // The item data is the style id from column 0 of the print style pick list.
    styleId = BoxPrintStyle->currentData().toInt();
    return true;
}

void TForm_SS_History::BitBtn1Click() {
    const QList<int> rows = commandRows();
    int styleId = 0;
    // A missing row or style stops the command before any receipt is read.
    if (rows.isEmpty() || !chosenStyle(styleId))
        return;
    // A receipt deleted elsewhere since the list was read would print as an empty form.
    QString failures;
    // Receipts that no longer exist are collected by bill code, one per line, and shown together
    // after the loop.
    RunCommand([this, &rows, styleId, &failures] {
        for (const int row : rows) {
            if (!ReceiptExists(saleIdOf(row))) {
                failures += billCodeOf(row) + QStringLiteral("：打印失败！\r\n");
                continue;
            }
            // Only a print that happened gets the mark.
            if (PrintBill(BillOutput::Print, saleIdOf(row), billCodeOf(row), styleId))
                ListView1->listModel()->setImage(row, ReceiptRowReader::PrintedImage);
        }
    });
    if (!failures.isEmpty())
        ShowBillInfo(failures, this);
}

void TForm_SS_History::BitBtn2Click() {
    const int row = ListView1->currentRow();
    if (row < 0)
        return;
    CopyReceiptToEntry(saleIdOf(row));
}

void TForm_SS_History::BitBtn3Click() {
    // Deleting needs administrator rights, checked before the load is finished or any row is read.
    if (!IsAdministrator()) {
        ShowInfo(RefusalText);
        return;
    }
    const QList<int> rows = commandRows();
    if (rows.isEmpty() || !AskYesNo(QStringLiteral("是否确定删除？")))
        return;
    BatchCommand remove;
    remove.step = [this](int row) { return DeleteReceipt(saleIdOf(row), billCodeOf(row)); };
    remove.failedName = [this](int row) { return billCodeOf(row); };
    RunBatch(ListView1, rows, remove);
    // When every row is gone, the lines list is cleared, since no receipt remains to show.
    if (ListView1->listModel()->rowCount() == 0)
        ListView2->listModel()->clear();
}

void TForm_SS_History::reloadRow(int row) {
    // Reads the one receipt again and replaces its row in place, then reloads its lines. A failed
    // or empty read leaves the row as it was.
    const int saleId = saleIdOf(row);
    ReceiptRowReader reader(ReceiptRowReader::Kind::Receipts);
    if (!reader.open(HistoryRowStatement(saleId)))
        return;
    std::vector<ListRow> rows;
    if (!RunCommand([&reader, &rows] { rows = reader.readAll(); }) || rows.empty())
        return;
    ListView1->listModel()->setRow(row, std::move(rows.front()));
    loadLines(saleId);
}

void TForm_SS_History::N5Click() {
    if (!IsAdministrator()) {
        ShowInfo(RefusalText);
        return;
    }
    const int row = ListView1->currentRow();
    if (row < 0)
        return;
    const int saleId = saleIdOf(row);
    int printed = 0;
    // A failed read of the print count cancels the edit.
    if (!RunCommand([saleId, &printed] { printed = ReceiptPrintCount(saleId); }))
        return;
    if (printed > 0 && !AskYesNo(QStringLiteral("单据已被打印，是否确定再次修改？")))
        return;
    TForm_SS_Edit1 form(this);
    if (!form.loadReceipt(saleId))
        return;
    // Only an accepted edit reloads the row.
    if (form.exec() == QDialog::Accepted)
        reloadRow(row);
}

void TForm_SS_History::N6Click() {
    if (ListView1->currentRow() < 0)
        return;
    // Uses CurrentReceiptId, which ListView1Select() set for the selected row.
    ShowOperatorLog(CurrentReceiptId, LogFlagReceipt, this);
}

void TForm_SS_History::N7Click() {
    const QList<int> rows = commandRows();
    int styleId = 0;
    if (rows.isEmpty() || !chosenStyle(styleId))
        return;
    bool ok = false;
    QString fileName = SaveFileName(QStringLiteral("导出PDF"), AppDir, QStringLiteral("PDF文件 (*.pdf)"));
    if (fileName.isEmpty())
        return;
    // The extension check ignores case: "a.PDF" is kept, and "a" becomes "a.pdf".
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pdf");
    QList<int> ids;
    for (int row : rows)
        ids.append(saleIdOf(row));
    ReceiptPdfExport pdf;
    // begin() gets the ids of every chosen row. A failed start, thrown or returned, cancels the
    // export before any row is added.
    if (!RunCommand([&pdf, styleId, &ids, &ok] { ok = pdf.begin(styleId, ids); }) || !ok)
        return;
    BatchCommand add;
    // A receipt that no longer exists counts as a failed step and is named with the suffix below.
    add.step = [this, &pdf](int row) {
        if (!ReceiptExists(saleIdOf(row)))
            return false;
        pdf.add(saleIdOf(row));
        return true;
    };
    add.failedName = [this](int row) { return billCodeOf(row); };
    add.failureSuffix = QStringLiteral("：导出失败！");
    // Rows stay in the list after export, and they are added from top to bottom.
    add.removeDone = false;
    add.bottomUp = false;
    RunBatch(ListView1, rows, add);
    // The file is written only when at least one receipt was added.
    if (pdf.receipts() > 0)
        RunCommand([&pdf, &fileName] { pdf.write(fileName); });
}
