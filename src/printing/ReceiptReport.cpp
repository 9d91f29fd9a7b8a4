#include "printing/ReceiptReport.h"

#include "data/BookSecret.h"
#include "data/DateText.h"
#include "data/FolderFileName.h"
#include "data/Globals.h"
#include "data/ReceiptCode.h"
#include "data/Sharedm2.h"

#include "printing/report/ReportDataCheck.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString HeaderFields =
    QStringLiteral("billdate as 收款日期,billcode as 单据编号,opname as 开单人,companyname as 交款单位,"
                   "format(billdate,'yyyy') as 年,format(billdate,'mm') as 月,format(billdate,'dd') as 日,") +
    QStringLiteral("zgname as 主管,kjname as 会计,skrname as 收款人,skfsname as 收款方式,totalamt as 总金额,"
                   "cnamt as 大写人民币,") +
    QStringLiteral(
        "printqty as 打印次数,qw1 as 千万,bw1 as 百万,sw1 as 十万,w1 as 万,q1 as 千,b1 as 百,s1 as "
        "十,y1 as 元,") +
    QStringLiteral("j1 as 角,f1 as 分,linkman as 联系人,phone as 联系电话,adr as 地址,remark as 备注");

const QString LineFields =
    QStringLiteral("tablecode as 编号,name as 名称,goodsmodal as 规格型号,unit_name as 单位,price as 单价,") +
    QStringLiteral(
        "amt as 金额,remark as 备注,qw1 as 千万,bw1 as 百万,sw1 as 十万,w1 as 万,q1 as 千,b1 as 百,s1 "
        "as 十,y1 as 元,") +
    QStringLiteral("j1 as 角,f1 as 分,qty as 数量");

