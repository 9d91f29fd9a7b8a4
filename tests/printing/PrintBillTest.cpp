// The print pipeline on a test database: what it reads, counts and logs, what reaches the
// report, and what happens when the style, its file or the database fails.
#include "ForcedFailure.h"
#include "PdfPrintOutput.h"
#include "ReceiptSamples.h"
#include "ScriptedUiServices.h"
#include "TestAppDir.h"

#include "data/BookSecret.h"
#include "data/Globals.h"
#include "data/ReceiptCode.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "printing/PrintBill.h"
#include "printing/PrintOutput.h"
#include "printing/ReceiptPdfExport.h"
#include "printing/ReceiptReport.h"
#include "printing/report/FontSubstitutions.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"

#include <QFile>
#include <QPrinterInfo>
#include <QTest>

namespace {

// Receipt number of the sample receipt 5 that init inserts; the verification-code check expects it
// verbatim.
const QString Number = QStringLiteral("SK20240305001");

QString printCount(int saleId) {
    // printqty comes back as text, so tests compare it with "0", "1" or "2".
    return TestAppDir::value(QStringLiteral("select printqty from ss_sale where saleid=%1").arg(saleId));
}

QString logRows() {
    // One entry per log row in logid order, its fields joined by '|' and rows by ';' as the
    // expected values show; an empty string when nothing was logged.
    return TestAppDir::rows("select opcontent,billcode,billid,logflag,opname from xt_log order by logid");
}

// A second style (RecID 2) on a copy of the template changed by edit.
template <typename Edit> void addStyle(const QString &customTitle, Edit edit) {
    Report report = ReceiptSamples::loadTemplate();
    edit(report);
    SaveReportFile(report, AppDir + "/Print/ss_sale2.fr3");
    // The new row is style 2 and points at ss_sale2.fr3. customTitle goes into MydefineName, which
    // the title shows after the company name: "星河文具" with "收据" is expected as "星河文具收据".
    TestAppDir::exec(QStringLiteral("insert into pr_printcfg(stylename,defaultstyle,DefaultName,MydefineName,"
                                    "PrintFile,curno) values('样式2',0,'收据','%1','ss_sale2.fr3',2)")
                         .arg(customTitle));
}

// Every value of the data sets with its field, nulls told apart from empty texts.
QStringList dataSetValues(const QList<ReportDataSet> &sets) {
    QStringList values;
    for (const ReportDataSet &set : sets) {
        // Each set starts with a name:caption:fields line, so comparisons also cover captions and
        // field order.
        values << set.name + u':' + set.caption + u':' + set.fields.join(u',');
        for (const QVariantList &row : set.rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : u'"' + v.toString() + u'"');
            values << cells.join(u',');
        }
    }
    return values;
}

// What the pages put on paper, item by item.
QStringList pageItems(const PreparedReport &report) {
    QStringList items;
    for (const PreparedPage &page : report.pages) {
        // One line per page, then one per item with kind as a number, rect, baseline and text, so
        // equal lists mean the same layout to the unit.
        items << QStringLiteral("page %1 x %2").arg(page.width).arg(page.height);
        for (const PreparedItem &item : page.items)
            items << QStringLiteral("%1 %2 %3,%4 %5x%6 %7 %8")
                         .arg(int(item.kind))
                         .arg(item.object)
                         .arg(item.rect.left)
                         .arg(item.rect.top)
                         .arg(item.rect.width)
                         .arg(item.rect.height)
                         .arg(item.baseline)
                         .arg(item.text);
    }
    return items;
}

} // namespace

class PrintBillTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printingTwiceCountsAndLogsEachPrint();
    void previewCountsEvenWhenClosedWithoutPrinting();
    void dataSetsCarryTheFieldContract();
    void companyDetailsReachTitleAndMyinfo_data();
    void companyDetailsReachTitleAndMyinfo();
    void missingStyleOrFilePrintsNothing_data();
    void missingStyleOrFilePrintsNothing();
    void brokenFileRaisesBeforeCounting();
    void designOfABrokenFileSaysWhichAndWhy();
    void unknownDataSetIsRefused_data();
    void unknownDataSetIsRefused();
    void failedCountIsRolledBackSilently();
    void printThatNeverHappenedCountsNothing_data();
    void printThatNeverHappenedCountsNothing();
    void amountBeyondTheDigitBoxesAsks_data();
    void amountBeyondTheDigitBoxesAsks();
    void receiptWithoutLinesPrintsItsHeader();
    void receiptsReadTogetherReadAsAlone();
    void batchExportGivesThePagesOfEachReceipt();
    void designModeOpensTheFileOnEmptyData();
    void numberedCopiesCountOnce_data();
    void numberedCopiesCountOnce();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedUiServices> m_ui;
    std::unique_ptr<PdfPrintOutput> m_output;
};

