/*
 * The modal list dialog of RemarkEntity, whose rows open in TForm_AA_Remark_Edit1.
 */
#include "masterdata/Aa_remark.h"

#include "masterdata/Aa_remark_edit1.h"
#include "masterdata/MasterDataEntities.h"

TForm_AA_Remark::TForm_AA_Remark(QWidget *parent)
    : TSimpleListDialog(RemarkEntity(), EditorOf<TForm_AA_Remark_Edit1>(), parent) {}
