/*
 * Test data writers that put sale receipts and goods straight into the database through
 * TestAppDir::exec, without going through the entry window. A ReportReceipt carries the header
 * fields and its list of ReportLine rows. AddReportReceipt inserts one ss_sale row with a fixed
 * operator, a fixed payment method and a zero total, then one ss_saledetail row per line.
 * AddCatalogueGoods inserts one aa_goods row.
 */
#pragma once

#include "TestAppDir.h"

#include "data/StatementRoutines.h"

#include <QList>
#include <QString>

// Receipts of the report tests, written straight into the tables.
struct ReportLine {
    QString code;
    QString name;
    double qty = 1;
    double amt = 0;
    QString remark = QString();
};

struct ReportReceipt {
    int id = 0;
    QString date;
    QString company;
    QString zg = QString();
    QString kj = QString();
    QString skr = QString();
    QList<ReportLine> lines = {};
    QString linkman = QString();
    QString billcode = QString(); // "SK" + id when empty
};

inline void AddReportReceipt(const ReportReceipt &r) {
    // With id 7 and no billcode this gives SK0007: the id padded with zeros to at least four
    // digits.
    const QString billcode =
        r.billcode.isEmpty() ? QStringLiteral("SK%1").arg(r.id, 4, 10, QLatin1Char('0')) : r.billcode;
    TestAppDir::exec(
        QStringLiteral("insert into ss_sale(saleid,billdate,billcode,opname,companyname,linkman,zgname,"
                       "kjname,skrname,skfsname,remark,totalamt)values(%1,'%2','%3','管理员','%4','%5',"
                       "'%6','%7','%8','现金','单据备注%1',0)")
            .arg(r.id)
            .arg(r.date, QuoteSql(billcode), QuoteSql(r.company), QuoteSql(r.linkman), QuoteSql(r.zg),
                 QuoteSql(r.kj), QuoteSql(r.skr)));
    // Line keys are id*1000 plus the line's index, so receipt 3's lines get 3000, 3001 and so on.
    for (int i = 0; i < r.lines.size(); ++i) {
        const ReportLine &l = r.lines[i];
        // The price is amt/qty, or 0 for a zero quantity, so amt 7.5 over qty 3 stores 2.5. The
        // 'g' format with 17 digits writes each double so that it reads back to the same value.
        TestAppDir::exec(
            QStringLiteral("insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,"
                           "unit_name,qty,price,amt,remark)values(%1,%2,'%3','%4','型号','个',%5,%6,%7,"
                           "'%8')")
                .arg(r.id * 1000 + i)
                .arg(r.id)
                .arg(QuoteSql(l.code), QuoteSql(l.name))
                .arg(l.qty, 0, 'g', 17)
                .arg(l.qty == 0 ? 0 : l.amt / l.qty, 0, 'g', 17)
                .arg(l.amt, 0, 'g', 17)
                .arg(QuoteSql(l.remark)));
    }
}

inline void AddCatalogueGoods(int id, const QString &code, const QString &name, const QString &modal,
                              const QString &unit) {
    TestAppDir::exec(
        QStringLiteral("insert into aa_goods(goodsid,tablecode,name,goodsmodal,unit_name)values(%1,'%2',"
                       "'%3','%4','%5')")
            .arg(id)
            .arg(code, name, modal, unit));
}