void PrintBillTest::initTestCase() {
    InstallFontSubstitutions();
}

void PrintBillTest::init() {
    cleanup(); // a failed set-up skips the cleanup
    m_app = std::make_unique<TestAppDir>();
    UpgradeSchema(); // as the login leaves the database
    m_ui = std::make_unique<ScriptedUiServices>();
    m_output = std::make_unique<PdfPrintOutput>(m_app->path());
    OperatorName = QStringLiteral("管理员");
    CompanyName = QStringLiteral("星河文具");
    // Receipt 5 has two detail lines; the third argument of insertReceipt is the number of lines,
    // as receiptsReadTogetherReadAsAlone counts them.
    ReceiptSamples::installStyleFile();
    ReceiptSamples::insertReceipt(5, Number, 2);
}

void PrintBillTest::cleanup() {
    // Reverse order of creation. The output goes first so it uninstalls itself before the app
    // directory it writes into is removed.
    m_output.reset();
    m_ui.reset();
    m_app.reset();
}

void PrintBillTest::printingTwiceCountsAndLogsEachPrint() {
    // With preview off, PrintBill goes straight to print.
    PrintPreview = false;
    PrintBill(BillOutput::Print, 5, Number, 1);
    PrintBill(BillOutput::Print, 5, Number, 1);

    QCOMPARE(printCount(5), QString("2"));
    const QString row = QStringLiteral("【打印】单据|%1|5|1|管理员").arg(Number);
    QCOMPARE(logRows(), row + u';' + row);
    const auto &calls = m_output->calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].kind, QString("print"));
    QCOMPARE(calls[1].kind, QString("print"));
    // 打印次数 carries the count before this print, so it is 0 then 1, while printqty ends at 2.
    QCOMPARE(PdfPrintOutput::field(calls[0], "frxDBDataset1", "打印次数"), QString("0"));
    QCOMPARE(PdfPrintOutput::field(calls[1], "frxDBDataset1", "打印次数"), QString("1"));
    // The number of the print being made, and the reprint mark from the second print on.
    QCOMPARE(PdfPrintOutput::field(calls[0], "frxDBDataset1", "本次打印次数"), QString("1"));
    QCOMPARE(PdfPrintOutput::field(calls[1], "frxDBDataset1", "本次打印次数"), QString("2"));
    QCOMPARE(PdfPrintOutput::field(calls[0], "frxDBDataset1", "补打"), QString());
    QCOMPARE(PdfPrintOutput::field(calls[1], "frxDBDataset1", "补打"), QString("补打（第2次）"));
    // Both prints carry the same verification code.
    QCOMPARE(PdfPrintOutput::field(calls[1], "frxDBDataset1", "验证码"),
             PdfPrintOutput::field(calls[0], "frxDBDataset1", "验证码"));
    // Checks that the PDF was actually written.
    QVERIFY(QFile(calls[1].pdf).size() > 0);
    QCOMPARE(calls[1].prepared.pages.size(), 1);
    QCOMPARE(PdfPrintOutput::shownText(calls[1], "Title"), QString("星河文具收据"));
    QVERIFY(m_ui->shown().isEmpty());
}

void PrintBillTest::previewCountsEvenWhenClosedWithoutPrinting() {
    PrintPreview = true;
    PrintBill(BillOutput::Print, 5, Number, 1);
    QCOMPARE(m_output->calls().size(), 1);
    QCOMPARE(m_output->calls()[0].kind, QString("preview"));
    // A preview counts and logs as a print even if it is only looked at.
    QCOMPARE(printCount(5), QString("1"));
    QCOMPARE(logRows(), QStringLiteral("【打印】单据|%1|5|1|管理员").arg(Number));
}

