/*
 * A shared list dialog over the unit entity, with TForm_AA_Unit_Edit1 as the editor for its rows.
 */
#include "masterdata/Aa_unit.h"

#include "masterdata/Aa_unit_edit1.h"
#include "masterdata/MasterDataEntities.h"

TForm_AA_Unit::TForm_AA_Unit(QWidget *parent)
    : TSimpleListDialog(UnitEntity(), EditorOf<TForm_AA_Unit_Edit1>(), parent) {}
