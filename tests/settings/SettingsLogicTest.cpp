// The value rules of the settings windows without their widgets: function-setting and
// numbering corrections, the numbering example, the grid layout checks, the log conditions
// and the personal settings.
#include "TestAppDir.h"

#include "data/Clock.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "settings/GridConfigRules.h"
#include "settings/MyConfigRules.h"
#include "settings/SettingsRules.h"
#include "settings/SysLogFilter.h"

#include <QTest>

// Calls the settings rules directly as functions, without any window; only some tests open a
// TestAppDir book.
class SettingsLogicTest : public QObject {
    Q_OBJECT

private slots:
    void settingCorrection_data();
    void settingCorrection();
    void billConfigCorrection_data();
    void billConfigCorrection();
    void exampleIsTheRuleShape_data();
    void exampleIsTheRuleShape();
    void gridCheck_data();
    void gridCheck();
    void gridSaveTakesQuotes();
    void sysLogConditions();
    void idleMinutes_data();
    void idleMinutes();
    void myConfigTouchesOnlyTheOperator();
};

// Setting 2 takes 1 to 2000 lines, as its remark says. Zero, 2500, -3, abc and a 20-digit number
// all fall back to 4; 007 becomes 7, and 2000 is kept at the edge. Yes/no settings 3 and 9 keep 0
// and turn 5, empty and x into 1. Setting 1 keeps a quote as typed and cuts 250 characters down to
// 200.
void SettingsLogicTest::settingCorrection_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QString rows = "单据可以录入商品行数，可设置大小1-2000";
    QTest::newRow("rows 0") << 2 << rows << "0"
                            << "4";
    QTest::newRow("rows 2500") << 2 << rows << "2500"
                               << "4";
    QTest::newRow("rows abc") << 2 << rows << "abc"
                              << "4";
    QTest::newRow("rows 12") << 2 << rows << "12"
                             << "12";
    QTest::newRow("rows 007") << 2 << rows << "007"
                              << "7";
    QTest::newRow("rows 2000") << 2 << rows << "2000"
                               << "2000";
    QTest::newRow("rows -3") << 2 << rows << "-3"
                             << "4";
    QTest::newRow("rows 20 digits") << 2 << rows << "12345678901234567890"
                                    << "4";
    QTest::newRow("yes/no 5") << 3 << YesNoRemark << "5"
                              << "1";
    QTest::newRow("yes/no 0") << 3 << YesNoRemark << "0"
                              << "0";
    QTest::newRow("yes/no empty") << 3 << YesNoRemark << ""
                                  << "1";
    QTest::newRow("other yes/no row") << 9 << YesNoRemark << "x"
                                      << "1";
    QTest::newRow("name with quote") << 1 << "自定义"
                                     << "O'Brien的收据"
                                     << "O'Brien的收据";
    QTest::newRow("name too long") << 1 << "自定义" << QString(250, u'名') << QString(200, u'名');
}

// The same function serves every setting: the id and remark choose the rule that is applied to the
// typed text.
void SettingsLogicTest::settingCorrection() {
    QFETCH(int, id);
    QFETCH(QString, remark);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(CorrectSettingValue(id, remark, typed), stored);
}

// The result column is codetype, start number and mark joined with "|". An unknown method such as
// 季度 becomes 自定义. A start of 7, and a 20-digit start, are both replaced with 0001, and a
// ten-letter mark is cut to eight letters.
void SettingsLogicTest::billConfigCorrection_data() {
    QTest::addColumn<QString>("codeType");
    QTest::addColumn<QString>("startNo");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("result"); // codetype|startno|billmark
    QTest::newRow("as picked") << "年月"
                               << "00001"
                               << "SK"
                               << "年月|00001|SK";
    QTest::newRow("unknown method") << "季度"
                                    << "001"
                                    << "SK"
                                    << "自定义|001|SK";
    QTest::newRow("start 7") << "年"
                             << "7"
                             << "SK"
                             << "年|0001|SK";
    QTest::newRow("start 20 digits") << "年"
                                     << "00000000000000000001"
                                     << "SK"
                                     << "年|0001|SK";
    QTest::newRow("long mark") << "年"
                               << "01"
                               << "ABCDEFGHIJ"
                               << "年|01|ABCDEFGH";
}

void SettingsLogicTest::billConfigCorrection() {
    QFETCH(QString, codeType);
    QFETCH(QString, startNo);
    QFETCH(QString, mark);
    QFETCH(QString, result);
    BillConfigRow row;
    row.rule.codeType = codeType;
    row.rule.startNo = startNo;
    row.rule.billMark = mark;
    // A two-character separator is cut to one in every row, which the last comparison checks.
    row.rule.separator = "--";
    CorrectBillConfigRow(row);
    QCOMPARE(row.rule.codeType + u'|' + row.rule.startNo + u'|' + row.rule.billMark, result);
    QCOMPARE(row.rule.separator, QString("-"));
}

