#include "masterdata/Aa_staff_edit1.h"

#include "masterdata/MasterDataEntities.h"

TForm_AA_Staff_Edit1::TForm_AA_Staff_Edit1(ListView *list, RecordMode editMode, QWidget *parent)
    : TEditDialog(StaffCatalogue().entity, list, editMode, parent) {}
