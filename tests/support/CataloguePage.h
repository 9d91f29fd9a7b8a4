#pragma once

#include "WindowPage.h"

class ListModel;
class ListView;

// A master-data list window (a catalogue tab or a simple list dialog) as an operator works it:
// the search bar, the rows with their ticks, the status bar, the tool bar "新增", "修改",
// "删除", "退出" and the popup's commands by caption.
class CataloguePage : public WindowPage {
public:
    explicit CataloguePage(QWidget *window)
        : WindowPage(window) {}

    ListView *list() const;
    const ListModel *rows() const;
    int rowCount() const;
    // The texts of one column, top to bottom.
    QStringList column(int c) const;
    void selectRow(int row) const;
    int currentRow() const;

    // The status bar's panels: 0 "总记录：", 1 "当前行：", 2 "已勾选：".
    QString status(int panel) const;

    // The search bar (catalogues with search entries only).
    bool hasSearchBar() const { return has(QStringLiteral("ComboBox1")); }
    QStringList searchEntries() const { return items(QStringLiteral("ComboBox1")); }
    int searchEntry() const { return currentIndex(QStringLiteral("ComboBox1")); }
    // Sets the entry without the reaction to a pick, as a search started by Enter finds it.
    void setSearchEntry(int entry) const { setCurrentIndex(QStringLiteral("ComboBox1"), entry); }
    // Picks the entry from the list ("显示全部" lists all at once).
    void chooseSearchEntry(int entry) const { choose(QStringLiteral("ComboBox1"), entry); }
    void setSearchText(const QString &typed) const { setText(QStringLiteral("Edit1"), typed); }
    // Enter in the condition box.
    void pressEnterInSearch() const;
    // "查询".
    void search() const { click(QStringLiteral("SpeedButton3")); }

    // The tool bar.
    void add() const { click(QStringLiteral("SpBtAdd")); }
    void edit() const { click(QStringLiteral("SpBtEdit")); }
    void remove() const { click(QStringLiteral("SpBtDelete")); }
    void close() const { click(QStringLiteral("SpBtClose")); }

    // The popup.
    void refresh() const { trigger(QStringLiteral("刷新")); }
    void tickAll() const { trigger(QStringLiteral("全选")); }
    void clearTicks() const { trigger(QStringLiteral("全清")); }
    void invertTicks() const { trigger(QStringLiteral("反选")); }
    void deleteAll() const { trigger(QStringLiteral("全部删除")); }
    void exportExcel() const { trigger(QStringLiteral("导出Excel")); }
};
