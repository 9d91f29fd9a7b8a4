#pragma once

#include <QString>

// What PrintBill does with the receipt: print it (or preview it, as the settings say), or
// open the designer on its style.
enum class BillOutput { Print, Design };

// Brings one saved receipt to paper, the preview or the designer, on a print style:
// loads the style's report file from AppDir/Print, fills the data sets frxDBDataset1 (the
// header row) and frxDBDataset2 (the lines) under their Chinese field names, and then
// - BillOutput::Design: opens the designer on the file (nothing counted or logged); a file that cannot be
//   read opens nothing and the user is told which file and why;
// - otherwise: when an amount has more digits than the digit fields the style prints, asks
//   whether to print anyway ("询问"; on No nothing is printed, counted or logged); sets the
//   memos Title (company name + custom title) and Myinfo (contact line) where the file has
//   them, previews (PrintPreview) or prints, and only then counts the print in
//   ss_sale.printqty and logs "【打印】单据" in one transaction (rolled back silently on
//   failure). A preview that cannot be shown or a print that cannot reach a printer raises
//   ReportError and is neither counted nor logged.
// True when the receipt was printed or previewed (and so counted); false when nothing was
// printed: the designer, a refusal, a missing style (the user is told).
// A style whose row or report file is missing prints nothing and tells the user so. A report
// file that cannot be read raises ReportError before anything is counted; database errors
// while reading raise DbError.
bool PrintBill(BillOutput output, int receiptId, const QString &receiptNumber, int styleId);
