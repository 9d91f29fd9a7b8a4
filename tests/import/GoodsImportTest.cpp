// The goods import without its window: field matching, the row rules checked before a row is
// written, the batches, and the result files.
#include "ForcedFailure.h"
#include "ImportFixtures.h"
#include "TestAppDir.h"

#include "data/Clock.h"
#include "data/DbConnection.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "import/GoodsImport.h"
#include "import/ImportCategory.h"
#include "import/ImportResultFiles.h"
#include "import/SpreadsheetReader.h"

#include <QFile>
#include <QSet>
#include <QTest>

namespace {
const QStringList &goodsFields() {
    return ImportCategory::byNumber(0)->fields;
}

SheetTable readFixture(const QString &name, const QString &sheet) {
    return SpreadsheetReader::open(fixture(name))->readSheet(sheet);
}

// A sheet made in memory: the header and rows given as "a|b|c".
SheetTable sheetOf(const QString &header, const QStringList &rows) {
    SheetTable table;
    table.columns = header.split(u'|');
    for (const QString &row : rows)
        table.rows.append(row.split(u'|'));
    return table;
}

} // namespace

class GoodsImportTest : public QObject {
    Q_OBJECT

    // Every success line's row (code prefix + n, row n + 1) is in aa_goods and every failed
    // row is not.
    static void assertListsMatchTheDatabase(const GoodsImport &run, int rows, const QString &prefix) {
        QSet<int> listed;
        for (const QString &line : run.successLines()) {
            const int sheetRow = line.mid(line.indexOf(u'(') + 1).chopped(1).toInt();
            listed.insert(sheetRow - 1);
        }
        for (int i = 1; i <= rows; ++i) {
            const QString held = TestAppDir::value(
                QStringLiteral("select count(*) from aa_goods where tablecode='%1%2'").arg(prefix).arg(i));
            QVERIFY2(held == (listed.contains(i) ? QStringLiteral("1") : QStringLiteral("0")),
                     qPrintable(QStringLiteral("%1%2 listed %3, held %4")
                                    .arg(prefix)
                                    .arg(i)
                                    .arg(listed.contains(i))
                                    .arg(held)));
        }
    }

private slots:
    void init() {
        m_app = std::make_unique<TestAppDir>();
        UpgradeSchema();
        Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(9, 30, 5)));
    }
    void cleanup() { m_app.reset(); }

    void matchesFieldsAutomatically_data() {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("matched");
        QTest::newRow("plain names")
            << QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单价")}
            << QStringList{
                   QStringLiteral("编号"), QStringLiteral("名称"), {}, {}, QStringLiteral("单价"), {}, {}};
        QTest::newRow("starred names and the first of two")
            << QStringList{QStringLiteral("*编号"), QStringLiteral("编号"), QStringLiteral("条码"),
                           QStringLiteral("单价 ")}
            << QStringList{QStringLiteral("*编号"), {}, {}, {}, {}, QStringLiteral("条码"), {}};
        QTest::newRow("nothing alike") << QStringList{QStringLiteral("代码"), QStringLiteral("F2")}
                                       << QStringList{{}, {}, {}, {}, {}, {}, {}};
    }
    void matchesFieldsAutomatically() {
        QFETCH(QStringList, columns);
        QFETCH(QStringList, matched);
        const FieldMap map = AutoMatchFields(goodsFields(), columns);
        QStringList got;
        for (const auto &pair : map)
            got.append(pair.second);
        QCOMPARE(got, matched);
        QCOMPARE(map.first().first, QStringLiteral("*编号"));
    }

    void requiresTheStarredFields() {
        FieldMap map = AutoMatchFields(goodsFields(), {QStringLiteral("编号"), QStringLiteral("单价")});
        QVERIFY(!RequiredFieldsMatched(map));
        map[1].second = QStringLiteral("单价");
        QVERIFY(RequiredFieldsMatched(map));
        map[0].second.clear();
        QVERIFY(!RequiredFieldsMatched(map));
    }

    void formats_data() {
        QTest::addColumn<QString>("ext");
        QTest::newRow("xls") << QStringLiteral("xls");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }

    // Three rows whose middle one repeats a stored code: rows 2 and 4 go in, row 3 is listed.
    void listsADuplicateCode_data() { formats_data(); }
    void listsADuplicateCode() {
        QFETCH(QString, ext);
        TestAppDir::exec(
            QStringLiteral("insert into aa_goods(goodsid,tablecode,name,price) values(90,'A002','旧',1)"));
        const SheetTable sheet = readFixture(QStringLiteral("goods3.") + ext, QStringLiteral("商品"));
        GoodsImport run(sheet, AutoMatchFields(goodsFields(), sheet.columns));
        run.runAll();
        QCOMPARE(run.successLines(),
                 (QStringList{QStringLiteral("导入成功！行(2)"), QStringLiteral("导入成功！行(4)")}));
        QCOMPARE(run.errorLines(), QStringList{QStringLiteral("导入失败！行(3)商品编号重复！")});
        QCOMPARE(TestAppDir::rows(
                     QStringLiteral("select tablecode,name,namecode,price,goodstypeid,unit_name,barcode "
                                    "from aa_goods where goodsid<>90 order by tablecode")),
                 QStringLiteral("A001|铅笔|QB|2.5|0||;A003|笔记本|BJB|12.75|0||"));
        QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from aa_unit")), QStringLiteral("0"));
    }

    // All seven fields: a known and an unknown category, a text price, a new unit added once,
    // a generated code, a quote in a name, and a code repeated within the file.
    void appliesTheRowRules_data() { formats_data(); }
    void appliesTheRowRules() {
        QFETCH(QString, ext);
        TestAppDir::exec(
            QStringLiteral("insert into aa_goodstype(goodstypeid,tablecode,name,namecode,parentid,levelcode) "
                           "values(7,'01','文具','WJ',-1,'01')"));
        const SheetTable sheet = readFixture(QStringLiteral("full.") + ext, QStringLiteral("Sheet1"));
        GoodsImport run(sheet, AutoMatchFields(goodsFields(), sheet.columns));
        run.runAll();
        QCOMPARE(run.successLines(),
                 (QStringList{QStringLiteral("导入成功！行(2)"), QStringLiteral("导入成功！行(3)"),
                              QStringLiteral("导入成功！行(4)")}));
        QCOMPARE(run.errorLines(), QStringList{QStringLiteral("导入失败！行(5)商品编号重复！")});
        QCOMPARE(
            TestAppDir::rows(QStringLiteral("select goodsid,tablecode,name,namecode,goodstypeid,goodsmodal,"
                                            "unit_name,price,barcode from aa_goods order by goodsid")),
            QStringLiteral("1|B001|钢笔|GB|7|F-1|支|15|6901;"
                           "2|B002|O'Brien 笔|OBRIENB|0||支|0|6902;"
                           "3|00001|无编号商品|WBHSP|0||盒|3|"));
        QCOMPARE(TestAppDir::rows(QStringLiteral("select unitid,name,namecode from aa_unit order by unitid")),
                 QStringLiteral("1|支|Z;2|盒|H"));
    }

    // Codes and units compare as their columns do (ASCII letters in any case alike), whether
    // the earlier one is in the database already, earlier in the same step, or in an earlier
    // step; the keys the step counts end where the key table says.
    void comparesCodesAndUnitsAsTheColumns_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("units");
        QTest::newRow("held in another case")
            << QStringList{QStringLiteral("a002|一|Box"), QStringLiteral("A003|二|box")}
            << QStringList{QStringLiteral("导入失败！行(2)商品编号重复！")}
            << QStringLiteral("90|A002;91|A003") << QStringLiteral("1|box");
        QTest::newRow("repeated within the step")
            << QStringList{QStringLiteral("k1|一|件"), QStringLiteral("K1|二|件"),
                           QStringLiteral("k2|三|BOX"), QStringLiteral("K2|四|box")}
            << QStringList{QStringLiteral("导入失败！行(3)商品编号重复！"),
                           QStringLiteral("导入失败！行(5)商品编号重复！")}
            << QStringLiteral("90|A002;91|k1;92|k2") << QStringLiteral("1|件;2|BOX");
        QTest::newRow("non-ASCII letters are not folded")
            << QStringList{QStringLiteral("Ä1|一|Ä"), QStringLiteral("ä1|二|ä")} << QStringList{}
            << QStringLiteral("90|A002;91|Ä1;92|ä1") << QStringLiteral("1|Ä;2|ä");
    }
    void comparesCodesAndUnitsAsTheColumns() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, errors);
        QFETCH(QString, goods);
        QFETCH(QString, units);
        TestAppDir::exec(
            QStringLiteral("insert into aa_goods(goodsid,tablecode,name,price) values(90,'A002','旧',1)"));
        TestAppDir::exec(QStringLiteral("insert into xt_tablekey(tablename,maxkey) values('aa_goods',90)"));
        const SheetTable sheet = sheetOf(QStringLiteral("编号|名称|单位"), rows);
        GoodsImport run(sheet, AutoMatchFields(goodsFields(), sheet.columns));
        run.runAll();
        QCOMPARE(run.errorLines(), errors);
        QCOMPARE(run.successLines().size() + errors.size(), rows.size());
        QCOMPARE(TestAppDir::rows(QStringLiteral("select goodsid,tablecode from aa_goods order by goodsid")),
                 goods);
        QCOMPARE(TestAppDir::rows(QStringLiteral("select unitid,name from aa_unit order by unitid")), units);
        QCOMPARE(
            TestAppDir::value(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_goods'")),
            goods.section(u';', -1).section(u'|', 0, 0));
    }

    // A cell too long for its column fails its row alone.
    void failsAnOverlongRowAlone() {
        const SheetTable sheet = readFixture(QStringLiteral("long.xlsx"), QStringLiteral("商品"));
        QCOMPARE(sheet.cell(1, 1).size(), 10000);
        GoodsImport run(sheet, AutoMatchFields(goodsFields(), sheet.columns));
        run.runAll();
        QCOMPARE(run.successLines(),
                 (QStringList{QStringLiteral("导入成功！行(2)"), QStringLiteral("导入成功！行(4)")}));
        QCOMPARE(run.errorLines(),
                 QStringList{QStringLiteral(
                     "导入失败！行【3】原因：字段 name 的值太长（10000 个字符，最多 100 个）。")});
        QCOMPARE(TestAppDir::rows(QStringLiteral("select goodsid,tablecode from aa_goods order by goodsid")),
                 QStringLiteral("1|L001;2|L003"));
    }

    // A row that fails at the database halfway (its goods row written, its new unit refused)
    // is undone alone: no goods row, no key used, the rows around it kept.
    void undoesAFailedRowToItsSavepoint() {
        ForcedFailure::refuse(ShareDM1->ShareConn, QStringLiteral("refuse_unit"), QStringLiteral("aa_unit"),
                              QStringLiteral("insert"), QStringLiteral("new.name='坏'"));
        const SheetTable sheet =
            sheetOf(QStringLiteral("编号|名称|单位"),
                    {QStringLiteral("X1|一|个"), QStringLiteral("X2|二|坏"), QStringLiteral("X3|三|个")});
        GoodsImport run(sheet, AutoMatchFields(goodsFields(), sheet.columns));
        run.runAll();
        QCOMPARE(run.successLines(),
                 (QStringList{QStringLiteral("导入成功！行(2)"), QStringLiteral("导入成功！行(4)")}));
        QCOMPARE(run.errorLines(),
                 QStringList{QStringLiteral("导入失败！行【3】原因：数据不符合数据库的约束条件（refused）")});
        QCOMPARE(TestAppDir::rows(
                     QStringLiteral("select goodsid,tablecode,unit_name from aa_goods order by goodsid")),
                 QStringLiteral("1|X1|个;2|X3|个"));
        QCOMPARE(
            TestAppDir::value(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_goods'")),
            QStringLiteral("2"));
    }

    // Each step is one committed transaction of at most 500 rows, and lists its rows once
    // they are committed.
    void commitsInBatches() {
        QStringList rows;
        for (int i = 1; i <= 1200; ++i)
            rows.append(QStringLiteral("K%1|名%1").arg(i));
        const SheetTable sheet = sheetOf(QStringLiteral("编号|名称"), rows);
        GoodsImport run(sheet, AutoMatchFields(goodsFields(), sheet.columns));
        run.step(60000);
        QCOMPARE(run.rowsDone(), 500);
        QVERIFY(!ShareDM1->ShareConn.inTransaction());
        QCOMPARE(run.successLines().size(), 500);
        QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from aa_goods")), QStringLiteral("500"));
        run.step(0); // a spent budget still does one row
        QCOMPARE(run.rowsDone(), 501);
        run.runAll();
        QVERIFY(run.atEnd());
        QCOMPARE(run.successLines().size(), 1200);
        QCOMPARE(run.successLines().last(), QStringLiteral("导入成功！行(1201)"));
        QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from aa_goods")), QStringLiteral("1200"));
    }

    // The day's error log: each line with its stamp, CR LF between lines, none at the end, so
    // that a second import of the day follows the first one's last line directly.
    void appendsTheErrorLog() {
        QVERIFY(AppendImportErrorLog(
            {QStringLiteral("导入失败！行(3)商品编号重复！"), QStringLiteral("导入失败！行【5】")},
            Clock::now()));
        QVERIFY(AppendImportErrorLog({QStringLiteral("导入失败！行(2)商品编号重复！")},
                                     Clock::now().addSecs(61)));
        QVERIFY(AppendImportErrorLog({}, Clock::now()));
        QCOMPARE(readAll(AppDir + QStringLiteral("/ErrorLog/2026-12-11.txt")),
                 QStringLiteral("导入失败！行(3)商品编号重复！【2026-12-11 09:30:05】\r\n"
                                "导入失败！行【5】【2026-12-11 09:30:05】"
                                "导入失败！行(2)商品编号重复！【2026-12-11 09:31:06】"));
    }

    // A full disk: every failed row says why in the operator's words, and the lists say
    // exactly which rows the database holds.
    void fullDiskGivesTheReasonAndTrueLists() {
        DbConnection &conn = ShareDM1->ShareConn;
        if (conn.isServer())
            QSKIP("the full disk is made with the file's page limit");
        conn.executeNative(QStringLiteral("create table filler(x)"));
        // The file cannot grow past its current pages: as on a full disk, the engine answers
        // "database or disk is full" once the free pages are used.
        conn.executeNative(QStringLiteral("insert into filler values(randomblob(20000))"));
        conn.executeNative(QStringLiteral("delete from filler"));
        const QString count = TestAppDir::value(QStringLiteral("select count(*) from aa_goods"));
        QCOMPARE(count, QStringLiteral("0"));
        conn.executeNative(QStringLiteral("PRAGMA max_page_count = 1")); // set to the current count
        QStringList rows;
        for (int i = 1; i <= 3000; ++i)
            rows.append(QStringLiteral("F%1|满%1|规格%1").arg(i));
        const SheetTable sheet = sheetOf(QStringLiteral("编号|名称|规格型号"), rows);
        GoodsImport run(sheet, AutoMatchFields(goodsFields(), sheet.columns));
        run.runAll();
        QVERIFY2(!run.errorLines().isEmpty(), "the disk never filled");
        QVERIFY(!run.successLines().isEmpty());
        for (const QString &line : run.errorLines())
            QVERIFY2(line.contains(QStringLiteral("原因：磁盘空间已满")) ||
                         line.contains(QStringLiteral("原因：第")),
                     qPrintable(line));
        QCOMPARE(run.successLines().size() + run.errorLines().size(), 3000);
        conn.executeNative(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        assertListsMatchTheDatabase(run, 3000, QStringLiteral("F"));
    }

    // The error log that cannot be written says which file and why.
    void errorLogFailureSaysWhy() {
        QFile blocker(AppDir + QStringLiteral("/ErrorLog"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        QString reason;
        QVERIFY(!AppendImportErrorLog({QStringLiteral("导入失败！行【5】")}, Clock::now(), &reason));
        QVERIFY2(reason.contains(QStringLiteral("2026-12-11.txt")) &&
                     reason.contains(QStringLiteral("ErrorLog")),
                 qPrintable(reason));
    }

    void writesTheResultLists() {
        QVERIFY(WriteImportResultList(
            ImportSuccessListPath(), {QStringLiteral("导入成功！行(2)"), QStringLiteral("导入成功！行(4)")}));
        QCOMPARE(readAll(AppDir + QStringLiteral("/InDataSuccess.txt")),
                 QStringLiteral("导入成功！行(2)\r\r\n导入成功！行(4)\r"));
        QVERIFY(WriteImportResultList(ImportSuccessListPath(), {QStringLiteral("导入成功！行(9)")}));
        QCOMPARE(readAll(AppDir + QStringLiteral("/InDataSuccess.txt")), QStringLiteral("导入成功！行(9)\r"));
        QCOMPARE(ImportErrorListPath(), AppDir + QStringLiteral("/InDataError.txt"));
    }

private:
    std::unique_ptr<TestAppDir> m_app;
};

QTEST_GUILESS_MAIN(GoodsImportTest)
#include "GoodsImportTest.moc"
