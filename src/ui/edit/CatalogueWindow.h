#pragma once

#include "ui/ChildForm.h"
#include "ui/FirstShow.h"
#include "ui/edit/CatalogueSearch.h"
#include "ui/edit/EditEntity.h"
#include "ui/edit/EditorFactory.h"

#include <QSize>

class ListSearchBar;
class ListStatusBar;
class ListView;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QToolButton;

// What a catalogue shows besides its entity: the entries of its search bar (none: no search
// bar, and the list loads without a condition), whether rows carry check boxes with the
// batch commands, whether a load shows the wait banner, and its smallest size.
struct CatalogueDescription {
    EditEntity entity;
    QList<SearchEntry> searches;
    bool checkable = true;
    bool waitBanner = true;
    QSize minimum{835, 500};
};

// A catalogue window of the master data (paying parties, staff, goods): a tab of the main
// window with the search bar "字段名：" "条件：" "查询", the tool bar "新增", "修改", "删除",
// "退出", the list, and the status bar "总记录：", "当前行：" (and "已勾选："). "删除" deletes
// the ticked rows, or the selected one, with the progress window and the failure list.
// The popup holds "刷新" (F5), "全选", "全清", "反选" (checkable lists) and "导出Excel".
// An entity adds what is its own by overriding the hooks.
class TCatalogueWindow : public TChildForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCatalogueWindow)

public:
    TCatalogueWindow(const CatalogueDescription &description, EditorFactory editor,
                     QWidget *parent = nullptr);

    // Reached by the catalogue benchmark.
    QComboBox *ComboBox1 = nullptr; // 字段名
    QLineEdit *Edit1 = nullptr;     // 条件
    QToolButton *SpBtDelete;
    ListView *ListView1;

    const EditEntity &entity() const { return m_description.entity; }

    // The where fragment of the list, without the leading " and ".
    QString CurrentFilter = AllRowsFilter;
    int CurrentRow = 0; // 1-based, 0 when the list is empty
    int CurrentKey = 0;
    int checkedCount() const;

public slots:
    void FormShow();
    void LoadList();
    void ComboBox1Change();
    void SpeedButton3Click();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void N5Click();

protected:
    void showEvent(QShowEvent *event) override;

    // Whether the operator may use a command that changes rows or exports them (says why not).
    virtual bool allowed();
    // "删除": the batch delete of the ticked rows, or of the selected one.
    virtual void deleteRows();
    // The where text of a load, after "where 1=1 ".
    virtual QString listCondition() const;
    // The filter "查询" sets for the chosen entry and the typed text; nothing: no new list.
    virtual std::optional<QString> searchFilter(int entry, const QString &typed) const;
    // The filter of "显示全部".
    virtual QString showAllFilter() const { return AllRowsFilter; }
    void openEditor(RecordMode editMode);
    // Puts a panel to the left of the list, between the search bar and the status bar (the
    // goods catalogue's category tree).
    void addSidePanel(QWidget *panel);
    // The code of a row, as its failure line names it.
    QString codeOf(int row) const;

private:
    void rowSelected(int row);

    QHBoxLayout *m_middle; // the list, and a side panel left of it
    CatalogueDescription m_description;
    EditorFactory m_editor;
    FirstShow m_firstShow{FirstShow::Counts::ProgramShowOnly};

protected:
    ListSearchBar *SearchBar = nullptr;
    QToolButton *SpeedButton3 = nullptr; // 查询
    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtClose;
    ListStatusBar *StatusBar1;
    QMenu *PopupMenu1;
    QAction *N1;           // 刷新
    QAction *N2 = nullptr; // 全选
    QAction *N3 = nullptr; // 全清
    QAction *N4 = nullptr; // 反选
    QAction *N5;           // 导出Excel
};