void PrintBillTest::dataSetsCarryTheFieldContract() {
    // Lines come in the order they were entered, and only this receipt's.
    TestAppDir::exec(
        "insert into ss_saledetail(saledetailid,saleid,name,qty,price,amt) values(4999,5,'最先录入',1,1,1)");
    ReceiptSamples::insertReceipt(6, "SK6", 1);
    // The fixed date feeds the verification code built below; the null linkman shows as "null" in
    // the values.
    TestAppDir::exec("update ss_sale set billdate='2024-11-25',linkman=null where saleid=5");
    PrintBill(BillOutput::Print, 5, Number, 1);

    // The header query text is compared verbatim, so a renamed column or alias changes what the
    // styles can reference.
    QCOMPARE(
        ShareDM1->PrintQuery1.text(),
        QString("select billdate as 收款日期,billcode as 单据编号,opname as 开单人,companyname as 交款单位,"
                "format(billdate,'yyyy') as 年,format(billdate,'mm') as 月,format(billdate,'dd') as 日,"
                "zgname as 主管,kjname as 会计,skrname as 收款人,skfsname as 收款方式,totalamt as 总金额,"
                "cnamt as 大写人民币,printqty as 打印次数,qw1 as 千万,bw1 as 百万,sw1 as 十万,w1 as 万,"
                "q1 as 千,b1 as 百,s1 as 十,y1 as 元,j1 as 角,f1 as 分,linkman as 联系人,phone as 联系电话,"
                "adr as 地址,remark as 备注 from ss_sale where saleid=5 order by saleid asc"));
    QCOMPARE(
        ShareDM1->PrintQuery2.text(),
        QString(
            "select tablecode as 编号,name as 名称,goodsmodal as 规格型号,unit_name as 单位,price as 单价,"
            "amt as 金额,remark as 备注,qw1 as 千万,bw1 as 百万,sw1 as 十万,w1 as 万,q1 as 千,b1 as 百,"
            "s1 as 十,y1 as 元,j1 as 角,f1 as 分,qty as 数量 from ss_saledetail where saleid=5 "
            "order by saledetailid asc"));
    const PdfPrintOutput::Call &call = m_output->calls().first();
    QCOMPARE(call.dataSets.size(), 2);
    const ReportDataSet &header = call.dataSets[0];
    const ReportDataSet &lines = call.dataSets[1];
    QCOMPARE(header.name, QString("frxDBDataset1"));
    QCOMPARE(
        header.fields,
        QStringList({"收款日期", "单据编号", "开单人",       "交款单位", "年",       "月",         "日",
                     "主管",     "会计",     "收款人",       "收款方式", "总金额",   "大写人民币", "打印次数",
                     "千万",     "百万",     "十万",         "万",       "千",       "百",         "十",
                     "元",       "角",       "分",           "联系人",   "联系电话", "地址",       "备注",
                     "验证码",   "校验码",   "本次打印次数", "补打"}));
    QCOMPARE(header.rows.size(), 1);
    // The amount is the total 1234.5 in cents, 123450.
    const QString code = ReceiptVerificationText(BookSecret(), Number, QDate(2024, 11, 25), 123450);
    QVERIFY(code.startsWith("QL1|SK20240305001|20241125|123450|"));
    QStringList values;
    for (const QVariant &v : header.rows.first())
        values << (v.isNull() ? QStringLiteral("null") : v.toString());
    // The digit fields read "", "", "", "", 1, 2, 3, 4, 5, 0 for 千万 down to 分, which is 1234.50.
    // The four computed fields at the end are the code, its last 8 characters, the print number 1,
    // and an empty 补打.
    QCOMPARE(values.join(u'|'),
             QString("2024-11-25|SK20240305001|管理员|星河文具有限公司|2024|11|25|张主管|李会计|"
                     "王出纳|现金|1234.5|壹仟贰佰叁拾肆元伍角整|0|||||1|2|3|4|5|0|null|"
                     "0571-88886666|杭州市文一路1号|备注文字|") +
                 code + u'|' + code.right(8) + "|1|");
    QCOMPARE(lines.name, QString("frxDBDataset2"));
    QCOMPARE(lines.fields, QStringList({"编号", "名称", "规格型号", "单位", "单价", "金额", "备注", "千万",
                                        "百万", "十万", "万", "千", "百", "十", "元", "角", "分", "数量"}));
    QStringList names;
    for (const QVariantList &row : lines.rows)
        names << row.at(1).toString();
    QCOMPARE(names, QStringList({"最先录入", "商品1", "商品2"}));
    // Column 4 is 单价 and column 17 is 数量, following the field order above.
    QCOMPARE(lines.rows[1].at(4).toString(), QString("12.5"));
    QCOMPARE(lines.rows[1].at(17).toString(), QString("2.5"));

    // Single-digit months and days keep their leading zero.
    TestAppDir::exec("update ss_sale set billdate='2024-03-05' where saleid=5");
    // A second print of the same receipt, now on a date with single-digit month and day.
    PrintBill(BillOutput::Print, 5, Number, 1);
    const PdfPrintOutput::Call &second = m_output->calls().last();
    QCOMPARE(PdfPrintOutput::field(second, "frxDBDataset1", "月"), QString("03"));
    QCOMPARE(PdfPrintOutput::field(second, "frxDBDataset1", "日"), QString("05"));
}

