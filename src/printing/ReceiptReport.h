#pragma once

#include "printing/report/PaperCalibration.h"
#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"

#include <QHash>
#include <QList>
#include <QString>

// The pieces every road of a saved receipt onto a report shares: the print style's file and
// custom title, the receipt's two data sets under their Chinese field names, and the two memos
// the program fills with the company's details.

// The names under which a report file finds the receipt's header row and its lines.
inline const QString ReceiptHeaderDataSet = QStringLiteral("frxDBDataset1");
inline const QString ReceiptLineDataSet = QStringLiteral("frxDBDataset2");
// What the designer's field list calls them (the files keep the names above).
inline const QString ReceiptHeaderCaption = QStringLiteral("收据表头");
inline const QString ReceiptLineCaption = QStringLiteral("收据明细");

// Header fields the program adds to the selected columns: the receipt's verification text
// (printed as a QR code), its last eight characters (printed under the code), the number of
// the print being made (the stored 打印次数 counts the earlier ones) and, from the second
// print on, "补打（第n次）".
inline const QString ReceiptCodeField = QStringLiteral("验证码");
inline const QString ReceiptCheckField = QStringLiteral("校验码");
inline const QString PrintNumberField = QStringLiteral("本次打印次数");
inline const QString ReprintField = QStringLiteral("补打");

struct ReceiptStyle {
    QString name;                 // stylename, as the print configuration lists it
    QString fileName;             // AppDir/Print/PrintFile (empty when PrintFile was refused)
    QString refusal;              // why PrintFile was refused as a name inside Print
    QString customTitle;          // MydefineName
    bool found = false;           // the style row exists
    bool hasFile = false;         // the style row exists and its report file is there
    PaperCalibration calibration; // how printing on paper moves the pages
};

// Reads the style row of pr_printcfg on ShareQuery1 (empty when there is none).
ReceiptStyle LoadReceiptStyle(int styleId);

// The header data set frxDBDataset1 (from PrintQuery1, with the computed fields above) and
// the line data set frxDBDataset2 (from PrintQuery2) of one receipt; empty data sets when
// there is no such receipt.
QList<ReportDataSet> ReadReceiptData(int receiptId);

// What ReadReceiptData gives for each of several receipts, read with one statement for their
// header rows and one for their lines (on PrintQuery1 and PrintQuery2), by receipt key.
QHash<int, QList<ReportDataSet>> ReadReceiptsData(const QList<int> &receiptIds);

// The two data sets of ReadReceiptData with their field names and no rows: all that a style
// file may refer to.
QList<ReportDataSet> ReceiptDataSetShapes();

// Loads a style file for printing, importing or designing (LoadReportFile) and refuses one
// that uses a data set the receipt does not provide: its lines or fields would print empty
// without a word. The ReportError names the file and the data set.
Report LoadReceiptReportFile(const QString &fileName);

// Sets the memos Title (company name + custom title) and Myinfo (the contact line) where the
// report has them; the texts are never read as expressions.
void SetCompanyMemos(Report &report, const QString &customTitle);

inline const QString MissingReportFileText = QStringLiteral("报表文件不存在或丢失！");
inline const QString NoPrintStyleText =
    QStringLiteral("没有可用的打印样式，请先在工具->打印配置中增加打印样式！");

// What to tell the user about a style that cannot print: that no style is left at all when
// its row is gone with the last of them (a style box loaded before the deletion still offers
// it), that its file name was refused, otherwise that its report file is missing.
QString MissingStyleText(const ReceiptStyle &style);
