#pragma once

#include "TestAppDir.h"

#include <QString>

// Category rows written directly, for trees the dialogs cannot make (or to make them fast).
inline void InsertCategory(int id, const QString &code, const QString &name, int parentId,
                           const QString &level) {
    TestAppDir::exec(
        QStringLiteral("insert into aa_goodstype(goodstypeid,tablecode,name,namecode,parentid,levelcode)"
                       "values(%1,'%2','%3','',%4,'%5')")
            .arg(id)
            .arg(code, name)
            .arg(parentId)
            .arg(level));
}

// The last key handed out for a table, after rows were written directly.
inline void SetLastKey(const QString &table, int key) {
    TestAppDir::exec(QStringLiteral("delete from xt_tablekey where tablename='%1'").arg(table));
    TestAppDir::exec(
        QStringLiteral("insert into xt_tablekey(tablename,maxkey)values('%1',%2)").arg(table).arg(key));
}

// A goods row written directly: code G<id>, model 规格, unit 个, price 2.5, bar code 69<id>.
inline void InsertGoodsRow(int id, const QString &name, int categoryId,
                           const QString &spellCode = QString()) {
    TestAppDir::exec(
        QStringLiteral("insert into aa_goods(goodsid,tablecode,name,namecode,goodstypeid,goodsmodal,"
                       "unit_name,price,barcode)values(%1,'G%1','%2','%3',%4,'规格','个',2.5,'69%1')")
            .arg(id)
            .arg(name, spellCode)
            .arg(categoryId));
}
