#include "ui/list/ListBatch.h"

#include "data/DbFailureReason.h"
#include "ui/Importprocess.h"
#include "ui/ServiceWindowLook.h"
#include "ui/list/Aa_showbillinfo.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <algorithm>
#include <functional>

namespace {

void showProgress(int count) {
    if (!Form_Importprocess)
        return;
    Form_Importprocess->ProgressBar1->setRange(0, count);
    Form_Importprocess->ProgressBar1->setValue(0);
    CentreOnScreen(Form_Importprocess);
    ShowAndPaint(Form_Importprocess);
}

// Moves the bar; paints it when it has moved by a pixel's worth or the last paint is 30 ms
// old, so that a batch of thousands of quick rows does not spend its time painting the bar.
void advanceProgress(int done, int count, QElapsedTimer &sincePaint) {
    if (!Form_Importprocess)
        return;
    QProgressBar *bar = Form_Importprocess->ProgressBar1;
    const int pixels = std::max(1, bar->width());
    const bool moved = (qint64(done) * pixels) / count != (qint64(bar->value()) * pixels) / count;
    bar->setValue(done);
    if (done == count || (moved && sincePaint.elapsed() >= 30)) {
        bar->repaint();
        sincePaint.restart();
    }
}

// Removes the rows from the model, in as few contiguous runs as they make.
void removeRows(ListModel *model, QList<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] - 1)
            ++j;
        model->removeRows(rows[j - 1], static_cast<int>(j - i));
        i = j;
    }
}

void hideProgress() {
    if (Form_Importprocess)
        Form_Importprocess->hide();
}

} // namespace

BatchResult RunBatch(ListView *list, QList<int> rows, const BatchCommand &command) {
    BatchResult result;
    ListModel *model = list->listModel();
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= model->rowCount(); }),
        rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return result;
    if (command.bottomUp)
        std::reverse(rows.begin(), rows.end());

    const int count = static_cast<int>(rows.size());
    showProgress(count);
    QElapsedTimer sincePaint;
    sincePaint.start();
    // The rows done leave the list together at the end: the indices of the rows still to come
    // stay as they were, and the view relays itself out once instead of once per row.
    QList<int> done;
    int walked = 0;
    for (const int row : rows) {
        bool ok = false;
        QString reason;
        try {
            ok = command.step(row);
        } catch (const std::exception &error) {
            ok = false; // its transaction rolled back on the way out
            reason = FailureReason(error);
        }
        if (ok) {
            ++result.handled;
            if (command.removeDone)
                done.append(row);
        } else {
            const QString name = command.failedName ? command.failedName(row) : QString();
            result.failureText += name + command.failureSuffix + QStringLiteral("\r\n");
            result.failureReasons.append(reason);
        }
        advanceProgress(++walked, count, sincePaint);
    }
    if (!done.isEmpty()) {
        removeRows(model, done);
        list->selectRow(model->rowCount() > 0 ? 0 : -1);
    }
    hideProgress();
    if (command.showFailures && !result.failureText.isEmpty())
        ShowBillInfo(result.failureText, list->window());
    return result;
}
