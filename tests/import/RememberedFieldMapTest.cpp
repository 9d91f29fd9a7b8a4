// The field matching remembered per header row: kept and read back through aa_importmap.
#include "TestAppDir.h"

#include "data/DbConnection.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "import/ImportCategory.h"
#include "import/RememberedFieldMap.h"

#include <QTest>

namespace {
// Category 0 is the goods category, whose fields the wizard offers.
const QStringList &goodsFields() {
    return ImportCategory::byNumber(0)->fields;
}

// A matching as sorted "field→column" texts, so that maps compare without regard to order.
QStringList texts(const FieldMap &map) {
    // Sorting lets maps with the same pairs in a different order compare equal.
    QStringList list;
    for (const auto &[field, column] : map)
        list.append(field + QStringLiteral("→") + column);
    list.sort();
    return list;
}

// The header row of the goods3 workbooks.
const QStringList goods3Header = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单价")};
} // namespace

class RememberedFieldMapTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Each test gets a new application directory and an upgraded schema, so aa_importmap
        // starts empty.
        m_app = std::make_unique<TestAppDir>();
        UpgradeSchema();
    }
    void cleanup() { m_app.reset(); }

    void keepsAndReadsBack_data() {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<FieldMap>("map");
        // An empty column is kept as a cleared field rather than dropped, and two fields may share
        // the 名称 column.
        QTest::newRow("a cleared field and a column used twice")
            << goods3Header
            << FieldMap{{QStringLiteral("*编号"), QStringLiteral("编号")},
                        {QStringLiteral("*名称"), QStringLiteral("名称")},
                        {QStringLiteral("规格型号"), QStringLiteral("名称")},
                        {QStringLiteral("单价"), QString()}};
        // Column names with single and double quotes, a backslash, and one made only of two quote
        // marks must survive the round trip.
        const QStringList quoted = {QStringLiteral("O'Brien's 编号"), QStringLiteral("名称 \"全称\""),
                                    QStringLiteral("a\\b"), QStringLiteral("''")};
        QTest::newRow("quotes and backslashes in column names")
            << quoted
            << FieldMap{{QStringLiteral("*编号"), quoted[0]},
                        {QStringLiteral("*名称"), quoted[1]},
                        {QStringLiteral("条码"), quoted[2]},
                        {QStringLiteral("单位"), quoted[3]}};
        // 300 characters, kept and read back whole.
        const QString longName = QString(300, u'长');
        QTest::newRow("a name longer than a text column")
            << QStringList{longName, QStringLiteral("名称")}
            << FieldMap{{QStringLiteral("*编号"), longName},
                        {QStringLiteral("*名称"), QStringLiteral("名称")}};
    }
    void keepsAndReadsBack() {
        QFETCH(QStringList, columns);
        QFETCH(FieldMap, map);
        // Keeping returns true on success, reading back gives the same pairs, and no transaction
        // is left open afterwards.
        QVERIFY(RememberFieldMap(0, columns, map));
        QCOMPARE(texts(RememberedFieldMap(0, columns)), texts(map));
        QVERIFY(!ShareDM1->ShareConn.inTransaction());
    }

    // Only the very same header row finds the matching: not the same names in another order,
    // nor names that read alike once joined, nor another category.
    void anotherHeaderRowFindsNothing_data() {
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("another order")
            << QStringList{QStringLiteral("名称"), QStringLiteral("编号"), QStringLiteral("单价")};
        QTest::newRow("one column more") << goods3Header + QStringList{QStringLiteral("条码")};
        QTest::newRow("one column less") << goods3Header.mid(0, 2);
        QTest::newRow("the same text split elsewhere")
            << QStringList{QStringLiteral("编号名称"), QStringLiteral("单价")};
        QTest::newRow("a trailing blank")
            << QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单价 ")};
        QTest::newRow("no columns") << QStringList();
    }
    void anotherHeaderRowFindsNothing() {
        QFETCH(QStringList, columns);
        const FieldMap map = {{QStringLiteral("*编号"), QStringLiteral("名称")},
                              {QStringLiteral("*名称"), QStringLiteral("编号")}};
        // Two header rows are kept: ["编号","名称单价"] and goods3Header. "the same text split
        // elsewhere" joins to the same characters as both, so a lookup that only joined the names
        // would find one of them.
        QVERIFY(RememberFieldMap(0, {QStringLiteral("编号"), QStringLiteral("名称单价")}, map));
        QVERIFY(RememberFieldMap(0, goods3Header, map));
        QCOMPARE(RememberedFieldMap(0, columns), FieldMap());
        // For a header row with nothing kept, the offer is exactly the automatic matching.
        QCOMPARE(OfferedFieldMap(0, goodsFields(), columns), AutoMatchFields(goodsFields(), columns));
        // The same header row under category 1 finds nothing: the category is part of the lookup.
        QCOMPARE(RememberedFieldMap(1, goods3Header), FieldMap());
    }

    // The remembered fields take their columns; the others keep the automatic match.
    void offersRememberedBeforeAutomatic() {
        // Only 规格型号 and 单价 are kept, and 单价 is kept cleared.
        QVERIFY(RememberFieldMap(
            0, goods3Header,
            {{QStringLiteral("规格型号"), QStringLiteral("名称")}, {QStringLiteral("单价"), QString()}}));
        // The kept empty 单价 overrides the automatic 单价=单价, 规格型号 takes 名称, and 编号 and 名称 keep their
        // automatic columns.
        QCOMPARE(OfferedFieldMap(0, goodsFields(), goods3Header),
                 (FieldMap{{QStringLiteral("*编号"), QStringLiteral("编号")},
                           {QStringLiteral("*名称"), QStringLiteral("名称")},
                           {QStringLiteral("规格型号"), QStringLiteral("名称")},
                           {QStringLiteral("单位"), QString()},
                           {QStringLiteral("单价"), QString()},
                           {QStringLiteral("条码"), QString()},
                           {QStringLiteral("商品类别"), QString()}}));
    }

    // A kept column the sheet does not have is never offered: its field keeps the automatic
    // match. A value that is no matching at all offers nothing.
    void ignoresColumnsTheSheetLacks() {
        // 代码 and 条形码 are not in the header, so only *名称=单价 survives reading back.
        QVERIFY(RememberFieldMap(0, goods3Header,
                                 {{QStringLiteral("*编号"), QStringLiteral("代码")},
                                  {QStringLiteral("*名称"), QStringLiteral("单价")},
                                  {QStringLiteral("条码"), QStringLiteral("条形码")}}));
        QCOMPARE(RememberedFieldMap(0, goods3Header),
                 (FieldMap{{QStringLiteral("*名称"), QStringLiteral("单价")}}));
        const FieldMap offered = OfferedFieldMap(0, goodsFields(), goods3Header);
        // Field 0 falls back to its automatic 编号, field 1 takes the kept 单价, and field 5 (条码) gets
        // nothing, because the header has no column of that name.
        QCOMPARE(offered.at(0).second, QStringLiteral("编号"));
        QCOMPARE(offered.at(1).second, QStringLiteral("单价"));
        QCOMPARE(offered.at(5).second, QString());

        // A stored value whose entries are a number and a list, and then one that is plain text,
        // both read back as no matching.
        TestAppDir::exec(
            QStringLiteral("update aa_importmap set fieldmap='{\"*编号\":3,\"*名称\":[\"名称\"]}'"));
        QCOMPARE(RememberedFieldMap(0, goods3Header), FieldMap());
        TestAppDir::exec(QStringLiteral("update aa_importmap set fieldmap='编号'"));
        QCOMPARE(RememberedFieldMap(0, goods3Header), FieldMap());
    }

    // Keeping a header row's matching again replaces the one kept before.
    void keepingAgainReplaces() {
        QVERIFY(RememberFieldMap(0, goods3Header, {{QStringLiteral("单价"), QString()}}));
        QVERIFY(RememberFieldMap(0, goods3Header, {{QStringLiteral("条码"), QStringLiteral("编号")}}));
        // The second keep replaces the first row instead of adding one, and leaves none of the
        // first map's pairs.
        QCOMPARE(TestAppDir::value(QStringLiteral("select count(*) from aa_importmap")), QStringLiteral("1"));
        QCOMPARE(RememberedFieldMap(0, goods3Header),
                 (FieldMap{{QStringLiteral("条码"), QStringLiteral("编号")}}));
    }

    // Without the table (an upgrade that stopped short) nothing is kept or offered, and
    // nothing raises.
    void failsQuietlyWithoutItsTable() {
        // Dropping the table stands in for an upgrade that stopped short.
        TestAppDir::exec(QStringLiteral("drop table aa_importmap"));
        // Keeping reports false, and no transaction is left open after the failure.
        QVERIFY(!RememberFieldMap(0, goods3Header, {{QStringLiteral("单价"), QString()}}));
        QVERIFY(!ShareDM1->ShareConn.inTransaction());
        QCOMPARE(RememberedFieldMap(0, goods3Header), FieldMap());
        QCOMPARE(OfferedFieldMap(0, goodsFields(), goods3Header),
                 AutoMatchFields(goodsFields(), goods3Header));
    }

private:
    std::unique_ptr<TestAppDir> m_app;
};

QTEST_GUILESS_MAIN(RememberedFieldMapTest)
#include "RememberedFieldMapTest.moc"