// The example is mark, separator, date parts and start number; empty parts drop out along with
// their separator. With 年月 the date is 201402, or 2014-02 when the date separator is set. A rule
// with no mark and no separator shows only 0000001. A quote and a percent sign in the mark are
// kept.
void SettingsLogicTest::exampleIsTheRuleShape_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("codeType");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("dateSeparator");
    QTest::addColumn<QString>("startNo");
    QTest::addColumn<QString>("example");
    QTest::newRow("custom") << "DW"
                            << "自定义"
                            << "-" << false << "00001"
                            << "DW-00001";
    QTest::newRow("year month") << "SK"
                                << "年月"
                                << "-" << false << "0001"
                                << "SK-201402-0001";
    QTest::newRow("year-month") << "SK"
                                << "年月"
                                << "-" << true << "0001"
                                << "SK-2014-02-0001";
    QTest::newRow("no mark") << ""
                             << "自定义"
                             << "" << false << "0000001"
                             << "0000001";
    QTest::newRow("dotted day") << "SK"
                                << "年月日"
                                << "." << true << "0001"
                                << "SK.2014.02.20.0001";
    QTest::newRow("quote and percent") << "S'%"
                                       << "年"
                                       << "-" << false << "01"
                                       << "S'%-2014-01";
}

void SettingsLogicTest::exampleIsTheRuleShape() {
    QFETCH(QString, mark);
    QFETCH(QString, codeType);
    QFETCH(QString, separator);
    QFETCH(bool, dateSeparator);
    QFETCH(QString, startNo);
    QFETCH(QString, example);
    TestAppDir app;
    Clock::setFixed(QDateTime(QDate(2014, 2, 20), QTime(10, 0)));
    // Stored numbers under every rule of the table: the next real number would differ from
    // the example in each row, and the example must not follow them.
    int saleId = 0;
    // Each stored code would give a different next number under one of the rules. "S''%" is
    // SQL-escaped text, so the row holds S'%.
    for (const char *code :
         {"S''%-2014-07", "DW-05000", "SK-201402-0041", "SK-2014-02-0041", "0000009", "SK.2014.02.20.0041"})
        TestAppDir::exec(
            QString("insert into ss_sale(saleid,billcode)values(%1,'%2')").arg(++saleId).arg(code));
    // The example must come out the same whether the last BillRule flag is true or false.
    for (const bool noType : {true, false}) {
        // The BillRule fields are given in this order: mark, method, separator, start number,
        // table, date separator, and the flag that the loop varies.
        const BillRule rule{mark, codeType, separator, startNo, "ss_sale", dateSeparator, noType};
        QCOMPARE(BillConfigExample(rule, Clock::today()), example);
    }
    // A rule whose table is missing shows the same shape.
    const BillRule broken{mark, codeType, separator, startNo, "no_such_table", dateSeparator, true};
    QCOMPARE(BillConfigExample(broken, Clock::today()), example);
}

// An empty message means the column is accepted. 序 must be at position 0 and 编号 at 1. A width of
// -1, which hides the column, is accepted, and so is 序 with width and position 0, while 编号 with
// width 0 is refused.
void SettingsLogicTest::gridCheck_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty caption") << "单价"
                                   << ""
                                   << "120"
                                   << "6"
                                   << "保存失败！列名(单价)不能为空！";
    QTest::newRow("width text") << "名称"
                                << "名称"
                                << "wide"
                                << "2"
                                << "保存失败！列名(名称)的列宽必须为大于0的整数！";
    QTest::newRow("code width 0") << "编号"
                                  << "编号"
                                  << "0"
                                  << "1"
                                  << "保存失败！列名(编号)的列宽必须为大于0的整数！";
    QTest::newRow("position 0") << "名称"
                                << "名称"
                                << "180"
                                << "0"
                                << "保存失败！列名(名称)的顺序必须为大于0的整数！";
    QTest::newRow("number at 2") << "序"
                                 << "序"
                                 << "30"
                                 << "2"
                                 << "保存失败！列名(序)的顺序必须为“0”！";
    QTest::newRow("code at 3") << "编号"
                               << "编号"
                               << "120"
                               << "3"
                               << "保存失败！列名(编号)的顺序必须为“1”！";
    QTest::newRow("hidden model") << "规格型号"
                                  << "规格型号"
                                  << "-1"
                                  << "3"
                                  << "";
    QTest::newRow("number hidden") << "序"
                                   << "序"
                                   << "0"
                                   << "0"
                                   << "";
}

