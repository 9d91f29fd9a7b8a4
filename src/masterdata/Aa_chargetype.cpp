/*
 * The modal list dialog of ChargetypeEntity, whose rows open in TForm_AA_Chargetype_Edit1.
 */
#include "masterdata/Aa_chargetype.h"

#include "masterdata/Aa_chargetype_edit1.h"
#include "masterdata/MasterDataEntities.h"

TForm_AA_Chargetype::TForm_AA_Chargetype(QWidget *parent)
    : TSimpleListDialog(ChargetypeEntity(), EditorOf<TForm_AA_Chargetype_Edit1>(), parent) {}
