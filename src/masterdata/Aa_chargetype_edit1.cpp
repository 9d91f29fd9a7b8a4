/*
 * The edit dialog of ChargetypeEntity, with all fields and checks supplied by TEditDialog.
 */
#include "masterdata/Aa_chargetype_edit1.h"

#include "masterdata/MasterDataEntities.h"

TForm_AA_Chargetype_Edit1::TForm_AA_Chargetype_Edit1(ListView *list, RecordMode editMode, QWidget *parent)
    : TEditDialog(ChargetypeEntity(), list, editMode, parent) {}
