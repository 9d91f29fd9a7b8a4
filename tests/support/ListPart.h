#pragma once

#include <QString>
#include <QStringList>

class ListModel;
class ListView;

// A list of a query or report window as the user reads and works it: rows and columns from 0,
// the hidden values and marks the window keeps with a row, the ticks and the header clicks.
class ListPart {
public:
    explicit ListPart(ListView *list)
        : m_list(list) {}

    ListView *view() const { return m_list; }
    ListModel *model() const;

    int rowCount() const;
    int columnCount() const;
    QString heading(int column) const;
    QString cell(int row, int column) const;
    QStringList cells(int row) const;
    // The cells of a column top to bottom, joined by ",".
    QString column(int column) const;
    // Every row, its cells joined by "," and the rows by ";".
    QString rows() const;
    QString hidden(int row, int index) const;
    // The mark drawn at the row's start (-1: none).
    int image(int row) const;

    bool ticked(int row) const;
    int tickedCount() const;
    void tick(int row) const;

    int currentRow() const;
    void selectRow(int row) const;
    void doubleClick(int row, int column) const;

    // A mouse click on the header of a column.
    void clickHeader(int column) const;
    // The header's click signal for a column, wherever the column lies.
    void sortBy(int column) const;
    int columnWidth(int column) const;
    // The width the cell needs to show whole.
    int neededWidth(int row, int column) const;

private:
    ListView *m_list;
};
