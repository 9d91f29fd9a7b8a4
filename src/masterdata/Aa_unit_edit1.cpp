/*
 * The unit editor is the shared edit dialog bound to the unit entity.
 */
#include "masterdata/Aa_unit_edit1.h"

#include "masterdata/MasterDataEntities.h"

TForm_AA_Unit_Edit1::TForm_AA_Unit_Edit1(ListView *list, RecordMode editMode, QWidget *parent)
    : TEditDialog(UnitEntity(), list, editMode, parent) {}
