/*
 * Keeps the pr_printcfg rows and their report files under AppDir/Print in step. Reads map each row
 * through rowOf. Saving, exporting and restoring copy files through CopyReportFile, which writes a
 * partial copy and then renames it into place; RemoveLeftoverStyleCopies clears partial copies
 * left behind by a stopped copy. ExportStyle, RestoreStyle and DeleteStyle consult
 * StyleFileRefusal before they use a style's PrintFile, and outcomes come back as StyleSaveResult
 * or StyleFileResult codes for the dialogs to put into words. Statements are built as text, with
 * QuoteSql applied to every string value.
 */
#include "printing/PrintStyles.h"

#include "data/DbError.h"
#include "data/DbQuery.h"
#include "data/FolderFileName.h"
#include "data/Globals.h"
#include "data/NumberText.h"
#include "data/SafeFile.h"
#include "data/Sharedm2.h"
#include "data/StatementRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString quoted(const QString &text) {
    // A SQL string literal: the text from QuoteSql between single quotes.
    return u'\'' + QuoteSql(text) + u'\'';
}

QString yesNo(bool value) {
    // Boolean columns take -1 for true and 0 for false.
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Calibration offsets are held in hundredths of a millimetre and stored in millimetres, so 150
// becomes 1.5.
QString millimetres(int units) {
    return GeneralNumberText(units / 100.0);
}

// The calibration columns as "offsetx=..,offsety=..,scalex=..,scaley=.." or as values.
QString calibrationAssignments(const PaperCalibration &c) {
    return QStringLiteral("offsetx=") + millimetres(c.offsetX) + QStringLiteral(",offsety=") +
           millimetres(c.offsetY) + QStringLiteral(",scalex=") + GeneralNumberText(c.scaleX) +
           QStringLiteral(",scaley=") + GeneralNumberText(c.scaleY);
}

// The same four values, in the insert's column order: offsetx, offsety, scalex, scaley.
QString calibrationValues(const PaperCalibration &c) {
    return millimetres(c.offsetX) + u',' + millimetres(c.offsetY) + u',' + GeneralNumberText(c.scaleX) +
           u',' + GeneralNumberText(c.scaleY);
}

PrintStyleRow rowOf(const DbQuery &query) {
    PrintStyleRow row;
    row.recId = int(query.asInteger("RecID"));
    row.styleName = query.asText("stylename");
    row.customTitle = query.asText("MydefineName");
    row.defaultName = query.asText("DefaultName");
    row.printFile = query.asText("PrintFile");
    row.isDefault = query.asBool("defaultstyle");
    row.curNo = int(query.asInteger("curno"));
    // fromStored turns the stored millimetres and percent back into the calibration's own units.
    row.calibration = PaperCalibration::fromStored(query.asDouble("offsetx"), query.asDouble("offsety"),
                                                   query.asDouble("scalex"), query.asDouble("scaley"));
    return row;
}

} // namespace

QList<PrintStyleRow> ReadPrintStyles(DbQuery &query) {
    query.open(PrintStylesStatement);
    QList<PrintStyleRow> rows;
    // Rows come in the order the statement returns them; the panel's grid shows them in this
    // order.
    for (; !query.eof(); query.next())
        rows.append(rowOf(query));
    query.close();
    return rows;
}

QString StyleFilePath(const QString &printFile) {
    return FileInFolder(AppDir + QStringLiteral("/Print"), printFile, QStringLiteral("Print"));
}

QString StyleFileRefusal(const PrintStyleRow &style) {
    // An empty name is not refused; callers deal with a style that has no file on their own.
    if (style.printFile.isEmpty() || IsPlainFileName(style.printFile))
        return QString();
    return UnsafeFileNameText(style.printFile, QStringLiteral("Print"));
}

QString StyleTemplatePath() {
    return AppDir + QStringLiteral("/Print_bak/Sample.fr3");
}

