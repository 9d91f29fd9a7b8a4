// An import killed halfway: the committed steps stay whole, the interrupted one leaves nothing.
#include "ImportFixtures.h"
#include "TestAppDir.h"

#include "data/DbQuery.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"

#include <QProcess>
#include <QTest>

// Runs the import in a separate program, kills it once it reports its first committed step, and
// then checks in this process that the database holds only whole steps.
class ImportInterruptedTest : public QObject {
    Q_OBJECT

private slots:
    // The same interrupted import is run on a 5000-row workbook in each format.
    void killedImportKeepsWholeSteps_data() {
        QTest::addColumn<QString>("workbook");
        QTest::newRow("xls") << QStringLiteral("goods5000.xls");
        QTest::newRow("xlsx") << QStringLiteral("goods5000.xlsx");
    }
    void killedImportKeepsWholeSteps() {
        QFETCH(QString, workbook);
        TestAppDir app;
        // The schema is built here and this process's connection is closed before the child
        // starts; the connection is opened again only after the child is dead.
        UpgradeSchema();
        DisconnectDatabase();

        QProcess child;
        child.start(QStringLiteral(IMPORT_CHILD), {app.path(), fixture(workbook)});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // Standard output is collected until a "committed" line arrives or the child exits,
        // waiting up to 10 s for each chunk.
        while (!said.contains("committed") && child.state() == QProcess::Running) {
            child.waitForReadyRead(10000);
            said += child.readAllStandardOutput();
        }
        child.kill(); // in the middle of the next step
        child.waitForFinished();
        said += child.readAllStandardOutput();
        // The first step must commit 500 rows.
        QVERIFY2(said.startsWith("committed 500\n"), said.constData());
        // A count of 5000 would mean every row was committed before the kill, so no step was
        // interrupted.
        QVERIFY2(!said.contains("committed 5000"), "the import ended before it could be killed");

        ConnectDatabase();
        const int count = TestAppDir::value(QStringLiteral("select count(*) from aa_goods")).toInt();
        // A step cut short must leave none of its rows: a child killed during its third step
        // leaves exactly 1000.
        QVERIFY2(count >= 500 && count % 500 == 0, qPrintable(QString::number(count)));
        // The ids run from 1 to count without gaps, and the key counter in xt_tablekey has moved
        // only as far as the committed rows.
        QCOMPARE(TestAppDir::value(QStringLiteral("select max(goodsid) from aa_goods")).toInt(), count);
        QCOMPARE(
            TestAppDir::value(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_goods'"))
                .toInt(),
            count);
        // Every row as the sheet has it (the generated goods of the workbook), none in part.
        const QStringList units = {QStringLiteral("个"), QStringLiteral("支"), QStringLiteral("盒"),
                                   QStringLiteral("箱"), QStringLiteral("台"), QStringLiteral("件"),
                                   QStringLiteral("套"), QStringLiteral("本"), QStringLiteral("张"),
                                   QStringLiteral("把")};
        DbQuery rows(ShareDM1->ShareConn);
        rows.open(QStringLiteral("select * from aa_goods order by goodsid"));
        // Row 12, for example, must be G000012, 商品12, 型号-12, units[2] (盒), price 3 and barcode
        // 6900000000012.
        for (int i = 1; i <= count; ++i, rows.next()) {
            QCOMPARE(rows.asInteger("goodsid"), i);
            QCOMPARE(rows.asText("tablecode"), QStringLiteral("G%1").arg(i, 6, 10, QChar(u'0')));
            QCOMPARE(rows.asText("name"), QStringLiteral("商品%1").arg(i));
            QCOMPARE(rows.asText("goodsmodal"), QStringLiteral("型号-%1").arg(i % 97));
            QCOMPARE(rows.asText("unit_name"), units.at(i % 10));
            QCOMPARE(rows.asDouble("price"), i * 0.25);
            QCOMPARE(rows.asText("barcode"), QStringLiteral("69%1").arg(i, 11, 10, QChar(u'0')));
        }
        QVERIFY(rows.eof());
        rows.close();
        // Units are numbered in the order rows first use them: row 1 brings 支 (1 % 10 = 1) and row
        // 10 brings 个, so 个 comes last.
        QCOMPARE(TestAppDir::rows(QStringLiteral("select name from aa_unit order by unitid")),
                 QStringLiteral("支;盒;箱;台;件;套;本;张;把;个"));
    }
};

QTEST_GUILESS_MAIN(ImportInterruptedTest)
#include "ImportInterruptedTest.moc"
