#pragma once

#include "ui/edit/CatalogueWindow.h"
#include "ui/edit/EditEntity.h"

// The master-data tables as their list and edit windows see them.

// The simple lists: a name, unique, and its spell code.
const EditEntity &UnitEntity();       // aa_unit, 商品单位
const EditEntity &RemarkEntity();     // aa_remark, 收据备注
const EditEntity &ChargetypeEntity(); // aa_chargetype, 收款方式

// The catalogues: coded rows.
const CatalogueDescription &CompanyCatalogue(); // aa_company, 交款单位, numbering rule 2
const CatalogueDescription &StaffCatalogue();   // aa_staff, 员工目录, numbering rule 3
const CatalogueDescription &GoodsCatalogue();   // aa_goods, 商品目录, numbering rule 1

// The goods dialog's fields, in focus order; each shows the list cell of its index.
enum GoodsField {
    GoodsCode,
    GoodsName,
    GoodsSpell,
    GoodsCategory,
    GoodsSpec,
    GoodsUnit,
    GoodsPrice,
    GoodsBarcode
};
// The values behind a goods row.
enum GoodsHidden { GoodsKey, GoodsCodeAgain, GoodsCategoryId };
