// Rendering benchmark of the receipt print: the report engine alone (template file, layout,
// PDF) and the whole pipeline (PrintBill on a database: queries, count and log committed,
// layout, PDF). With --pdf FILE it prints one receipt of --lines N lines to FILE and stops.
#include "BenchPdfOutput.h"
#include "CpuTiming.h"

#include "data/DatabaseFile.h"
#include "data/DbConnection.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "printing/PrintBill.h"
#include "printing/ReceiptPdfExport.h"
#include "printing/ReceiptReport.h"
#include "printing/report/FontSubstitutions.h"
#include "printing/report/FontTextMeasurer.h"
#include "printing/report/ReportFile.h"
#include "printing/report/ReportFonts.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportOutput.h"
#include "printing/report/ReportPainter.h"
#include "receipts/core/AmountRules.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace {

// One goods line of a sample receipt; its amount is qty times price.
struct Line {
    const char *name;
    const char *unit;
    double qty;
    double price;
};

// Receipt line i takes goods[i % 9], so a receipt of more than nine lines repeats them; line index
// 9 uses the first entry again.
const Line goods[] = {
    {"A4复印纸", "包", 2, 25.5}, {"中性笔（黑）", "支", 10, 2.5}, {"文件夹", "个", 5, 6.8},
    {"订书机", "台", 1, 35},     {"计算器", "台", 1, 128},        {"档案盒", "个", 20, 4.25},
    {"便利贴", "本", 3.5, 3},    {"白板笔", "支", 12, 3.6},       {"剪刀", "把", 2, 9.9}};

// Wraps text in single quotes to use it as an SQL string literal.
QString quoted(const QString &text) {
    return u'\'' + text + u'\'';
}

// Ten quoted values from AmountDigit for places 0 through 9, comma-joined in the same order as the
// ten digit columns the inserts list, so they can be spliced straight into a values list.
QString digitColumns(double amount) {
    QStringList values;
    for (int place = 0; place <= 9; ++place)
        values << quoted(AmountDigit(place, amount));
    return values.join(u','); // f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1
}

// Every statement runs through the one shared update query, so calls run one after another.
void exec(const QString &statement) {
    DbQuery &q = ShareDM1->ShareUpdate1;
    q.execSql(statement);
}

void insertReceipt(int saleId, int lines) {
    double total = 0;
    for (int i = 0; i < lines; ++i) {
        const Line &g = goods[i % std::size(goods)];
        // For the first entry: 2 × 25.5 = 51.
        const double amount = g.qty * g.price;
        total += amount;
        exec(QStringLiteral(
                 "insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,unit_name,qty,"
                 "price,amt,remark,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1)values(%1,%2,'%3','%4','','%5',%6,%7,"
                 "%8,'',%9)")
                 .arg(saleId * 1000 + i)
                 .arg(saleId)
                 .arg(i + 1)
                 .arg(QString::fromUtf8(g.name), QString::fromUtf8(g.unit))
                 .arg(g.qty)
                 .arg(g.price)
                 .arg(amount)
                 .arg(digitColumns(amount)));
    }
    // QString::arg replaces every %1, so the sale id fills both saleid and the tail of billcode.
    // Sale 1 gives SK2024030501, the code main passes to PrintBill; sale 12 gives SK20240305012.
    exec(QStringLiteral(
             "insert into ss_sale(saleid,billdate,billcode,opname,companyname,linkman,phone,adr,zgname,"
             "kjname,skrname,skfsname,remark,totalamt,cnamt,printqty,f1,j1,y1,s1,b1,q1,w1,sw1,bw1,qw1)"
             "values(%1,'2024-03-05','SK202403050%1','管理员','杭州湖畔科技有限公司','赵先生',"
             "'0571-88886666','杭州市文一路1号','张明','李芳','王丽','现金','',%2,'%3',0,%4)")
             .arg(saleId)
             .arg(total)
             .arg(AmountToCapitals(total))
             .arg(digitColumns(total)));
}