void PrintBillTest::companyDetailsReachTitleAndMyinfo_data() {
    QTest::addColumn<bool>("withMyinfo");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("customTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("myinfo");

    // Phone, fax, postcode and address as set in the test, in the one text Myinfo is expected to
    // show.
    const QString contact = QStringLiteral("联系电话：0571-1传真：0571-2邮编：310000地址：文一路1号");
    QTest::newRow("template") << false << "星河文具"
                              << "收款收据"
                              << "星河文具收款收据"
                              << "";
    QTest::newRow("no custom title") << false << "星河文具"
                                     << ""
                                     << "星河文具"
                                     << "";
    QTest::newRow("with Myinfo") << true << "星河文具"
                                 << "收据"
                                 << "星河文具收据" << contact;
    // A company name written like a field reference must print literally and not be replaced by
    // the total.
    QTest::newRow("name that looks like a field") << false << "[frxDBDataset1.\"总金额\"]公司"
                                                  << "收据"
                                                  << "[frxDBDataset1.\"总金额\"]公司收据"
                                                  << "";
}

void PrintBillTest::companyDetailsReachTitleAndMyinfo() {
    QFETCH(bool, withMyinfo);
    QFETCH(QString, company);
    QFETCH(QString, customTitle);
    QFETCH(QString, title);
    QFETCH(QString, myinfo);
    CompanyName = company;
    CompanyPhone = QStringLiteral("0571-1");
    CompanyFax = QStringLiteral("0571-2");
    CompanyZip = QStringLiteral("310000");
    CompanyAddress = QStringLiteral("文一路1号");
    addStyle(customTitle, [&](Report &report) {
        if (!withMyinfo)
            return;
        MemoObject info;
        info.name = QStringLiteral("Myinfo");
        info.rect = {0, 0, 19000, 500};
        info.text = QStringLiteral("联系方式");
        // The memo goes into the fifth band of the template, so the template must have at least
        // five bands.
        report.pages[0].bands[4].objects << info;
    });
    PrintBill(BillOutput::Print, 5, Number, 2);
    const PdfPrintOutput::Call &call = m_output->calls().first();
    QCOMPARE(PdfPrintOutput::shownText(call, "Title"), title);
    // Without a Myinfo memo, shownText finds no items and gives an empty text.
    QCOMPARE(PdfPrintOutput::shownText(call, "Myinfo"), myinfo);
}

void PrintBillTest::missingStyleOrFilePrintsNothing_data() {
    QTest::addColumn<int>("styleId");
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("design");
    // Style 99 has no pr_printcfg row.
    QTest::newRow("no style row") << 99 << "" << false;
    QTest::newRow("file deleted") << 1 << "delete" << false;
    QTest::newRow("no file name") << 1 << "update pr_printcfg set PrintFile='' where RecID=1" << false;
    QTest::newRow("design, file deleted") << 1 << "delete" << true;
}

void PrintBillTest::missingStyleOrFilePrintsNothing() {
    QFETCH(int, styleId);
    QFETCH(QString, setUp);
    QFETCH(bool, design);
    if (setUp == "delete")
        QVERIFY(QFile::remove(AppDir + "/Print/ss_sale1.fr3"));
    else if (!setUp.isEmpty())
        TestAppDir::exec(setUp);
    PrintBill(design ? BillOutput::Design : BillOutput::Print, 5, Number, styleId);
    // All four cases show the same message once and print, count and log nothing.
    QCOMPARE(m_ui->texts(), QStringList({"报表文件不存在或丢失！"}));
    QCOMPARE(m_output->calls().size(), 0);
    QCOMPARE(printCount(5), QString("0"));
    QCOMPARE(logRows(), QString());
}

void PrintBillTest::brokenFileRaisesBeforeCounting() {
    QFile file(AppDir + "/Print/ss_sale1.fr3");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The XML is cut off mid-attribute, so the file cannot be parsed.
    file.write("<QuilloReport version=\"1\"><Page name=\"Page1\"><Band name=\"B\" kind=\"Ch");
    file.close();
    try {
        PrintBill(BillOutput::Print, 5, Number, 1);
        // Reached only if PrintBill did not throw.
        QFAIL("a broken file printed");
    } catch (const ReportError &error) {
        QVERIFY2(error.message().startsWith("报表文件“ss_sale1.fr3”无法读取"), qPrintable(error.message()));
    }
    QCOMPARE(m_output->calls().size(), 0);
    QCOMPARE(printCount(5), QString("0"));
    QCOMPARE(logRows(), QString());
}

void PrintBillTest::designOfABrokenFileSaysWhichAndWhy() {
    QFile file(AppDir + "/Print/ss_sale1.fr3");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Well-formed XML with a band kind the reader does not accept. Design reports this through the
    // UI instead of throwing.
    file.write("<QuilloReport version=\"2\"><Page name=\"Page1\"><Band name=\"B\" kind=\"Nowhere\"/></Page>");
    file.close();
    PrintBill(BillOutput::Design, 0, QString(), 1); // no exception, no designer
    QCOMPARE(m_output->calls().size(), 0);
    QCOMPARE(m_ui->texts().size(), 1);
    const QString text = m_ui->texts().first();
    // The message names the file and mentions the attribute at fault.
    QVERIFY2(text.startsWith("报表文件“ss_sale1.fr3”无法读取") && text.contains("kind"), qPrintable(text));
}

void PrintBillTest::unknownDataSetIsRefused_data() {
    QTest::addColumn<QString>("band");    // the data set of the line band
    QTest::addColumn<QString>("memo");    // a memo's text in the title band
    QTest::addColumn<QString>("refused"); // the data sets named, or empty when the style prints
    QTest::newRow("line band on another name") << "Lines"
                                               << ""
                                               << "Lines";
    QTest::newRow("memo on another name") << "frxDBDataset2"
                                          << "[明细.\"名称\"]"
                                          << "明细";
    QTest::newRow("both") << "Lines"
                          << "[frxDBDataset3.\"备注\"]"
                          << "frxDBDataset3”、“Lines";
    QTest::newRow("letter case as the layout finds it") << "FRXDBDATASET2"
                                                        << "[frxdbdataset1.\"备注\"]"
                                                        << "";
    QTest::newRow("unknown field only: prints, blank there") << "frxDBDataset2"
                                                             << "[frxDBDataset1.\"无此字段\"]"
                                                             << "";
}

// A style whose bands or memos name a data set the pipeline does not provide would print no
// lines and no fields without a word: printing, preview and the designer refuse it and name it.
void PrintBillTest::unknownDataSetIsRefused() {
    QFETCH(QString, band);
    QFETCH(QString, memo);
    QFETCH(QString, refused);
    addStyle("", [&](Report &report) {
        for (ReportBand &b : report.pages[0].bands)
            if (b.name == "DetailData1")
                b.dataSet = band;
        if (!memo.isEmpty())
            report.findMemo("Title")->text = memo;
    });
    const QString message =
        QStringLiteral("报表文件“ss_sale2.fr3”用到的数据集“%1”不存在：打印单据只提供数据集"
                       "frxDBDataset1（单据表头）和frxDBDataset2（单据明细）。")
            .arg(refused);
    // Print and preview must refuse with the same message.
    for (const bool preview : {false, true}) {
        PrintPreview = preview;
        if (refused.isEmpty()) {
            PrintBill(BillOutput::Print, 5, Number, 2);
            // Each accepted pass adds a call and counts once, so three calls and a count of 2 are
            // expected at the end.
            continue;
        }
        try {
            PrintBill(BillOutput::Print, 5, Number, 2);
            QFAIL("a style with an unknown data set printed");
        } catch (const ReportError &error) {
            QCOMPARE(error.message(), message);
        }
    }
    // Design shows the refusal as a text instead of throwing.
    PrintBill(BillOutput::Design, 0, QString(), 2);
    if (refused.isEmpty()) {
        QCOMPARE(m_output->calls().size(), 3);
        QCOMPARE(m_output->calls().last().kind, QString("design"));
        QCOMPARE(printCount(5), QString("2"));
        QVERIFY(m_ui->shown().isEmpty());
        return;
    }
    QCOMPARE(m_output->calls().size(), 0);
    QCOMPARE(m_ui->texts(), QStringList{message});
    QCOMPARE(printCount(5), QString("0"));
    QCOMPARE(logRows(), QString());
}

void PrintBillTest::failedCountIsRolledBackSilently() {
    // Makes the printqty update on ss_sale fail with "disk full" for this connection.
    ForcedFailure::refuse(ShareDM1->ShareConn, "no_count", "ss_sale", "update of printqty", QString(),
                          "disk full");
    PrintBill(BillOutput::Print, 5, Number, 1);
    QCOMPARE(m_output->calls().size(), 1); // the receipt still prints
    QCOMPARE(printCount(5), QString("0"));
    QCOMPARE(logRows(), QString()); // the log row went with the count
    // The failed count leaves no transaction open.
    QVERIFY(!ShareDM1->ShareConn.inTransaction());
    QVERIFY(m_ui->shown().isEmpty());
}

void PrintBillTest::printThatNeverHappenedCountsNothing_data() {
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("realOutput"); // the program's own output, on a machine without printers
    QTest::newRow("preview that cannot be shown") << true << false;
    QTest::newRow("print that no printer takes") << false << false;
    QTest::newRow("no printer at all") << false << true;
}

void PrintBillTest::printThatNeverHappenedCountsNothing() {
    QFETCH(bool, preview);
    QFETCH(bool, realOutput);
    PrintPreview = preview;
    QString expected = QStringLiteral("打印机出错，无法打印。");
    if (realOutput) {
        // The program's own output is only tried on a machine without printers; elsewhere it could
        // really print.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("this machine has a printer");
        // Without the test output installed, PrintBill uses the program's own.
        PrintOutput::install(nullptr);
        expected = QStringLiteral("没有可用的打印机，无法打印。");
    } else {
        m_output->failWith(expected);
    }
    QString raised;
    try {
        // The QVERIFY is never expected to pass here; only a throw fills raised and lets the
        // comparison below succeed.
        QVERIFY(!PrintBill(BillOutput::Print, 5, Number, 1));
    } catch (const ReportError &error) {
        raised = error.message();
    }
    // Reinstalled before the comparisons, so a failing QCOMPARE cannot leave the test output
    // uninstalled for the rest of the test and cleanup.
    PrintOutput::install(m_output.get());
    QCOMPARE(raised, expected);
    QCOMPARE(printCount(5), QString("0"));
    QCOMPARE(logRows(), QString());
    QVERIFY(!ShareDM1->ShareConn.inTransaction());

    // Once the output works again the print happens, and counts.
    m_output->failWith(QString());
    QVERIFY(PrintBill(BillOutput::Print, 5, Number, 1));
    QCOMPARE(printCount(5), QString("1"));
    QCOMPARE(logRows(), QStringLiteral("【打印】单据|%1|5|1|管理员").arg(Number));
}

void PrintBillTest::amountBeyondTheDigitBoxesAsks_data() {
    QTest::addColumn<QString>("update");    // changes the receipt's digit fields
    QTest::addColumn<bool>("headerDigits"); // the style prints the total's 万 ... 分 as well
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("printed");

    // The template's digit boxes of a line reach 十万: 999,999.99 fits, 1,000,000 does not.
    const QString line = "update ss_saledetail set amt=%1,bw1='%2',sw1='9' where saledetailid=5002";
    QTest::newRow("999999.99 fits") << line.arg("999999.99", "") << false << "" << false << true;
    QTest::newRow("1000000, printed anyway")
        << line.arg("1000000", "1") << false << "第2行金额1000000（数字格最高为十万位）" << true << true;
    QTest::newRow("1000000, not printed")
        << line.arg("1000000", "1") << false << "第2行金额1000000（数字格最高为十万位）" << false << false;
    QTest::newRow("minus sign above the boxes")
        << line.arg("-999999.99", "-") << false << "第2行金额-999999.99（数字格最高为十万位）" << false
        << false;
    // The template prints the total as money, not in digit boxes: any total prints.
    QTest::newRow("total of 12345678.9, template")
        << QString("update ss_sale set totalamt=12345678.9,qw1='1',bw1='2',sw1='3',w1='4' where saleid=5")
        << false << "" << false << true;
    QTest::newRow("total of 123456 in boxes up to 万")
        << QString("update ss_sale set totalamt=123456,sw1='1',w1='2' where saleid=5") << true
        << "合计金额123456（数字格最高为万位）" << false << false;
    QTest::newRow("total of 23456 in boxes up to 万")
        << QString("update ss_sale set totalamt=23456,w1='2' where saleid=5") << true << "" << false << true;
}

void PrintBillTest::amountBeyondTheDigitBoxesAsks() {
    QFETCH(QString, update);
    QFETCH(bool, headerDigits);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(bool, printed);
    TestAppDir::exec(update);
    addStyle(QString(), [&](Report &report) {
        if (!headerDigits)
            return;
        const QStringList places{"万", "千", "百", "十", "元", "角", "分"};
        for (int i = 0; i < places.size(); ++i) {
            MemoObject digit;
            digit.name = QStringLiteral("TotalDigit%1").arg(i);
            // Seven 600-wide boxes side by side from x 10000, one for each place.
            digit.rect = {10000 + i * 600, 900, 600, 500};
            digit.text = QStringLiteral("[frxDBDataset1.\"%1\"]").arg(places[i]);
            report.pages[0].bands[4].objects << digit;
        }
    });
    if (!question.isEmpty())
        m_ui->answer(yes ? UiServices::Answer::Yes : UiServices::Answer::No);
    PrintPreview = false;
    PrintBill(BillOutput::Print, 5, Number, 2);

    if (question.isEmpty()) {
        QVERIFY(m_ui->shown().isEmpty());
    } else {
        QCOMPARE(m_ui->shown().size(), 1);
        const auto &asked = m_ui->shown().first();
        QCOMPARE(asked.kind, UiServices::Kind::YesNo);
        QCOMPARE(asked.caption, QString("询问"));
        QVERIFY2(asked.text.contains(question), qPrintable(asked.text));
        QVERIFY(asked.text.endsWith("是否仍然打印？"));
    }
    QCOMPARE(m_output->calls().size(), printed ? 1 : 0);
    QCOMPARE(printCount(5), QString(printed ? "1" : "0"));
    QCOMPARE(logRows(), printed ? QStringLiteral("【打印】单据|%1|5|1|管理员").arg(Number) : QString());
}

void PrintBillTest::receiptWithoutLinesPrintsItsHeader() {
    // Receipt 7 has no detail lines.
    ReceiptSamples::insertReceipt(7, "SK7", 0);
    PrintBill(BillOutput::Print, 7, "SK7", 1);
    const PdfPrintOutput::Call &call = m_output->calls().first();
    QCOMPARE(call.dataSets[1].rows.size(), 0);
    QCOMPARE(call.prepared.pages.size(), 1);
    QStringList bands;
    for (const PreparedBand &band : call.prepared.pages.first().bands)
        bands << band.name;
    // With no lines, the page holds only the title and summary bands.
    QCOMPARE(bands, QStringList({"ReportTitle1", "ReportSummary1"}));
    bool party = false;
    for (const PreparedItem &item : call.prepared.pages.first().items)
        party = party || item.text == "星河文具有限公司";
    QVERIFY(party);
}

// Receipts read with one statement for their headers and one for their lines give each the data
// sets it gives read alone: its own lines in the order entered, nulls, a print count, a receipt
// without lines, one that is not there, whatever the order asked for.
void PrintBillTest::receiptsReadTogetherReadAsAlone() {
    ReceiptSamples::insertReceipt(6, "SK6", 1);
    ReceiptSamples::insertReceipt(7, "SK7", 0);
    ReceiptSamples::insertReceipt(9, "SK9", 5);
    TestAppDir::exec(
        "insert into ss_saledetail(saledetailid,saleid,name,qty,price,amt) values(4999,9,'最先录入',1,1,1)");
    TestAppDir::exec("update ss_sale set linkman=null,remark='',printqty=2 where saleid=6");
    TestAppDir::exec("update ss_saledetail set remark=null,unit_name='' where saleid=9");
    // The ids are out of order, and 8 has no receipt.
    const QList<int> ids = {9, 5, 8, 7, 6};
    const QHash<int, QList<ReportDataSet>> together = ReadReceiptsData(ids);
    QCOMPARE(together.size(), ids.size());
    for (int id : ids) {
        const QStringList alone = dataSetValues(ReadReceiptData(id));
        QCOMPARE(dataSetValues(together.value(id)), alone);
        // Each existing receipt gives 2 set lines, 1 header row and its lines: 9 gives 2 + 1 + 6 =
        // 9. Receipt 8 gives only the two set lines.
        QCOMPARE(alone.size(), id == 8 ? 2 : 2 + 1 + (id == 9 ? 6 : id == 5 ? 2 : id == 6 ? 1 : 0));
    }
    // An empty id list reads nothing.
    QVERIFY(ReadReceiptsData({}).isEmpty());
}

// The export reads the receipts it is told of in batches and lays out each as it would alone,
// also those added out of turn, twice, or never announced, and leaves out those not added.
void PrintBillTest::batchExportGivesThePagesOfEachReceipt() {
    QList<int> ids;
    // ReadBatch + 3 receipts need more than one read batch; each has id % 6 lines.
    for (int id = 10; id < 10 + ReceiptPdfExport::ReadBatch + 3; ++id)
        ids << ReceiptSamples::insertReceipt(id, QStringLiteral("SK%1").arg(id), id % 6);
    ReceiptSamples::insertReceipt(6, "SK6", 1);
    TestAppDir::exec("update ss_sale set printqty=1 where saleid=11");
    // Adds ids 10 to 12, then 6 (never announced) and 11 again, then the rest from index 4. Id 13
    // is announced but never added.
    const QList<int> added = QList<int>{ids.mid(0, 3)} + QList<int>{6, 11} + ids.mid(4);
    ReceiptPdfExport batched, alone;
    // Only the batched export is told the ids in advance.
    QVERIFY(batched.begin(1, ids));
    QVERIFY(alone.begin(1));
    for (int id : added) {
        batched.add(id);
        alone.add(id);
    }
    QCOMPARE(batched.receipts(), added.size());
    QCOMPARE(batched.pages(), alone.pages());
    QCOMPARE(pageItems(batched.laidOut()), pageItems(alone.laidOut()));
    // Receipt 11 keeps the count set above: exporting counts nothing.
    QCOMPARE(printCount(11), QString("1")); // nothing printed, nothing counted
}

void PrintBillTest::designModeOpensTheFileOnEmptyData() {
    // Receipt id 0 and an empty number: the designer works on empty data.
    PrintBill(BillOutput::Design, 0, QString(), 1);
    QCOMPARE(m_output->calls().size(), 1);
    const PdfPrintOutput::Call &call = m_output->calls().first();
    QCOMPARE(call.kind, QString("design"));
    QCOMPARE(call.fileName, AppDir + "/Print/ss_sale1.fr3");
    QCOMPARE(call.styleName, QString("收据")); // the designer's caption names the style
    // The field list names the data sets as the user knows them; the files keep their names.
    QCOMPARE(call.dataSets[0].name, QString("frxDBDataset1"));
    QCOMPARE(call.dataSets[0].caption, QString("收据表头"));
    QCOMPARE(call.dataSets[1].name, QString("frxDBDataset2"));
    QCOMPARE(call.dataSets[1].caption, QString("收据明细"));
    // The 28 query columns plus the 4 computed fields.
    QCOMPARE(call.dataSets[0].fields.size(), 28 + 4); // with the computed fields
    QCOMPARE(call.dataSets[1].fields.size(), 18);
    QCOMPARE(call.dataSets[0].rows.size(), 0);
    QCOMPARE(call.dataSets[1].rows.size(), 0);
    // The report reaches the designer as the template file has it.
    QCOMPARE(call.report, ReceiptSamples::loadTemplate()); // Title and Myinfo as the file has them
    QCOMPARE(printCount(5), QString("0"));
    QCOMPARE(logRows(), QString());
}

// Generates main for the test class; the slots below are declared in the class, so their place
// after it does not matter.
QTEST_MAIN(PrintBillTest)
void PrintBillTest::numberedCopiesCountOnce_data() {
    QTest::addColumn<bool>("preview");
    QTest::newRow("print") << false;
    QTest::newRow("preview") << true;
}

void PrintBillTest::numberedCopiesCountOnce() {
    QFETCH(bool, preview);
    PrintPreview = preview;
    const QStringList labels = {"第一联：存根联", "第二联：客户联", "第三联：记账联"};
    addStyle(QStringLiteral("收据"), [&labels](Report &report) {
        // Three copies of each page, each given its own label in order.
        report.pages[0].copies = 3;
        report.pages[0].copyLabels = labels;
        MemoObject label;
        label.name = QStringLiteral("CopyLabel");
        label.rect = {15000, 0, 4000, 500};
        // CopyLabelField makes the memo show the label of the copy being printed.
        label.text = CopyLabelField;
        report.pages[0].bands[0].objects << label;
    });
    PrintBill(BillOutput::Print, 5, Number, 2);

    QCOMPARE(m_output->calls().size(), 1);
    const PdfPrintOutput::Call &call = m_output->calls().first();
    QCOMPARE(call.kind, preview ? QString("preview") : QString("print"));
    QCOMPARE(call.prepared.pages.size(), 3); // 2 lines: one sheet per copy
    for (int copy = 0; copy < 3; ++copy) {
        QStringList shown;
        for (const PreparedItem &item : call.prepared.pages.at(copy).items)
            if (item.object == QLatin1String("CopyLabel"))
                shown << item.text;
        // Each sheet shows exactly its own label, the first copy the first label.
        QCOMPARE(shown, QStringList{labels.at(copy)});
    }
    // One receipt printed: counted and logged once, whatever the number of copies.
    QCOMPARE(printCount(5), QString("1"));
    QCOMPARE(logRows(), QStringLiteral("【打印】单据|%1|5|1|管理员").arg(Number));
}

#include "PrintBillTest.moc"
