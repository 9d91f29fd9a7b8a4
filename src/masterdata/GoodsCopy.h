#pragma once

#include <QString>

struct ListRow;

// The fields of one goods row as the goods dialog holds them.
struct GoodsRecord {
    QString code;
    QString name;
    QString spellCode;
    int categoryId = 0;
    QString categoryName;
    QString specification;
    QString unit;
    QString price = QStringLiteral("0");
    QString barcode;
};

// The record of a row of the goods list, as the dialog opens it for editing (and for
// "复制商品", which is the same command: the copy is saved as a new row).
GoodsRecord GoodsRecordOfRow(const ListRow &row);

// Saves the record as a new goods row: the code trimmed (an empty one gets the next code of
// the goods numbering rule inside the transaction), the name required, the price normalised,
// the spell code made from the name when empty. On success record holds what was stored and
// goodsId the new key, and the answer is empty; otherwise it is the message to show
// ("名称不能为空！", "编号重复！", "保存失败！") and nothing was written.
QString InsertGoods(GoodsRecord &record, int &goodsId);

// "复制商品" followed by "保存新增(&S)": the row again under another code (empty: the next
// code of the numbering rule). Answers as InsertGoods.
QString CopyGoods(const ListRow &row, const QString &newCode, int &goodsId);
