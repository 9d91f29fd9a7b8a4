/*
 * The edit dialog of the entity that CompanyCatalogue describes, built entirely by TEditDialog.
 */
#include "masterdata/Aa_company_edit1.h"

#include "masterdata/MasterDataEntities.h"

TForm_AA_Company_Edit1::TForm_AA_Company_Edit1(ListView *list, RecordMode editMode, QWidget *parent)
    : TEditDialog(CompanyCatalogue().entity, list, editMode, parent) {}
