#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window of long batch work (deleting many rows, the spreadsheet import).
// The caller sets the bar's range and advances it.
class TForm_Importprocess : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_Importprocess)

public:
    explicit TForm_Importprocess(QWidget *parent = nullptr);

    QLabel *Label1; // the caption line
    QLabel *Label2;
    QProgressBar *ProgressBar1;
};

extern TForm_Importprocess *Form_Importprocess;

// Feeds the progress of a long task that reports "done of total" to the progress window: the
// window is shown (and painted before the work goes on) at the first report, and hidden again
// when the feed ends. Pass it by reference (std::ref) where a callback is wanted.
class ProgressWindowFeed {
    Q_DISABLE_COPY_MOVE(ProgressWindowFeed)

public:
    ProgressWindowFeed() = default;
    ~ProgressWindowFeed();
    void operator()(qint64 done, qint64 total);

private:
    bool m_shown = false;
};
