#pragma once

#include "import/GoodsImport.h"

#include <QObject>
#include <memory>

class QProgressBar;
class QPushButton;
class QTableWidget;
class ListView;

// The import task of the wizard: runs the goods import in steps of at most 100 ms from the
// event loop, so that the window repaints and the progress bar moves between them, with the
// wizard's buttons, matching grid and lists disabled until the last row is done. The lists
// gain each step's lines once the step has committed. When the import ends the error lines go
// to the day's error log and finished() is sent.
class TInputData_Excel3Func : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TInputData_Excel3Func)

public:
    struct Controls {
        QPushButton *previous;
        QPushButton *next;
        QPushButton *exit;
        QProgressBar *progress;
        QTableWidget *fieldMap;
        ListView *errors;
        ListView *successes;
    };

    TInputData_Excel3Func(const Controls &controls, const SheetTable &sheet, const FieldMap &map,
                          QObject *parent = nullptr);

    // Starts the import; returns at once, the steps follow from the event loop.
    void RunGoodsImport();
    bool running() const { return m_running; }

    static constexpr int StepMilliseconds = 100;

signals:
    void finished();

private:
    void runStep();
    void setEnabled(bool enabled);
    void finish();

    Controls m_controls;
    GoodsImport m_import;
    qsizetype m_shownSuccesses = 0;
    qsizetype m_shownErrors = 0;
    bool m_running = false;
};
