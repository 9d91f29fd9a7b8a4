/*
 * Reads a goods row of the list into a GoodsRecord, and writes a GoodsRecord as a new aa_goods
 * row. CopyGoods joins the two steps: it reads the row, replaces the code with the new one and
 * passes the record to InsertGoods. InsertGoods checks the name, normalises the price, fills an
 * empty spell code and rejects a code that is already in use. Inside one transaction it then takes
 * a code when none was given, takes a new key and inserts the row. The caller's record and goodsId
 * are changed only by a commit that succeeds.
 */
#include "masterdata/GoodsCopy.h"

#include "data/BillNumbering.h"
#include "data/DbTransaction.h"
#include "data/Sharedm2.h"
#include "data/SpellCode.h"
#include "data/StatementRoutines.h"
#include "masterdata/GoodsList.h"
#include "masterdata/GoodsPrice.h"
#include "receipts/ReceiptSave.h"
#include "ui/list/ListModel.h"

namespace {

const int goodsNumberingRule = 1;

} // namespace

// The cell indices follow the goods list's column order: code, name, spell code, category name,
// specification, unit, price, barcode. The category id is read from the row's hidden values,
// because the visible cell holds only the category's name.
GoodsRecord GoodsRecordOfRow(const ListRow &row) {
    GoodsRecord record;
    record.code = row.cells.value(0);
    record.name = row.cells.value(1);
    record.spellCode = row.cells.value(2);
    record.categoryName = row.cells.value(3);
    record.specification = row.cells.value(4);
    record.unit = row.cells.value(5);
    record.price = row.cells.value(6);
    record.barcode = row.cells.value(7);
    record.categoryId = row.hidden.value(GoodsList::CategoryId).toInt();
    return record;
}

QString InsertGoods(GoodsRecord &record, int &goodsId) {
    // Cleared first so that every failure path leaves goodsId at 0.
    goodsId = 0;
    // All the changes go to this copy, so the caller's record stays as it was unless the insert
    // commits.
    GoodsRecord saved = record;
    saved.code = saved.code.trimmed();
    if (saved.name.isEmpty())
        return QStringLiteral("名称不能为空！");
    saved.price = NormalisePrice(saved.price);
    if (saved.spellCode.isEmpty())
        saved.spellCode = GetSpellCode(saved.name);
    try {
        DbQuery &query = ShareDM1->ShareQuery1;
        query.open(QStringLiteral("select count(goodsid) as iCnt from aa_goods where tablecode=") +
                   QuotedText(saved.code));
        // The duplicate check runs before the transaction opens and uses the trimmed code.
        const qint64 count = query.asInteger("iCnt");
        query.close();
        if (count > 0)
            return QStringLiteral("编号重复！");

        // The generated code and the key are both taken inside the transaction. An exception from
        // the insert jumps to the catch block before commit is reached.
        DbTransaction transaction(ShareDM1->ShareConn);
        if (saved.code.isEmpty())
            saved.code = MakeBillCode(goodsNumberingRule);
        const int key = NextKey(QStringLiteral("aa_goods"));
        ShareDM1->ShareUpdate1.execSql(
            QStringLiteral(
                "insert into "
                "aa_goods(tablecode,name,namecode,goodstypeid,goodsmodal,unit_name,price,barcode,goodsid)"
                "values(") +
            QuotedText(saved.code) + u',' + QuotedText(saved.name) + u',' + QuotedText(saved.spellCode) +
            u',' + QString::number(saved.categoryId) + u',' + QuotedText(saved.specification) + u',' +
            QuotedText(saved.unit) + u',' + BareNumber(saved.price) + u',' + QuotedText(saved.barcode) +
            u',' + QString::number(key) + u')');
        transaction.commit();
        goodsId = key;
    } catch (...) {
        // The shared query may still be open if the count query threw, so it is closed here before
        // the failure message is returned.
        ShareDM1->ShareQuery1.close();
        return QStringLiteral("保存失败！");
    }
    record = saved;
    return QString();
}

QString CopyGoods(const ListRow &row, const QString &newCode, int &goodsId) {
    GoodsRecord record = GoodsRecordOfRow(row);
    record.code = newCode;
    return InsertGoods(record, goodsId);
}
