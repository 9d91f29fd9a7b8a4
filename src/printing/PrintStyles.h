#pragma once

#include "printing/report/PaperCalibration.h"

#include <QList>
#include <QString>

class DbQuery;

// The print styles of pr_printcfg and their report files in AppDir/Print: what the print
// configuration window and its style editor do, without their widgets. File copies go
// through a temporary file and a rename, so a broken copy never leaves half a report.

struct PrintStyleRow {
    int recId = 0;
    QString styleName;   // stylename
    QString customTitle; // MydefineName
    QString defaultName; // DefaultName, the style type
    QString printFile;   // PrintFile, a name inside AppDir/Print
    bool isDefault = false;
    int curNo = 0;
    PaperCalibration calibration; // offsetx, offsety (mm), scalex, scaley (%)
};

// The list's statement: default styles first (yes is stored as -1), each group by RecID.
inline const QString PrintStylesStatement =
    QStringLiteral("select * from pr_printcfg order by defaultstyle asc,RecID asc");

// The styles in list order, read on the given query (the list window's own).
QList<PrintStyleRow> ReadPrintStyles(DbQuery &query);

// AppDir/Print/printFile; raises DbError when printFile is no plain file name (a stored row
// may hold "../x" or an absolute path: such a name never reaches the file system).
QString StyleFilePath(const QString &printFile);
QString StyleTemplatePath(); // AppDir/Print_bak/Sample.fr3
// Why the style's PrintFile cannot be used as a file of Print; empty when it can (or is empty).
QString StyleFileRefusal(const PrintStyleRow &style);

// A report file in AppDir/Print_bak that a new style may start from.
struct StyleTemplate {
    QString path;
    QString label; // what the style editor offers
};
// The templates that are there, the standard one (Sample.fr3) first, then the standard one
// with its verification QR code (SampleQR.fr3) and the roll-paper receipts for 80 mm and
// 58 mm thermal printers (Roll80.fr3, Roll58.fr3).
QList<StyleTemplate> StyleTemplates();

// The file name a style numbered n gets: "ss_sale" + n + ".fr3".
QString StyleFileName(int number);
// The number of the next new style: the largest curno + 1 (1 for an empty table), moved on
// past numbers whose file is already in Print (a file no row names is never overwritten).
int NextStyleNumber();
// Whether a style of exactly this name exists (surrounding blanks count).
bool StyleNameTaken(const QString &name);

// Removes the temporary copies (".part") a save cut short by a crash left in AppDir/Print.
// Called at start-up and whenever the print configuration opens; failures are ignored (a
// leftover that stays is harmless and goes next time).
void RemoveLeftoverStyleCopies();

// Copies a report file over target (created or replaced whole). False when it failed; the
// reason is given when asked for.
bool CopyReportFile(const QString &from, const QString &to, QString *reason = nullptr);

enum class StyleEditMode { Change, Add, Import };

// What the style editor's fields hold.
struct StyleEdit {
    QString name; // as typed
    QString customTitle;
    bool isDefault = false;
    PaperCalibration calibration;
};

enum class StyleSaveResult {
    Saved,
    EmptyName,     // "样式名称不能为空！"
    DuplicateName, // "样式名称重复！"
    MissingSource, // "模板报表文件不存在或丢失！"
    CopyFailed,    // "保存失败！"
};

// Saves the editor's fields. Change: the row current (its file untouched), the name checked
// for duplicates only when it changed. Add and import: the next number, the source copied to
// its file, then a new row of type "收据". The source is sourceFile: in import mode the chosen
// file, in add mode the chosen template (empty: the standard template). Database errors
// raise DbError; a refusal changes nothing. saved, when given, receives the row as stored.
StyleSaveResult SaveStyle(StyleEditMode mode, const PrintStyleRow &current, const StyleEdit &edit,
                          const QString &sourceFile = QString(), PrintStyleRow *saved = nullptr);

enum class StyleFileResult { Done, NoFile, MissingSource, CopyFailed, UnsafeName };

// UnsafeName (nothing read or written) when the style's PrintFile is no plain file name.
// "导出样式": copies the style's file to target. MissingSource when the style has no file.
StyleFileResult ExportStyle(const PrintStyleRow &style, const QString &target, QString *reason = nullptr);
// "恢复默认样式": replaces the style's file with the template; NoFile when the style names
// none, MissingSource (nothing changed) when the template is missing.
StyleFileResult RestoreStyle(const PrintStyleRow &style, QString *reason = nullptr);
// "删除样式": removes the style's row, then its file when it is there. Raises DbError (the file
// is then untouched). A PrintFile that is no plain file name deletes the row only: false then.
bool DeleteStyle(const PrintStyleRow &style);