// The field names of a select list: what follows each " as ".
QStringList aliasesOf(const QString &selectList) {
    static const QRegularExpression alias(QStringLiteral(" as ([^,]+)"));
    QStringList names;
    for (auto it = alias.globalMatch(selectList); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// The current row of the query's first `columns` columns; nulls stay null.
QVariantList rowOf(const DbQuery &query, int columns) {
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.append(query.isNull(query.fieldName(i)) ? QVariant() : QVariant(query.textAt(i)));
    return row;
}

// A data set of that name with the query's first `columns` field names and no rows.
ReportDataSet emptyDataSet(const QString &name, const QString &caption, const DbQuery &query, int columns) {
    ReportDataSet data;
    data.name = name;
    data.caption = caption;
    for (int i = 0; i < columns; ++i)
        data.fields.append(query.fieldName(i));
    return data;
}

// Opens the query and copies its rows into a data set of that name.
ReportDataSet readDataSet(const QString &name, const QString &caption, DbQuery &query,
                          const QString &statement) {
    query.open(statement);
    const int columns = query.fieldCount();
    ReportDataSet data = emptyDataSet(name, caption, query, columns);
    for (; !query.eof(); query.next())
        data.rows.append(rowOf(query, columns));
    return data;
}

// Opens the query, whose last column is the receipt's key, and copies its rows into one data
// set of that name per receipt, in the order of the query and without the key; a receipt in
// ids without rows gets an empty data set.
QHash<int, ReportDataSet> readDataSets(const QString &name, const QString &caption, DbQuery &query,
                                       const QString &statement, const QList<int> &ids) {
    query.open(statement);
    const int columns = query.fieldCount() - 1;
    QHash<int, ReportDataSet> sets;
    const ReportDataSet empty = emptyDataSet(name, caption, query, columns);
    for (int id : ids)
        sets.insert(id, empty);
    for (; !query.eof(); query.next())
        sets[int(query.integerAt(columns))].rows.append(rowOf(query, columns));
    return sets;
}

// The program sets these texts as they are: a company name is never read as a data field.
void setMemoText(Report &report, const QString &name, const QString &text) {
    if (MemoObject *memo = report.findMemo(name)) {
        memo->text = text;
        memo->allowExpressions = false;
    }
}

// Fields the program computes for the header row, after the selected ones.
const QStringList ComputedHeaderFields{ReceiptCodeField, ReceiptCheckField, PrintNumberField, ReprintField};

// The verification code of the header row and the count of the print being made. The count
// is the stored count plus this print; 补打 reads "补打（第n次）" from the second print on.
void addComputedFields(ReportDataSet &header) {
    const int dateAt = header.fieldIndex(QStringLiteral("收款日期"));
    const int numberAt = header.fieldIndex(QStringLiteral("单据编号"));
    const int totalAt = header.fieldIndex(QStringLiteral("总金额"));
    const int countAt = header.fieldIndex(QStringLiteral("打印次数"));
    header.fields.append(ComputedHeaderFields);
    if (header.rows.isEmpty())
        return;
    const QByteArray secret = BookSecret();
    for (QVariantList &row : header.rows) {
        const QDate date = ParseDateText(row.value(dateAt).toString()).date();
        const QString code = ReceiptVerificationText(secret, row.value(numberAt).toString(), date,
                                                     AmountFen(row.value(totalAt).toString().toDouble()));
        const qint64 count = row.value(countAt).toString().toLongLong() + 1;
        row << code << ReceiptCheckCode(code) << QString::number(count)
            << (count > 1 ? QStringLiteral("补打（第%1次）").arg(count) : QString());
    }
}

} // namespace

ReceiptStyle LoadReceiptStyle(int styleId) {
    DbQuery &style = ShareDM1->ShareQuery1;
    style.open(QStringLiteral("select * from pr_printcfg where RecID=") + QString::number(styleId));
    const QString printFile = style.asText("PrintFile");
    ReceiptStyle result;
    result.name = style.asText("stylename");
    result.customTitle = style.asText("MydefineName");
    result.found = !style.eof();
    // A stored name that leaves Print (a restored or copied database can hold any row) is
    // never opened: the style counts as one without a file, and says why.
    if (!printFile.isEmpty() && !IsPlainFileName(printFile))
        result.refusal = UnsafeFileNameText(printFile, QStringLiteral("Print"));
    else
        result.fileName = AppDir + QStringLiteral("/Print/") + printFile;
    result.hasFile = !printFile.isEmpty() && result.refusal.isEmpty() && QFileInfo(result.fileName).isFile();
    result.calibration = PaperCalibration::fromStored(style.asDouble("offsetx"), style.asDouble("offsety"),
                                                      style.asDouble("scalex"), style.asDouble("scaley"));
    // Left on its row, the query would keep the file locked for other writers while the
    // preview is open, and after a print that fails.
    style.close();
    return result;
}

QString MissingStyleText(const ReceiptStyle &style) {
    if (!style.refusal.isEmpty())
        return style.refusal;
    if (!style.found) {
        DbQuery &count = ShareDM1->ShareQuery1;
        count.open(QStringLiteral("select count(RecID) as iCnt from pr_printcfg"));
        const bool none = count.asInteger("iCnt") == 0;
        count.close();
        if (none)
            return NoPrintStyleText;
    }
    return MissingReportFileText;
}

QList<ReportDataSet> ReadReceiptData(int receiptId) {
    const QString id = QString::number(receiptId);
    ReportDataSet header =
        readDataSet(ReceiptHeaderDataSet, ReceiptHeaderCaption, ShareDM1->PrintQuery1,
                    QStringLiteral("select ") + HeaderFields + QStringLiteral(" from ss_sale where saleid=") +
                        id + QStringLiteral(" order by saleid asc"));
    addComputedFields(header);
    return {
        header,
        readDataSet(ReceiptLineDataSet, ReceiptLineCaption, ShareDM1->PrintQuery2,
                    QStringLiteral("select ") + LineFields +
                        QStringLiteral(" from ss_saledetail where saleid=") + id +
                        QStringLiteral(" order by saledetailid asc")),
    };
}

QHash<int, QList<ReportDataSet>> ReadReceiptsData(const QList<int> &receiptIds) {
    QHash<int, QList<ReportDataSet>> receipts;
    if (receiptIds.isEmpty())
        return receipts;
    QStringList ids;
    ids.reserve(receiptIds.size());
    for (int id : receiptIds)
        ids.append(QString::number(id));
    const QString among = QStringLiteral(" where saleid in (") + ids.join(u',') + u')';
    QHash<int, ReportDataSet> headers = readDataSets(
        ReceiptHeaderDataSet, ReceiptHeaderCaption, ShareDM1->PrintQuery1,
        QStringLiteral("select ") + HeaderFields + QStringLiteral(",saleid from ss_sale") + among,
        receiptIds);
    const QHash<int, ReportDataSet> lines =
        readDataSets(ReceiptLineDataSet, ReceiptLineCaption, ShareDM1->PrintQuery2,
                     QStringLiteral("select ") + LineFields + QStringLiteral(",saleid from ss_saledetail") +
                         among + QStringLiteral(" order by saleid asc,saledetailid asc"),
                     receiptIds);
    for (int id : receiptIds) {
        ReportDataSet &header = headers[id];
        addComputedFields(header);
        receipts.insert(id, {header, lines.value(id)});
    }
    return receipts;
}

void SetCompanyMemos(Report &report, const QString &customTitle) {
    setMemoText(report, QStringLiteral("Title"), CompanyName + customTitle);
    setMemoText(report, QStringLiteral("Myinfo"),
                QStringLiteral("联系电话：") + CompanyPhone + QStringLiteral("传真：") + CompanyFax +
                    QStringLiteral("邮编：") + CompanyZip + QStringLiteral("地址：") + CompanyAddress);
}

QList<ReportDataSet> ReceiptDataSetShapes() {
    return {{ReceiptHeaderDataSet, aliasesOf(HeaderFields) + ComputedHeaderFields, {}, ReceiptHeaderCaption},
            {ReceiptLineDataSet, aliasesOf(LineFields), {}, ReceiptLineCaption}};
}

Report LoadReceiptReportFile(const QString &fileName) {
    Report report = LoadReportFile(fileName);
    const QStringList unknown = UnknownDataSets(report, ReceiptDataSetShapes());
    if (!unknown.isEmpty())
        throw ReportError(
            QStringLiteral("报表文件“%1”用到的数据集“%2”不存在：打印单据只提供数据集%3（单据表头）和%4（"
                           "单据明细）。")
                .arg(QFileInfo(fileName).fileName(), unknown.join(QStringLiteral("”、“")),
                     ReceiptHeaderDataSet, ReceiptLineDataSet));
    return report;
}
