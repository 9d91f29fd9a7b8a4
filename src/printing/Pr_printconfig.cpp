/*
 * Runs the print-style panel: a grid over the pr_printcfg rows, read through ADOQuery1 into
 * m_styles, and one command per button that acts on the selected row. Each command looks up the
 * selection by grid row. Where a command works on a style's file, it first refuses a PrintFile
 * that is no plain name under Print. It then hands the work to the PrintStyles functions,
 * PrintBill, the editor dialog or PrintOutput. Commands that change rows end with reload, which
 * refills m_styles and the grid from the same list, and the RecID it is given keeps the changed
 * style selected.
 */
#include "printing/Pr_printconfig.h"

#include "data/DbFailureReason.h"
#include "data/DbQuery.h"
#include "data/FolderFileName.h"
#include "data/Sharedm2.h"
#include "printing/CalibrationPage.h"
#include "printing/Pr_printconfig_edit1.h"
#include "printing/PrintBill.h"
#include "printing/PrintOutput.h"
#include "printing/ReceiptReport.h"
#include "printing/report/FontTextMeasurer.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportFile.h"
#include "ui/CommandGuard.h"
#include "ui/UiServices.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Titles centred over their columns.
ListColumn centredTitle(ListColumn column) {
    column.captionAlignment = Qt::AlignHCenter;
    return column;
}

// Four columns in the order reload fills each row's cells: name, custom title, print file and 是/否
// for the default flag.
const ListColumns styleColumns{centredTitle(TextColumn(QStringLiteral("样式名称"), 110)),
                               centredTitle(TextColumn(QStringLiteral("自定义标题"), 70)),
                               centredTitle(TextColumn(QStringLiteral("打印文件"), 90)),
                               centredTitle(TextColumn(QStringLiteral("默认样式"), 60))};

// One filter serves both the import and the export dialogs; it lists the lower and the upper case
// extension so either spelling shows.
const QString FileFilter = QStringLiteral("*.fr3 (*.fr3 *.FR3)");

QPushButton *commandButton(QWidget *parent, const char *name, const QString &caption) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without autoDefault a focused button does not become the dialog's default, so Enter does not
    // press whichever command happens to have focus.
    button->setAutoDefault(false);
    button->setMinimumWidth(110);
    return button;
}

// True only for a non-empty plain file name whose file is present under Print; the disk is looked
// at only after StyleFileRefusal has accepted the name.
bool styleFileExists(const PrintStyleRow &style) {
    return !style.printFile.isEmpty() && StyleFileRefusal(style).isEmpty() &&
           QFileInfo(StyleFilePath(style.printFile)).isFile();
}

// A style whose PrintFile names something outside Print (a restored or copied database can
// hold any row) is refused with the reason before any file is touched.
bool refusedFileName(const PrintStyleRow &style) {
    // An empty PrintFile yields no refusal, so callers test for emptiness themselves.
    const QString refusal = StyleFileRefusal(style);
    if (refusal.isEmpty())
        return false;
    ShowInfo(refusal);
    return true;
}

} // namespace

TForm_PR_PrintConfig::TForm_PR_PrintConfig(QWidget *parent)
    : QDialog(parent)
    , ADOQuery1(std::make_unique<DbQuery>(ShareDM1->ShareConn)) {
    setObjectName(QStringLiteral("Form_PR_PrintConfig"));
    setWindowTitle(Caption);
    setMinimumSize(560, 360);

    DBGridEh6 = new ListView(styleColumns, this);
    DBGridEh6->setObjectName(QStringLiteral("DBGridEh6"));
    DBGridEh6->setSelectionLook(ListRowPainter::Selection::Blue);
    // A grid over its query: the rows keep the query's order.
    DBGridEh6->header()->setSectionsClickable(false);

    BitBtn1 = commandButton(this, "BitBtn1", QStringLiteral("编辑报表"));
    BitBtn2 = commandButton(this, "BitBtn2", QStringLiteral("新增样式"));
    BitBtn8 = commandButton(this, "BitBtn8", QStringLiteral("修改样式"));
    BitBtn11 = commandButton(this, "BitBtn11", QStringLiteral("导入收据"));
    BitBtn4 = commandButton(this, "BitBtn4", QStringLiteral("导出样式"));
    BitBtn9 = commandButton(this, "BitBtn9", QStringLiteral("恢复默认样式"));
    BitBtn7 = commandButton(this, "BitBtn7", QStringLiteral("删除样式"));
    BitBtn12 = commandButton(this, "BitBtn12", QStringLiteral("打印校准页"));
    BitBtn12->setToolTip(QStringLiteral("在纸上打印毫米网格和样式的各个文本框，对照套打纸填写偏移"));
    BitBtn3 = commandButton(this, "BitBtn3", QStringLiteral("退出(&C)"));

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_PR_PrintConfig::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_PR_PrintConfig::BitBtn2Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TForm_PR_PrintConfig::BitBtn8Click);
    connect(BitBtn11, &QPushButton::clicked, this, &TForm_PR_PrintConfig::BitBtn11Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_PR_PrintConfig::BitBtn4Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TForm_PR_PrintConfig::BitBtn9Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm_PR_PrintConfig::BitBtn7Click);
    connect(BitBtn12, &QPushButton::clicked, this, &TForm_PR_PrintConfig::BitBtn12Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn8, BitBtn11, BitBtn4, BitBtn9, BitBtn7, BitBtn12})
        buttons->addWidget(button);
    // The stretch keeps 退出 at the foot, apart from the commands.
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(DBGridEh6, 1);
    layout->addLayout(buttons);

    // Copies a killed save left behind go before the list is shown.
    RemoveLeftoverStyleCopies();
    // RecID 0 selects a style only if one has that RecID; otherwise reload falls back to the
    // grid's current place, clamped into the list.
    RunCommand([this] { reload(0); });
}

