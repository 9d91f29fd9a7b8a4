/*
 * Sets up the detail report window. It takes the shared report form with the detail columns and
 * adds a refresh action on F5 and on the list's context menu. Instead of filling the list with
 * rows, it gives the list model the keys of the lines and a page source that reads rows as the
 * list shows them.
 */
#include "queries/Ss_detail1.h"

#include "queries/ReportRows.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListView.h"

#include <QAction>
#include <QMenu>

TForm_SS_Detail1::TForm_SS_Detail1(QWidget *parent)
    : TReportForm(Caption, ReportKind::Detail, DetailColumns(), parent) {
    setObjectName(QStringLiteral("Form_SS_Detail1"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("刷新"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(Qt::Key_F5);
    // F5 works while the focus is anywhere inside this form.
    N1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(N1);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(N1, &QAction::triggered, this, &TForm_SS_Detail1::LoadList);
    // The point arrives in viewport coordinates, so the menu opens where the user clicked.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos)); });
}

void TForm_SS_Detail1::fillList() {
    // Only the line keys and the totals are read here. DetailPages later reads the rows under the
    // same Condition and puts the totals in place of TotalsKey.
    DetailKeys read = ReadDetailKeys(Condition);
    ListView1->listModel()->setKeys(std::make_shared<DetailPages>(Condition, std::move(read.totals)),
                                    std::move(read.keys));
}
