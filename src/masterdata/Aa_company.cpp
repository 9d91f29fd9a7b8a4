/*
 * The catalogue window of CompanyCatalogue, whose rows open in TForm_AA_Company_Edit1.
 */
#include "masterdata/Aa_company.h"

#include "masterdata/Aa_company_edit1.h"
#include "masterdata/MasterDataEntities.h"

TForm_AA_Company::TForm_AA_Company(QWidget *parent)
    : TCatalogueWindow(CompanyCatalogue(), EditorOf<TForm_AA_Company_Edit1>(), parent) {}