QList<StyleTemplate> StyleTemplates() {
    const QList<StyleTemplate> known = {
        {StyleTemplatePath(), QStringLiteral("标准收据（Sample.fr3）")},
        {AppDir + QStringLiteral("/Print_bak/SampleQR.fr3"),
         QStringLiteral("带验证码的收据（SampleQR.fr3）")},
        {AppDir + QStringLiteral("/Print_bak/Roll80.fr3"), QStringLiteral("80毫米连续纸小票（Roll80.fr3）")},
        {AppDir + QStringLiteral("/Print_bak/Roll58.fr3"), QStringLiteral("58毫米连续纸小票（Roll58.fr3）")},
    };
    QList<StyleTemplate> present;
    // Only templates present on disk are offered, in the order listed above.
    for (const StyleTemplate &t : known)
        if (QFileInfo(t.path).isFile())
            present.append(t);
    return present;
}

QString StyleFileName(int number) {
    // For example, 7 gives ss_sale7.fr3.
    return QStringLiteral("ss_sale") + QString::number(number) + QStringLiteral(".fr3");
}

int NextStyleNumber() {
    DbQuery &query = ShareDM1->ShareQuery1;
    query.open(QStringLiteral("select max(curno) as iMax from pr_printcfg"));
    // One past the highest curno, then moved on past any number whose file is already in Print.
    // With a maximum of 4 and ss_sale5.fr3 on disk, 6 is used, so no existing file is overwritten.
    int number = int(query.asInteger("iMax")) + 1;
    query.close();
    while (QFileInfo::exists(StyleFilePath(StyleFileName(number))))
        ++number;
    return number;
}

bool StyleNameTaken(const QString &name) {
    DbQuery &query = ShareDM1->ShareQuery1;
    query.open(QStringLiteral("select count(RecID) as iCnt from pr_printcfg where stylename='") +
               QuoteSql(name) + u'\'');
    const bool taken = query.asInteger("iCnt") > 0;
    query.close();
    return taken;
}

