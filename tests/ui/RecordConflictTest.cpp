// Two seats editing one master-data row: the second save is refused when the first has changed
// or deleted the row since the second's dialog loaded it, and writes nothing.
#include "OtherSeat.h"
#include "TestAppDir.h"

#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "ui/edit/EditRecord.h"

#include <QTest>

namespace {

EditEntity goods() {
    EditEntity entity;
    entity.table = QStringLiteral("aa_goods");
    entity.key = QStringLiteral("goodsid");
    entity.codeRule = Numbering::Goods;
    entity.duplicateText = QStringLiteral("编号重复！");
    entity.emptyNameText = QStringLiteral("名称不能为空！");
    EditField code;
    code.column = QStringLiteral("tablecode");
    code.role = EditField::Role::Code;
    EditField name;
    name.column = QStringLiteral("name");
    name.role = EditField::Role::Name;
    EditField price;
    price.column = QStringLiteral("price");
    price.numeric = true;
    entity.fields = {code, name, price};
    return entity;
}

// The row as the list showed it when the dialog opened (the price as the list formats it).
const QStringList loaded{QStringLiteral("G001"), QStringLiteral("复印纸"), QStringLiteral("25.50")};

} // namespace

class RecordConflictTest : public QObject {
    Q_OBJECT

private slots:
    void secondSeatSaves_data();
    void secondSeatSaves();
};

void RecordConflictTest::secondSeatSaves_data() {
    QTest::addColumn<QString>("meanwhile"); // what the other seat runs; empty: nothing
    QTest::addColumn<QString>("told");      // empty: the save goes through
    QTest::addColumn<QString>("stored");    // the row afterwards
    const QString changed =
        QStringLiteral("保存失败！\r\n原因：该记录已被其他操作员修改或删除，请关闭后重新打开。");
    QTest::newRow("nobody else") << QString() << QString() << "G001|本座席纸|25.5";
    QTest::newRow("name saved by the other seat")
        << "update aa_goods set name='另一座席纸' where goodsid=1" << changed << "G001|另一座席纸|25.5";
    QTest::newRow("price saved by the other seat")
        << "update aa_goods set price=30 where goodsid=1" << changed << "G001|复印纸|30";
    QTest::newRow("deleted by the other seat") << "delete from aa_goods where goodsid=1" << changed << "";
}

void RecordConflictTest::secondSeatSaves() {
    QFETCH(QString, meanwhile);
    QFETCH(QString, told);
    QFETCH(QString, stored);
    TestAppDir app;
    UpgradeSchema();
    TestAppDir::exec(
        "insert into aa_goods(goodsid,tablecode,name,namecode,price)values(1,'G001','复印纸','FYZ',25.5)");
    if (!meanwhile.isEmpty()) {
        OtherSeat other;
        other.run([&meanwhile] { ShareDM1->ShareUpdate1.execSql(meanwhile); });
    }
    QStringList texts = loaded;
    texts[1] = QStringLiteral("本座席纸");
    const SaveOutcome outcome = SaveEditRecord(goods(), RecordMode::Edit, texts, loaded, 1);
    QCOMPARE(outcome.message, told);
    QCOMPARE(outcome.ok, told.isEmpty());
    QCOMPARE(TestAppDir::rows("select tablecode,name,price from aa_goods"), stored);
}

QTEST_GUILESS_MAIN(RecordConflictTest)
#include "RecordConflictTest.moc"
