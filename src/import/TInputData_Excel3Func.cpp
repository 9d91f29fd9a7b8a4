#include "import/TInputData_Excel3Func.h"

#include "data/Clock.h"
#include "import/ImportResultFiles.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {
void appendLines(QTreeWidget *list, const QStringList &lines, qsizetype &shown) {
    for (; shown < lines.size(); ++shown)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{lines.at(shown)}));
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
    m_controls.next->setEnabled(false);
    m_controls.progress->hide();
    AppendImportErrorLog(m_import.errorLines(), Clock::now());
    m_running = false;
    emit finished();
}
