/*
 * A combo box whose drop-down button emits dropDownRequested instead of opening its own list.
 */
#include "masterdata/CategoryTreeCombo.h"

CategoryTreeCombo::CategoryTreeCombo(QWidget *parent)
    : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void CategoryTreeCombo::showPopup() {
    emit dropDownRequested();
}