TForm_PR_PrintConfig::~TForm_PR_PrintConfig() = default;

const PrintStyleRow *TForm_PR_PrintConfig::selectedStyle() const {
    // The grid row indexes m_styles directly because reload fills both from the same list in the
    // same order; a row out of range, as on an empty list, gives nullptr.
    const int row = DBGridEh6->currentRow();
    return row >= 0 && row < m_styles.size() ? &m_styles.at(row) : nullptr;
}

const PrintStyleRow *TForm_PR_PrintConfig::confirmedStyle(const QString &question) const {
    const PrintStyleRow *style = selectedStyle();
    // The && short-circuits: with nothing selected the question is never asked.
    return style && AskYesNo(question) ? style : nullptr;
}

void TForm_PR_PrintConfig::reload(int selectRecId) {
    // Taken before the model is refilled, so that a style that vanished leaves the selection near
    // where it was. Example: five styles with row 4 selected, and that style deleted: qBound(0, 4,
    // 3) gives row 3, the new last row.
    const int before = DBGridEh6->currentRow();
    m_styles = ReadPrintStyles(*ADOQuery1);
    std::vector<ListRow> rows;
    rows.reserve(size_t(m_styles.size()));
    int select = -1;
    for (const PrintStyleRow &style : m_styles) {
        if (style.recId == selectRecId)
            select = int(rows.size());
        // Four cells matching styleColumns, with the RecID carried as text beside them.
        rows.push_back(ListRow{{style.styleName, style.customTitle, style.printFile,
                                style.isDefault ? QStringLiteral("是") : QStringLiteral("否")},
                               {QString::number(style.recId)}});
    }
    DBGridEh6->listModel()->setRows(std::move(rows));
    // When the RecID is not found, as after a delete or with 0, the old place is kept and clamped
    // into the list; an empty list leaves -1, so no row is selected.
    if (select < 0 && !m_styles.isEmpty())
        select = qBound(0, before, int(m_styles.size()) - 1);
    DBGridEh6->selectRow(select);
}

void TForm_PR_PrintConfig::BitBtn1Click() {
    const PrintStyleRow *style = selectedStyle();
    // The refusal comes first, so an unsafe name is reported before the empty-name and
    // missing-file checks.
    if (!style || refusedFileName(*style))
        return;
    if (style->printFile.isEmpty()) {
        ShowInfo(QStringLiteral("请选择您要编辑的报表！"));
        return;
    }
    if (!styleFileExists(*style)) {
        ShowInfo(MissingReportFileText);
        return;
    }
    const int recId = style->recId;
    // Receipt 0 and an empty number go in, since Design counts and logs nothing.
    RunCommand([recId] { PrintBill(BillOutput::Design, 0, QString(), recId); });
    // This is a separate command, so the list is read again, with the same style selected, even
    // when the designer command fails.
    RunCommand([this, recId] { reload(recId); });
}

void TForm_PR_PrintConfig::openEditor(StyleEditMode mode, const QString &importFile) {
    const PrintStyleRow *style = selectedStyle();
    // With nothing selected an empty row goes in. Add and Import build a new style, so only Change
    // depends on the row, and BitBtn8Click checks the selection before it opens the editor.
    TForm_PR_PrintConfig_Edit1 editor(mode, style ? *style : PrintStyleRow(), importFile, this);
    if (editor.exec() == QDialog::Accepted) {
        // The saved RecID keeps the new or changed style selected after the reload.
        const int recId = editor.saved().recId;
        RunCommand([this, recId] { reload(recId); });
    }
}

void TForm_PR_PrintConfig::BitBtn2Click() {
    openEditor(StyleEditMode::Add, QString());
}