// The data sets PrintBill would read, for the engine alone.
QList<ReportDataSet> readDataSets(int saleId) {
    // Reads the receipt header and its ordered lines as two data sets for layout without
    // PrintBill.
    QList<ReportDataSet> sets;
    const QStringList statements{
        QStringLiteral(
            "select billdate as 收款日期,billcode as 单据编号,companyname as 交款单位,zgname as 主管,"
            "kjname as 会计,skrname as 收款人,totalamt as 总金额,cnamt as 大写人民币 from ss_sale where "
            "saleid=%1")
            .arg(saleId),
        QStringLiteral(
            "select name as 名称,unit_name as 单位,price as 单价,qty as 数量,sw1 as 十万,w1 as 万,q1 as "
            "千,b1 as 百,s1 as 十,y1 as 元,j1 as 角,f1 as 分 from ss_saledetail where saleid=%1 order by "
            "saledetailid")
            .arg(saleId)};
    // The sets are named frxDBDataset1 and frxDBDataset2 in the order of the statements above,
    // with the field names their aliases give.
    for (int i = 0; i < 2; ++i) {
        DbQuery q(ShareDM1->ShareConn);
        q.setText(statements[i]);
        q.open();
        ReportDataSet set;
        set.name = QStringLiteral("frxDBDataset%1").arg(i + 1);
        for (int c = 0; c < q.fieldCount(); ++c)
            set.fields << q.fieldName(c);
        for (; !q.eof(); q.next()) {
            QVariantList row;
            for (int c = 0; c < q.fieldCount(); ++c)
                row << q.textAt(c);
            set.rows << row;
        }
        sets << set;
    }
    return sets;
}

