/*
 * Builds a catalogue tab from a CatalogueDescription: an optional search bar, the tool bar, the
 * list, the status bar and the popup. The entity's rows are read through ReadEntityRows under
 * CurrentFilter. The first program show resets the filter and loads. "查询" and "显示全部" replace
 * CurrentFilter and reload, and the editor factory supplies the dialog for "新增" and "修改".
 * rowSelected keeps CurrentRow 1-based and takes CurrentKey from the row's first hidden value.
 * Subclasses change behaviour through the virtual hooks.
 */
#include "ui/edit/CatalogueWindow.h"

#include "data/StatementRoutines.h"
#include "ui/ListExport.h"
#include "ui/UiServices.h"
#include "ui/Xt_myhint.h"
#include "ui/edit/EditDialog.h"
#include "ui/edit/EditRecord.h"
#include "ui/edit/ListCommands.h"
#include "ui/edit/ToolBarButton.h"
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
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

TCatalogueWindow::TCatalogueWindow(const CatalogueDescription &description, EditorFactory editor,
                                   QWidget *parent)
    : TChildForm(description.entity.listCaption, parent)
    , m_description(description)
    , m_editor(std::move(editor)) {
    const EditEntity &entity = m_description.entity;
    setObjectName(entity.listName);
    setMinimumSize(description.minimum);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    // With no search entries, ComboBox1, Edit1, SearchBar and SpeedButton3 stay null. FormShow
    // tests ComboBox1 for this, and listCondition then adds no condition.
    if (!description.searches.isEmpty()) {
        QStringList fields;
        for (const SearchEntry &entry : description.searches)
            fields.append(entry.text);
        SearchBarDescription search;
        search.fields = fields;
        search.buttonMinimumWidth = 64;
        SearchBar = new ListSearchBar(search, this, bar);
        ComboBox1 = SearchBar->fieldBox();
        Edit1 = SearchBar->textBox();
        SpeedButton3 = SearchBar->searchButton();
        // activated is emitted only for a choice the user makes, so setting the index in code does
        // not reload the list.
        connect(ComboBox1, &QComboBox::activated, this, &TCatalogueWindow::ComboBox1Change);
        connect(SearchBar, &ListSearchBar::searchRequested, this, &TCatalogueWindow::SpeedButton3Click);
    }
    ListView1 = new ListView(entity.columns, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCheckable(description.checkable);
    // Check boxes and multi-selection go together, so that the batch commands can act on several
    // rows.
    ListView1->setMultiSelection(description.checkable);
    const ListCommands commands =
        MakeListCommands(this, ListView1,
                         {[this] { SpBtAddClick(); }, [this] { SpBtEditClick(); },
                          [this] { SpBtDeleteClick(); }, [this] { close(); }, [this] { LoadList(); }});
    SpBtAdd = commands.add;
    SpBtEdit = commands.edit;
    SpBtDelete = commands.remove;
    SpBtClose = commands.close;
    PopupMenu1 = commands.popup;
    for (QToolButton *button : {SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose})
        bar->addWidget(button);
    // Only when there is no search bar: the stretch keeps the buttons at the left end of the bar.
    if (description.searches.isEmpty())
        bar->addStretch();
    StatusBar1 = new ListStatusBar(description.checkable, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->follow(ListView1);

    N1 = commands.refresh;
    if (description.checkable) {
        const QList<QAction *> ticks = AddTickCommands(PopupMenu1, ListView1, this);
        // Taken by position as "全选", "全清" and "反选". On lists without check boxes, N2 to N4 stay
        // null.
        N2 = ticks.at(0);
        N3 = ticks.at(1);
        N4 = ticks.at(2);
    }
    PopupMenu1->addSeparator();
    N5 = PopupMenu1->addAction(QStringLiteral("导出Excel"));
    N5->setObjectName(QStringLiteral("N5"));

    // The bars span the whole width; a side panel (the goods categories) stands between them,
    // left of the list, so that it takes no room from the search bar.
    QBoxLayout *layout = ListWindowLayout(this, bar);
    // Kept so that addSidePanel can insert at position 0, left of the list. addSidePanel therefore
    // works only after the constructor has run.
    m_middle = new QHBoxLayout;
    m_middle->setSpacing(6);
    m_middle->addWidget(ListView1, 1);
    layout->addLayout(m_middle, 1);
    layout->addWidget(StatusBar1);

    connect(N5, &QAction::triggered, this, &TCatalogueWindow::N5Click);
    connect(ListView1, &ListView::currentRowChanged, this, &TCatalogueWindow::rowSelected);
}

void TCatalogueWindow::addSidePanel(QWidget *panel) {
    m_middle->insertWidget(0, panel);
}

int TCatalogueWindow::checkedCount() const {
    return ListView1->listModel()->tickedCount();
}

void TCatalogueWindow::showEvent(QShowEvent *event) {
    TChildForm::showEvent(event);
    // Only the show that m_firstShow counts runs FormShow. Coming back to the tab later keeps the
    // current filter and rows.
    if (m_firstShow.take(event)) {
        FormShow();
    }
}

void TCatalogueWindow::FormShow() {
    // Each counted show starts on the unfiltered list, whatever an earlier search set.
    CurrentFilter = AllRowsFilter;
    LoadList();
    if (ComboBox1) {
        // The blocker keeps the index change from reaching any slot. Since entry 0 is a search
        // entry, nothing reloads here.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(0);
        Edit1->setFocus();
    } else {
        ListView1->setFocus();
    }
}

QString TCatalogueWindow::listCondition() const {
    // For example, CurrentFilter " 1=1" gives " and  1=1". A catalogue without search entries
    // loads with an empty condition.
    return m_description.searches.isEmpty() ? QString() : QStringLiteral(" and ") + CurrentFilter;
}

void TCatalogueWindow::LoadList() {
    if (m_description.waitBanner)
        ShowWaitBanner();
    std::optional<std::vector<ListRow>> rows = ReadEntityRows(m_description.entity, listCondition());
    // A failed read leaves the old rows and CurrentRow as they were.
    if (rows) {
        ListView1->listModel()->setRows(std::move(*rows));
        const bool any = ListView1->listModel()->rowCount() > 0;
        ListView1->selectRow(any ? 0 : -1);
        // An empty list selects nothing, so CurrentRow is set to 0 here directly.
        if (!any)
            CurrentRow = 0;
    }
    if (m_description.waitBanner)
        HideWaitBanner();
}

void TCatalogueWindow::rowSelected(int row) {
    // Row 0 counts as 1, and no row (-1) as 0. CurrentKey keeps its old value when no row is
    // current.
    CurrentRow = row + 1;
    if (row >= 0)
        CurrentKey = ListView1->listModel()->hidden(row, 0).toInt();
}

void TCatalogueWindow::ComboBox1Change() {
    // Only "显示全部" reloads at once; the other entries wait for "查询".
    if (ComboBox1->currentText() == ShowAllText) {
        CurrentFilter = showAllFilter();
        LoadList();
    }
    Edit1->setFocus();
}

std::optional<QString> TCatalogueWindow::searchFilter(int entry, const QString &typed) const {
    return SearchFilter(m_description.searches, entry, typed);
}

void TCatalogueWindow::SpeedButton3Click() {
    const std::optional<QString> filter = searchFilter(ComboBox1->currentIndex(), Edit1->text());
    // No value for "显示全部" or an index outside the entries: the list and the filter stay. An empty
    // text does reload, with " 1=1".
    if (!filter)
        return;
    CurrentFilter = *filter;
    LoadList();
    SearchBar->focusTextEnd();
}

bool TCatalogueWindow::allowed() {
    return true;
}

void TCatalogueWindow::openEditor(RecordMode editMode) {
    // exec blocks until the dialog closes, and the dialog is destroyed when openEditor returns.
    std::unique_ptr<TEditDialog> dialog = m_editor(ListView1, editMode, this);
    dialog->exec();
}

void TCatalogueWindow::SpBtAddClick() {
    if (allowed())
        openEditor(RecordMode::New);
}

void TCatalogueWindow::SpBtEditClick() {
    const int row = ListView1->currentRow();
    // Editing needs a current row that is also selected; otherwise nothing opens.
    if (row < 0 || !ListView1->selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    if (allowed())
        openEditor(RecordMode::Edit);
}

void TCatalogueWindow::SpBtDeleteClick() {
    deleteRows();
}

QString TCatalogueWindow::codeOf(int row) const {
    const qsizetype hidden = entity().hiddenColumns.lastIndexOf(QStringLiteral("tablecode"));
    // The position must be above 0, since hidden column 0 holds the record key used by the delete.
    // Without such a column, the first visible cell names the row.
    return hidden > 0 ? ListView1->listModel()->hidden(row, static_cast<int>(hidden))
                      : ListView1->listModel()->cell(row, 0);
}

void TCatalogueWindow::deleteRows() {
    const QList<int> rows = ListView1->commandRows();
    if (rows.isEmpty() || !AskYesNo(QStringLiteral("是否确定删除？")))
        return;
    BatchCommand remove;
    remove.step = [this](int row) {
        // The key and the row's hidden key are joined with '='. For example, key "id" and hidden
        // value 42 give "id=42".
        return DeleteRows(entity().table, entity().key + u'=' + ListView1->listModel()->hidden(row, 0));
    };
    remove.failedName = [this](int row) { return codeOf(row); };
    RunBatch(ListView1, rows, remove);
    // When no rows remain, CurrentRow goes back to 0, as LoadList does for an empty list.
    if (ListView1->listModel()->rowCount() == 0)
        CurrentRow = 0;
}

void TCatalogueWindow::N5Click() {
    if (allowed())
        ExportList(ListView1);
}
