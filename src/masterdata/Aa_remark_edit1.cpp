/*
 * The edit dialog of RemarkEntity, with all behaviour coming from TEditDialog.
 */
#include "masterdata/Aa_remark_edit1.h"

#include "masterdata/MasterDataEntities.h"

TForm_AA_Remark_Edit1::TForm_AA_Remark_Edit1(ListView *list, RecordMode editMode, QWidget *parent)
    : TEditDialog(RemarkEntity(), list, editMode, parent) {}