// Per-run times in milliseconds, summarised after a loop.
struct Times {
    QList<double> ms;
    double total() const { return std::accumulate(ms.begin(), ms.end(), 0.0); }
    double median() const {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        // Takes the upper middle for an even count, e.g. four sorted values give index 2, the
        // third. No values gives 0.
        return s.isEmpty() ? 0 : s[s.size() / 2];
    }
    double max() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

double elapsedMs(const QElapsedTimer &timer) {
    // Nanoseconds to fractional milliseconds, e.g. 1,250,000 ns gives 1.25 ms.
    return timer.nsecsElapsed() / 1e6;
}

// The bare limit of a batch PDF: a QPdfWriter and a QPainter drawing the same texts, lines and
// boxes at the same places (taken from the export's laid-out pages beforehand), with one QFont
// per font made once, no layout, no clipping and nothing done to the file afterwards.
// Kept out of line so that a profile shows it apart.
Q_NEVER_INLINE void writeBarePdf(const PreparedReport &report, const QString &fileName) {
    // The PDF is built in memory and written to disk only once; the inner scope destroys the
    // painter and then the writer, which finishes the document before its bytes are copied out.
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&written);
        writer.setResolution(1200);
        // The first page's layout is used for every page.
        writer.setPageLayout(PageLayoutFor(report.pages.first()));
        QPainter painter(&writer);
        using FontKey = std::tuple<QString, double, bool, bool, bool>;
        std::map<FontKey, QFont> fonts;
        for (qsizetype i = 0; i < report.pages.size(); ++i) {
            const PreparedPage &page = report.pages.at(i);
            if (i > 0)
                writer.newPage();
            // Reset per page so the scale below does not compound across pages.
            painter.resetTransform();
            // 2540 units per inch, i.e. hundredths of a millimetre; at 1200 dpi one unit is 1200 /
            // 2540 ≈ 0.47 device pixels.
            painter.scale(writer.resolution() / 2540.0, writer.resolution() / 2540.0);
            for (const PreparedItem &item : page.items) {
                if (item.kind == PreparedItem::Kind::Text) {
                    const ReportFont &f = item.font;
                    // One QFont per distinct family, size, bold, italic and underline. Colour is
                    // not part of the key because it is set as the pen for each item.
                    const FontKey key{f.family, f.pointSize, f.bold, f.italic, f.underline};
                    auto font = fonts.find(key);
                    if (font == fonts.end())
                        font = fonts.emplace(key, ReportQFont(f)).first;
                    painter.setFont(font->second);
                    painter.setPen(item.font.color);
                    // Drawn at a baseline point rather than into a box, so no alignment or
                    // clipping is done.
                    painter.drawText(QPointF(item.rect.left, item.baseline), item.text);
                } else if (item.kind == PreparedItem::Kind::Line) {
                    painter.setPen(ReportQPen(item.pen));
                    // A line runs from its rect's top-left to its bottom-right corner; a
                    // horizontal rule has zero height.
                    painter.drawLine(QPointF(item.rect.left, item.rect.top),
                                     QPointF(item.rect.right(), item.rect.bottom()));
                } else if (item.kind == PreparedItem::Kind::Rectangle) {
                    painter.setPen(ReportQPen(item.pen));
                    painter.drawRect(
                        QRectF(item.rect.left, item.rect.top, item.rect.width, item.rect.height));
                }
            }
        }
    }
    QFile file(fileName);
    // Any failure to open or write the file ends the program through qFatal.
    if (!file.open(QIODevice::WriteOnly) || file.write(written.data()) < 0)
        qFatal("cannot write %s", qPrintable(fileName));
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Receipt rendering benchmark"));
    parser.addHelpOption();
    const QCommandLineOption pdfOption(
        QStringLiteral("pdf"), QStringLiteral("Print one receipt to this PDF file."), QStringLiteral("file"));
    const QCommandLineOption linesOption(QStringLiteral("lines"),
                                         QStringLiteral("Lines per receipt (default 4)."),
                                         QStringLiteral("n"), QStringLiteral("4"));
    const QCommandLineOption countOption(QStringLiteral("count"),
                                         QStringLiteral("Receipts to time (default 100)."),
                                         QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption batchOption(QStringLiteral("batch"),
                                         QStringLiteral("Time only the batch PDF and its bare limit."));
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"), QStringLiteral("Runs of the batch PDF and its bare limit (default 5)."),
        QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption keepOption(
        QStringLiteral("keep"), QStringLiteral("Keep the batch PDF in this file (to compare outputs)."),
        QStringLiteral("file"));
    parser.addOptions({pdfOption, linesOption, countOption, batchOption, roundsOption, keepOption});
    parser.process(app);
    // Bad or negative numbers clamp: a non-numeric --count parses as 0 and becomes 1; --lines may
    // be 0, giving receipts with no lines.
    const int lines = qMax(0, parser.value(linesOption).toInt());
    const int count = qMax(1, parser.value(countOption).toInt());
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    QTextStream out(stdout);

    // As the program's start-up: Chinese number and money formats, Noto for 宋体.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    InstallFontSubstitutions();
    // The database, template copy and every PDF live in this directory, removed when it is
    // destroyed at the end of main.
    QTemporaryDir dir;
    AppDir = dir.path();
    ConnString = BuildConnString(AppDir);
    // The database file is created with the password taken from the connection string, then opened
    // and brought to the current schema.
    CreateDatabase(AppDir + u'/' + DatabaseFileName,
                   DbConnection::parseConnectionString(ConnString).password);
    ConnectDatabase();
    UpgradeSchema();
    QDir(AppDir).mkpath(QStringLiteral("Print"));
    const QString style = AppDir + QStringLiteral("/Print/ss_sale1.fr3");
    // The engine-alone timing loads the template from this path.
    QFile::copy(QStringLiteral(QUILLO_SAMPLE_REPORT), style);
    OperatorName = QStringLiteral("管理员");
    CompanyName = QStringLiteral("杭州湖畔科技有限公司");
    // Printing does not go through a preview.
    PrintPreview = false;

    // --pdf prints a single receipt. The BenchPdfOutput stays installed for the PrintBill call and
    // reports the pages it wrote.
    if (parser.isSet(pdfOption)) {
        insertReceipt(1, lines);
        BenchPdfOutput output(parser.value(pdfOption));
        PrintBill(BillOutput::Print, 1, QStringLiteral("SK2024030501"), 1);
        out << "wrote " << parser.value(pdfOption) << ": " << lines << " lines, " << output.pages()
            << " page(s)\n";
        DisconnectDatabase();
        return 0;
    }

    // Sale ids run from 1 to count, matching the ids the timing loops and the batch export use.
    for (int i = 1; i <= count; ++i)
        insertReceipt(i, lines);
    out << "receipts of " << lines << " lines on the delivered template (" << count << " receipts)\n";

    if (!parser.isSet(batchOption)) {
        // The engine alone: load the style file, lay out, write the PDF.
        const QList<ReportDataSet> data = readDataSets(1);
        Times engine;
        double firstLoad = 0, firstLayout = 0, firstPdf = 0;
        // Runs count + 1 times. Run 0 is reported on its own because it includes loading the
        // fonts, so engine.ms holds exactly count values. Each run writes its own engineN.pdf.
        for (int i = 0; i <= count; ++i) {
            QElapsedTimer timer;
            timer.start();
            const Report report = LoadReportFile(style);
            const double load = elapsedMs(timer);
            const PreparedReport prepared = PrepareReport(report, data, FontTextMeasurer());
            const double layout = elapsedMs(timer);
            WritePdf(prepared, dir.filePath(QStringLiteral("engine%1.pdf").arg(i)));
            const double all = elapsedMs(timer);
            // The timer is never restarted, so stages are differences of cumulative readings, e.g.
            // 3, 10 and 14 ms give file 3, layout 7 and PDF 4 ms.
            if (i == 0) { // the first run loads the fonts
                firstLoad = load;
                firstLayout = layout - load;
                firstPdf = all - layout;
            } else {
                engine.ms << all;
            }
        }
        out << QStringLiteral("engine, first receipt (fonts loaded): %1 ms (file %2, layout %3, PDF %4)\n")
                   .arg(firstLoad + firstLayout + firstPdf, 0, 'f', 1)
                   .arg(firstLoad, 0, 'f', 1)
                   .arg(firstLayout, 0, 'f', 1)
                   .arg(firstPdf, 0, 'f', 1);
        out << QStringLiteral("engine, next %1 receipts: %2 ms in all, median %3 ms, max %4 ms\n")
                   .arg(count)
                   .arg(engine.total(), 0, 'f', 0)
                   .arg(engine.median(), 0, 'f', 2)
                   .arg(engine.max(), 0, 'f', 2);

        // The whole pipeline: PrintBill per receipt, each counted and logged in its transaction.
        BenchPdfOutput output(dir.filePath(QStringLiteral("pipeline.pdf")));
        Times pipeline;
        // Each PrintBill call commits its own count and log and overwrites pipeline.pdf through
        // the installed output.
        for (int i = 1; i <= count; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Builds the same bill code insertReceipt stored for sale i.
            PrintBill(BillOutput::Print, i, QStringLiteral("SK202403050%1").arg(i), 1);
            pipeline.ms << elapsedMs(timer);
        }
        out << QStringLiteral("PrintBill to PDF, %1 receipts: %2 ms in all, median %3 ms, max %4 ms\n")
                   .arg(count)
                   .arg(pipeline.total(), 0, 'f', 0)
                   .arg(pipeline.median(), 0, 'f', 2)
                   .arg(pipeline.max(), 0, 'f', 2);
    }
    // "导出PDF" of the receipt query: every receipt laid out behind the others into one file,
    // in turn with the bare limit drawing the same pages.
    QList<int> ids;
    for (int i = 1; i <= count; ++i)
        ids.append(i);
    CpuTiming batch, batchLayout, reading, bare;
    PreparedReport laidOut;
    // A fresh export each run. batchLayout stops before write, so it covers reading and layout
    // only, while batch also covers writing the file.
    for (int run = 0; run < rounds; ++run) {
        batch.start();
        batchLayout.start();
        ReceiptPdfExport pdf;
        pdf.begin(1, ids);
        for (int i = 1; i <= count; ++i)
            pdf.add(i);
        batchLayout.stop();
        pdf.write(parser.isSet(keepOption) ? parser.value(keepOption)
                                           : dir.filePath(QStringLiteral("batch.pdf")));
        batch.stop();
        // Only the first run's pages are kept; the bare limit redraws those same pages in every
        // run, so both timings draw identical content.
        if (run == 0)
            laidOut = pdf.laidOut();
        bare.start();
        writeBarePdf(laidOut, dir.filePath(QStringLiteral("bare.pdf")));
        bare.stop();
        reading.start();
        // Reads the ids in chunks of ReadBatch, with mid clamping the last chunk. Were ReadBatch
        // 50, 120 ids would give chunks of 50, 50 and 20.
        for (qsizetype i = 0; i < ids.size(); i += ReceiptPdfExport::ReadBatch)
            ReadReceiptsData(ids.mid(i, ReceiptPdfExport::ReadBatch));
        reading.stop();
    }
    out << "batch PDF, " << count << " receipts to one file (" << laidOut.pages.size()
        << " pages), medians of " << rounds << ", load " << LoadAverage() << ":\n";
    batch.report(out, QStringLiteral("  export (导出PDF)"));
    batchLayout.report(out, QStringLiteral("    of which reading and laying out"));
    reading.report(out, QStringLiteral("    of which reading the receipts (timed apart)"));
    bare.report(out, QStringLiteral("  bare limit: the same pages drawn by QPdfWriter + QPainter"));
    // Values above 1 are the export's cost over the bare drawing of the same pages.
    out << "  export / bare: cpu " << QString::number(batch.cpuMs() / bare.cpuMs(), 'f', 2) << "x, wall "
        << QString::number(batch.wallMs() / bare.wallMs(), 'f', 2) << "x\n";
    DisconnectDatabase();
    return 0;
}
