/*
 * Drives the goods import one time-sliced step at a time. RunGoodsImport disables the controls and
 * schedules runStep through a zero-delay timer. Each runStep advances the import, appends the
 * lines that are new since the last step to the two lists and moves the progress bar, then either
 * reschedules itself or calls finish. The counts of lines already shown are kept between steps, so
 * each line is appended once.
 */
#include "import/TInputData_Excel3Func.h"

#include "data/Clock.h"
#include "import/ImportResultFiles.h"
#include "ui/UiServices.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {
// The lines the list does not show yet, appended in one go.
void appendLines(ListView *list, const QStringList &lines, qsizetype &shown) {
    if (shown >= lines.size())
        return;
    std::vector<ListRow> rows;
    rows.reserve(static_cast<size_t>(lines.size() - shown));
    for (; shown < lines.size(); ++shown) {
        ListRow row;
        row.cells = QStringList{lines.at(shown)};
        rows.push_back(std::move(row));
    }
    list->listModel()->appendRows(std::move(rows));
}
} // namespace

TInputData_Excel3Func::TInputData_Excel3Func(const Controls &controls, const SheetTable &sheet,
                                             const FieldMap &map, QObject *parent)
    : QObject(parent)
    , m_controls(controls)
    , m_import(sheet, map) {}

void TInputData_Excel3Func::setEnabled(bool enabled) {
    m_controls.previous->setEnabled(enabled);
    m_controls.exit->setEnabled(enabled);
    m_controls.fieldMap->setEnabled(enabled);
    m_controls.errors->setEnabled(enabled);
    m_controls.successes->setEnabled(enabled);
}

void TInputData_Excel3Func::RunGoodsImport() {
    m_running = true;
    setEnabled(false);
    m_controls.next->setEnabled(false);
    m_controls.progress->setRange(0, static_cast<int>(m_import.rowCount()));
    m_controls.progress->setValue(0);
    // A zero-delay timer lets this call return before the first step, so the window repaints with
    // the disabled controls first.
    QTimer::singleShot(0, this, &TInputData_Excel3Func::runStep);
}

void TInputData_Excel3Func::runStep() {
    m_import.step(StepMilliseconds);
    appendLines(m_controls.successes, m_import.successLines(), m_shownSuccesses);
    appendLines(m_controls.errors, m_import.errorLines(), m_shownErrors);
    m_controls.progress->setValue(static_cast<int>(m_import.rowsDone()));
    if (m_import.atEnd())
        finish();
    else
        QTimer::singleShot(0, this, &TInputData_Excel3Func::runStep);
}

void TInputData_Excel3Func::finish() {
    setEnabled(true);
    // Next stays disabled even after the import, while the other controls come back.
    m_controls.next->setEnabled(false);
    m_controls.progress->hide();
    // A log that cannot be written is said once, after the import, not per row.
    QString reason;
    if (!AppendImportErrorLog(m_import.errorLines(), Clock::now(), &reason))
        ShowInfo(QStringLiteral("导入错误日志没有写入！\r\n原因：") + reason);
    m_running = false;
    emit finished();
}
