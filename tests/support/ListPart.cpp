/*
 * Reads and drives a ListView and its ListModel for tests. Cell reads go to the model, while
 * selection and header geometry go to the view. column() and rows() flatten the table into comma-
 * and semicolon-joined strings for one-line comparisons. Rows and columns count from 0.
 */
#include "ListPart.h"

#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QHeaderView>
#include <QTest>

ListModel *ListPart::model() const {
    return m_list->listModel();
}

int ListPart::rowCount() const {
    return model()->rowCount();
}

int ListPart::columnCount() const {
    return model()->columnCount();
}

QString ListPart::heading(int column) const {
    return model()->headerData(column, Qt::Horizontal).toString();
}

QString ListPart::cell(int row, int column) const {
    return model()->cell(row, column);
}

QStringList ListPart::cells(int row) const {
    return model()->row(row).cells;
}

QString ListPart::column(int column) const {
    QStringList cells;
    for (int row = 0; row < rowCount(); ++row)
        cells << cell(row, column);
    // Cells "a", "" and "b" give "a,,b". No rows give an empty string.
    return cells.join(u',');
}

QString ListPart::rows() const {
    QStringList rows;
    for (int row = 0; row < rowCount(); ++row)
        rows << cells(row).join(u',');
    return rows.join(u';');
}

QString ListPart::hidden(int row, int index) const {
    return model()->hidden(row, index);
}

int ListPart::image(int row) const {
    return model()->row(row).image;
}

bool ListPart::ticked(int row) const {
    return model()->ticked(row);
}

int ListPart::tickedCount() const {
    return model()->tickedCount();
}

void ListPart::tick(int row) const {
    m_list->listModel()->setTicked(row, true);
}

int ListPart::currentRow() const {
    return m_list->currentRow();
}

void ListPart::selectRow(int row) const {
    m_list->selectRow(row);
}

void ListPart::doubleClick(int row, int column) const {
    // Emits the view's doubleClicked signal directly, so connected slots run without any mouse
    // event.
    emit m_list->doubleClicked(model()->index(row, column));
}

void ListPart::clickHeader(int column) const {
    QHeaderView *header = m_list->header();
    // Aims 5 pixels right of the section's left edge in viewport coordinates, at half the header's
    // height, so the press lands on that section while it is in view.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

void ListPart::sortBy(int column) const {
    emit m_list->header()->sectionClicked(column);
}

int ListPart::columnWidth(int column) const {
    return m_list->header()->sectionSize(column);
}

int ListPart::neededWidth(int row, int column) const {
    return m_list->sizeHintForIndex(model()->index(row, column)).width();
}
