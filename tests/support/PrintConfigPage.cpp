/*
 * Reaches the style list "DBGridEh6" through WindowPage::control and forwards row selection and
 * reads to its ListView and model.
 */
#include "PrintConfigPage.h"

#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

ListView *PrintConfigPage::list() const {
    return control<ListView>(QStringLiteral("DBGridEh6"));
}

const ListModel *PrintConfigPage::rows() const {
    return list()->listModel();
}

void PrintConfigPage::selectRow(int row) const {
    list()->selectRow(row);
}

int PrintConfigPage::currentRow() const {
    return list()->currentRow();
}