void SettingsLogicTest::gridCheck() {
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(QString, width);
    QFETCH(QString, position);
    QFETCH(QString, message);
    // Each check is given a single row, so every message comes from that row's own fields.
    QCOMPARE(CheckGridConfig({{column, caption, width, position}}), message);
}

// After UpgradeSchema there are nine layout rows. Moving row 3 to position 2 ties it with 名称; on
// reading back, the tie is broken by recid, so 名称 still comes before 规格型号. A caption with a quote
// survives the save, and restoring the defaults puts positions 2 and 3 back.
void SettingsLogicTest::gridSaveTakesQuotes() {
    TestAppDir app;
    UpgradeSchema();
    std::vector<GridConfigRow> rows = ReadGridConfig();
    QCOMPARE(rows.size(), size_t(9));
    rows[2].caption = "品'名";
    rows[3].position = "2"; // a tie: the smaller recid comes first
    QVERIFY(CheckGridConfig(rows).isEmpty());
    QVERIFY(SaveGridConfig(rows));
    QCOMPARE(TestAppDir::value("select colcaption from g_config where defaultcaption='名称'"),
             QString("品'名"));
    const std::vector<GridConfigRow> again = ReadGridConfig();
    QCOMPARE(again[2].defaultCaption + again[3].defaultCaption, QString("名称规格型号"));
    RestoreGridDefaults();
    QCOMPARE(
        TestAppDir::rows("select colcaption,colno from g_config where defaultcaption in ('名称','规格型号') "
                         "order by colno"),
        QString("名称|2;规格型号|3"));
}

// The conditions are SQL fragments. Only the today condition uses the given day, formatted as
// #yyyy-mm-dd#, while the month condition compares against Now(). An empty search gives 1=1 joined
// to the range. A search text has its quote doubled in all four like patterns.
void SettingsLogicTest::sysLogConditions() {
    const QDate day(2014, 2, 20);
    QCOMPARE(SysLogRangeCondition(SysLogRange::Today, day),
             QString("format(opdate,'yyyy-mm-dd')=#2014-02-20#"));
    QCOMPARE(SysLogRangeCondition(SysLogRange::ThisMonth, day), QString("Month(opdate)=Month(Now())"));
    QCOMPARE(SysLogRangeCondition(SysLogRange::All, day), QString("logid>0"));
    QCOMPARE(SysLogSearchCondition("", SysLogRange::ThisMonth, day),
             QString("1=1 and Month(opdate)=Month(now())"));
    QCOMPARE(
        SysLogSearchCondition("a'b", SysLogRange::All, day),
        QString("(billcode like '%a''b%' or opdate like '%a''b%' or opcontent like '%a''b%' or opname like "
                "'%a''b%') and logid>0"));
}

// Only a whole, non-negative number is kept as it is: a negative number, text, an empty box and a
// fraction all give 0 minutes.
void SettingsLogicTest::idleMinutes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");
    QTest::newRow("10") << "10" << 10;
    QTest::newRow("-5") << "-5" << 0;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("fraction") << "2.5" << 0;
}

void SettingsLogicTest::idleMinutes() {
    QFETCH(QString, text);
    QFETCH(int, minutes);
    QCOMPARE(IdleMinutesOf(text), minutes);
}

// The operator's name contains a quote, and the test checks that the quote reaches the WHERE
// clause correctly: only O'Brien's row gets 10 minutes, no preview and default print, and 李四 stays
// as inserted. The globals follow the saved values. Stored booleans read back as -1 for true and 0
// for false.
void SettingsLogicTest::myConfigTouchesOnlyTheOperator() {
    TestAppDir app;
    TestAppDir::exec(
        "insert into aa_staff(staffid,name,type,idlemin,printpreview)values(90,'O''Brien','主管',5,true)");
    TestAppDir::exec(
        "insert into aa_staff(staffid,name,type,idlemin,printpreview)values(91,'李四','主管',7,true)");
    OperatorName = "O'Brien";
    QVERIFY(SaveMyConfig(10, false, true));
    QCOMPARE(TestAppDir::rows("select name,idlemin,printpreview,defaultprint from aa_staff where staffid>=90 "
                              "order by staffid"),
             QString("O'Brien|10|0|-1;李四|7|-1|0"));
    QCOMPARE(IdleMinutes, 10);
    QVERIFY(!PrintPreview);
    QVERIFY(DefaultPrint);
}

QTEST_MAIN(SettingsLogicTest)
#include "SettingsLogicTest.moc"