void TForm_PR_PrintConfig::BitBtn8Click() {
    if (selectedStyle())
        openEditor(StyleEditMode::Change, QString());
}

void TForm_PR_PrintConfig::BitBtn11Click() {
    const QString file = OpenFileName(QStringLiteral("导入收据"), QString(), FileFilter);
    if (file.isEmpty())
        return;
    // A file that is no report of ours becomes no style: the user learns which file and why.
    try {
        // The file is loaded only to check it; the result is dropped, and SaveStyle later copies
        // the file into Print itself.
        LoadReceiptReportFile(file);
    } catch (const ReportError &error) {
        ShowInfo(error.message());
        return;
    }
    openEditor(StyleEditMode::Import, file);
}

void TForm_PR_PrintConfig::BitBtn4Click() {
    const PrintStyleRow *style = selectedStyle();
    if (!style || refusedFileName(*style))
        return;
    // A style without its file has nothing to export: said before a target is asked for.
    if (!styleFileExists(*style)) {
        ShowInfo(MissingReportFileText);
        return;
    }
    const QString target = SaveFileName(
        QStringLiteral("导出样式"), FileNameFromText(style->styleName) + QStringLiteral(".fr3"), FileFilter);
    if (target.isEmpty())
        return;
    QString reason;
    // reason is filled only by a failed copy, so only CopyFailed shows it.
    switch (ExportStyle(*style, target, &reason)) {
    case StyleFileResult::Done:
        ShowInfo(QStringLiteral("导出成功！"));
        break;
    case StyleFileResult::MissingSource:
    case StyleFileResult::NoFile:
        ShowInfo(MissingReportFileText);
        break;
    case StyleFileResult::CopyFailed:
        ShowInfo(QStringLiteral("导出失败！\r\n原因：") + reason);
        break;
    case StyleFileResult::UnsafeName:
        ShowInfo(StyleFileRefusal(*style));
        break;
    }
}

void TForm_PR_PrintConfig::BitBtn9Click() {
    const PrintStyleRow *selected = selectedStyle();
    // Checked before confirmedStyle, so a refused style is reported without first asking the
    // question.
    if (!selected || refusedFileName(*selected))
        return;
    const PrintStyleRow *style = confirmedStyle(QStringLiteral("是否确定恢复默认样式？"));
    if (!style)
        return;
    QString reason;
    switch (RestoreStyle(*style, &reason)) {
    case StyleFileResult::Done:
        ShowInfo(QStringLiteral("恢复成功！"));
        break;
    case StyleFileResult::NoFile:
        ShowInfo(QStringLiteral("请选择您要恢复的报表！"));
        break;
    case StyleFileResult::MissingSource:
        ShowInfo(MissingReportFileText);
        break;
    case StyleFileResult::CopyFailed:
        ShowInfo(FailureMessage(QStringLiteral("恢复失败！"), reason));
        break;
    case StyleFileResult::UnsafeName:
        ShowInfo(StyleFileRefusal(*style));
        break;
    }
}

void TForm_PR_PrintConfig::BitBtn7Click() {
    const PrintStyleRow *style = confirmedStyle(QStringLiteral("是否确定删除？"));
    if (!style)
        return;
    // A copy, because reload replaces m_styles and the pointer would then point into the old list,
    // while doomed is still read after the reload.
    const PrintStyleRow doomed = *style;
    // Starts true, so a delete that fails before DeleteStyle returns shows no refusal message.
    bool fileTouched = true;
    const bool deleted = RunCommand([&] { fileTouched = DeleteStyle(doomed); });
    // The list is reloaded whether or not the delete succeeded; RecID 0 keeps the selection at the
    // old place, clamped into the list.
    RunCommand([this] { reload(0); });
    // The row of a style whose file name points elsewhere goes; what it points at stays.
    if (deleted && !fileTouched)
        ShowInfo(StyleFileRefusal(doomed) + QStringLiteral("\r\n样式已删除，没有删除任何文件。"));
}

void TForm_PR_PrintConfig::BitBtn12Click() {
    const PrintStyleRow *style = selectedStyle();
    if (!style || refusedFileName(*style))
        return;
    if (!styleFileExists(*style)) {
        ShowInfo(MissingReportFileText);
        return;
    }
    // A copy of the row, which the command holds by reference.
    const PrintStyleRow chosen = *style;
    RunCommand([&chosen] {
        // The calibration page is built from the style's own file and goes to that file's printer,
        // moved by the style's calibration.
        const Report report = LoadReceiptReportFile(StyleFilePath(chosen.printFile));
        const PreparedReport page =
            CalibrationPage(report, ReadReceiptData(0), chosen.styleName, FontTextMeasurer());
        PrintOutput::current().printPages(page, report.printerName, chosen.calibration);
    });
}
