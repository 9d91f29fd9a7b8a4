#pragma once

#include "queries/ReportForm.h"

class QAction;
class QMenu;

// "单据明细": the receipt lines of a period one per row with their receipt's header fields,
// ordered by receipt number and goods code, with a totals row for 数量 and 金额.
class TForm_SS_Detail1 : public TReportForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm_SS_Detail1)

public:
    static inline const QString Caption = QStringLiteral("单据明细");

    explicit TForm_SS_Detail1(QWidget *parent = nullptr);

protected:
    // The list is paged: it holds the keys of the lines and reads the rows it shows.
    void fillList() override;

private:
    QMenu *PopupMenu1;
    QAction *N1; // 刷新 (F5)
};
