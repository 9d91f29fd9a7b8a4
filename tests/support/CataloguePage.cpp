/*
 * Reaches the list window's controls by objectName through the WindowPage lookups: the list view
 * and its model, the status bar's panels and the search condition box. Each call looks the control
 * up again instead of keeping it.
 */
#include "CataloguePage.h"

#include "GuiFixture.h"

#include "ui/list/ListModel.h"
#include "ui/list/ListStatusBar.h"
#include "ui/list/ListView.h"

ListView *CataloguePage::list() const {
    return control<ListView>(QStringLiteral("ListView1"));
}

const ListModel *CataloguePage::rows() const {
    return list()->listModel();
}

int CataloguePage::rowCount() const {
    return rows()->rowCount();
}

// rowCount() is read again on each pass and the model is asked cell by cell, so rows run from 0
// and an empty list gives an empty QStringList.
QStringList CataloguePage::column(int c) const {
    QStringList texts;
    for (int row = 0; row < rowCount(); ++row)
        texts << rows()->cell(row, c);
    return texts;
}

void CataloguePage::selectRow(int row) const {
    list()->selectRow(row);
}

int CataloguePage::currentRow() const {
    return list()->currentRow();
}

// The panel index goes straight to panelText().
QString CataloguePage::status(int panel) const {
    return control<ListStatusBar>(QStringLiteral("StatusBar1"))->panelText(panel);
}

// Enter goes to the Edit1 condition box through GuiFixture.
void CataloguePage::pressEnterInSearch() const {
    GuiFixture::pressEnter(find(QStringLiteral("Edit1")));
}