void RemoveLeftoverStyleCopies() {
    QDir folder(AppDir + QStringLiteral("/Print"));
    const QString suffix = PartialNameOf(QString());
    // Hidden and system files are included, so no partial copy is missed whatever attributes it
    // ended up with.
    for (const QString &name : folder.entryList({u'*' + suffix}, QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

bool CopyReportFile(const QString &from, const QString &to, QString *reason) {
    // The copy goes to a partial name first and is renamed onto the target only once complete, so
    // a failed copy leaves an existing target as it was.
    const QString partial = PartialNameOf(to);
    try {
        CopyFileSynced(from, partial);
        RenameDurably(partial, to);
        return true;
    } catch (const DbError &error) {
        // Only DbError is caught: the partial copy is removed, and its message is returned through
        // reason when one is given.
        QFile::remove(partial);
        if (reason)
            *reason = error.message();
        return false;
    }
}

StyleSaveResult SaveStyle(StyleEditMode mode, const PrintStyleRow &current, const StyleEdit &edit,
                          const QString &sourceFile, PrintStyleRow *saved) {
    // An empty name is refused before any database work.
    if (edit.name.isEmpty())
        return StyleSaveResult::EmptyName;
    DbQuery &update = ShareDM1->ShareUpdate1;
    if (mode == StyleEditMode::Change) {
        // Keeping its own name is no duplicate, because the name is looked up only when it
        // changed.
        if (edit.name != current.styleName && StyleNameTaken(edit.name))
            return StyleSaveResult::DuplicateName;
        // PrintFile and curno stay as they are: a change never touches the style's file.
        update.execSql(QStringLiteral("update pr_printcfg set stylename=") + quoted(edit.name) +
                       QStringLiteral(",defaultstyle=") + yesNo(edit.isDefault) +
                       QStringLiteral(",MydefineName=") + quoted(edit.customTitle) + u',' +
                       calibrationAssignments(edit.calibration) + QStringLiteral(" where RecID=") +
                       QString::number(current.recId));
        // Built from the row and the edit rather than read back from the database.
        if (saved) {
            *saved = current;
            saved->styleName = edit.name;
            saved->isDefault = edit.isDefault;
            saved->customTitle = edit.customTitle;
            saved->calibration = edit.calibration;
        }
        return StyleSaveResult::Saved;
    }

    const int number = NextStyleNumber();
    const QString fileName = StyleFileName(number);
    // Import always uses the given file; Add uses the chosen template, or the standard template
    // when none came.
    const QString source =
        mode == StyleEditMode::Import || !sourceFile.isEmpty() ? sourceFile : StyleTemplatePath();
    // Checked before the name, so a missing source is reported even when the name is also taken.
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return StyleSaveResult::MissingSource;
    if (StyleNameTaken(edit.name))
        return StyleSaveResult::DuplicateName;
    // The file is in place before the row is inserted, so on this path no new row names an absent
    // file.
    if (!CopyReportFile(source, StyleFilePath(fileName)))
        return StyleSaveResult::CopyFailed;
    update.execSql(
        QStringLiteral(
            "insert into pr_printcfg(stylename,defaultstyle,DefaultName,MydefineName,PrintFile,curno,offsetx,"
            "offsety,scalex,scaley)values(") +
        quoted(edit.name) + u',' + yesNo(edit.isDefault) + QStringLiteral(",'收据',") +
        quoted(edit.customTitle) + u',' + quoted(fileName) + u',' + QString::number(number) + u',' +
        calibrationValues(edit.calibration) + u')');
    if (saved) {
        DbQuery &query = ShareDM1->ShareQuery1;
        // The newest row with that curno, which is the one just inserted, read back for its RecID.
        query.open(QStringLiteral("select * from pr_printcfg where curno=") + QString::number(number) +
                   QStringLiteral(" order by RecID desc"));
        *saved = rowOf(query);
        query.close();
    }
    return StyleSaveResult::Saved;
}

StyleFileResult ExportStyle(const PrintStyleRow &style, const QString &target, QString *reason) {
    // Refused before any path is built from the name.
    if (!StyleFileRefusal(style).isEmpty())
        return StyleFileResult::UnsafeName;
    const QString file = StyleFilePath(style.printFile);
    // An empty PrintFile is reported here as MissingSource, not as NoFile.
    if (style.printFile.isEmpty() || !QFileInfo(file).isFile())
        return StyleFileResult::MissingSource;
    return CopyReportFile(file, target, reason) ? StyleFileResult::Done : StyleFileResult::CopyFailed;
}

StyleFileResult RestoreStyle(const PrintStyleRow &style, QString *reason) {
    // NoFile is returned only for an empty name, before the refusal and template checks.
    if (style.printFile.isEmpty())
        return StyleFileResult::NoFile;
    if (!StyleFileRefusal(style).isEmpty())
        return StyleFileResult::UnsafeName;
    if (!QFileInfo(StyleTemplatePath()).isFile())
        return StyleFileResult::MissingSource;
    // The copy replaces the file in one rename: the old one stays whole until the new one is there.
    return CopyReportFile(StyleTemplatePath(), StyleFilePath(style.printFile), reason)
               ? StyleFileResult::Done
               : StyleFileResult::CopyFailed;
}

bool DeleteStyle(const PrintStyleRow &style) {
    // The row goes first: a row the database keeps must keep its file too.
    ShareDM1->ShareUpdate1.execSql(QStringLiteral("delete from pr_printcfg where RecID=") +
                                   QString::number(style.recId));
    // For a refused name the row is already gone but nothing on disk is touched, and false tells
    // the caller so.
    if (!StyleFileRefusal(style).isEmpty())
        return false;
    // An empty name has no file to remove and still counts as handled.
    if (!style.printFile.isEmpty())
        QFile::remove(StyleFilePath(style.printFile));
    return true;
}
