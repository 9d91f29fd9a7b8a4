// Times the report designer on the delivered template (run with QT_QPA_PLATFORM=offscreen or
// on a display): opening it until its first paint, dragging an object with the mouse (per
// mouse move, painting included), and undoing 100 nudges. With --design APPDIR [--style N] it
// instead opens the designer as "编辑报表" does, through PrintBill on the runtime directory's
// database and style file, for looking at it.
#include "BenchTimer.h"
#include "data/Globals.h"
#include "data/SchemaUpgrade.h"
#include "data/Sharedm2.h"
#include "printing/PrintBill.h"
#include "printing/designer/DesignerDocument.h"
#include "printing/designer/DesignerScene.h"
#include "printing/designer/DesignerView.h"
#include "printing/designer/ObjectItem.h"
#include "printing/designer/ReportDesigner.h"
#include "printing/report/FontSubstitutions.h"
#include "printing/report/ReportFile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTest>

namespace {

// The designer gets two datasets, a header set and a line set, each with three field names and an
// empty third member.
QList<ReportDataSet> fields() {
    ReportDataSet header{
        QStringLiteral("frxDBDataset1"),
        QStringList{QStringLiteral("收款日期"), QStringLiteral("单据编号"), QStringLiteral("交款单位")},
        {},
        QStringLiteral("收据表头")};
    ReportDataSet lines{QStringLiteral("frxDBDataset2"),
                        QStringList{QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("数量")},
                        {},
                        QStringLiteral("收据明细")};
    return {header, lines};
}

// Only the first page is searched, band by band and then object by object. The result is page 0
// with the band and object index of the first object named Memo24, or a default ObjectRef if there
// is none.
ObjectRef priceMemo(const Report &report) {
    const QList<ReportBand> &bands = report.pages.first().bands;
    for (int b = 0; b < bands.size(); ++b)
        for (int i = 0; i < bands[b].objects.size(); ++i)
            if (ObjectName(bands[b].objects[i]) == QLatin1String("Memo24"))
                return {0, b, int(i)};
    return {};
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("design"), QStringLiteral("Open the designer on APPDIR's style."),
                      QStringLiteral("APPDIR")});
    parser.addOption({QStringLiteral("style"), QStringLiteral("The style's RecID (1)."), QStringLiteral("N"),
                      QStringLiteral("1")});
    parser.process(app);
    // With --design no timings run at all. AppDir must be set before the connection string is
    // built from it, and both before connecting.
    if (parser.isSet(QStringLiteral("design"))) {
        AppDir = parser.value(QStringLiteral("design"));
        ConnString = BuildConnString(AppDir);
        ConnectDatabase();
        UpgradeSchema(); // as the login does
        // The style comes from toInt, so a value that is not a number gives 0.
        PrintBill(BillOutput::Design, 0, QString(), parser.value(QStringLiteral("style")).toInt());
        return 0;
    }
    QTextStream out(stdout);
    const QString file = QStringLiteral(QUILLO_SAMPLE_REPORT);

    BenchTimer open;
    // Each of the ten runs builds a new designer, so loading the file is timed. repaint paints at
    // once and processEvents drains what is pending. The designer is destroyed at the end of the
    // iteration, after stop, so its teardown is not timed.
    for (int run = 0; run < 10; ++run) {
        open.start();
        ReportDesigner designer(LoadReportFile(file), fields(), file, {});
        designer.show();
        designer.repaint();
        QApplication::processEvents();
        open.stop();
    }
    open.report(out, QStringLiteral("open the template in the designer"), 300);

    ReportDesigner designer(LoadReportFile(file), fields(), file, {});
    designer.show();
    QApplication::processEvents();
    DesignerView *view = designer.view();
    DesignerScene *scene = designer.scene();
    // The events must be processed after zooming so the view's geometry is settled before scene
    // points are mapped to the viewport.
    view->setZoom(2.0);
    QApplication::processEvents();
    const ObjectRef price = priceMemo(designer.document().report());
    ObjectItem *item = scene->objectItem(price);
    // Centring the view on the item's centre puts the point in view, so the press at from lands on
    // that item.
    const QPointF centre = item->mapToScene(item->boundingRect().center());
    view->centerOn(centre);
    QApplication::processEvents();
    const QPoint from = view->mapFromScene(centre);
    // Taking the count first means the printed difference counts only the rebuilds caused by the
    // drag.
    const int rebuilds = scene->rebuildCount();
    BenchTimer drag;
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // The offsets cycle through x 0–39 and y 0–6: step 41 gives (1, 6). The synchronous repaint
    // puts painting inside each timed move.
    for (int step = 1; step <= 100; ++step) {
        drag.start();
        QTest::mouseMove(view->viewport(), from + QPoint(step % 40, step % 7));
        view->viewport()->repaint();
        drag.stop();
    }
    // The release is at (20, 0), while the last move, step 100, was at (20, 2).
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(20, 0));
    // The limit is one frame at 60 per second, about 16.7.
    drag.report(out, QStringLiteral("one mouse move of a drag, painted"), 1000.0 / 60);
    out << "items rebuilt during the drag: " << scene->rebuildCount() - rebuilds << '\n';

    DesignerDocument &document = designer.document();
    // Even steps move by 100 and odd steps by 10, 100 moves in all, which gives the timed loop its
    // 100 undo steps.
    for (int step = 0; step < 100; ++step)
        document.moveObjects({price}, step % 2 ? 10 : 100, 0);
    BenchTimer undo;
    // After each timed round the steps are redone untimed, so all five rounds undo the same 100
    // steps from the same state.
    for (int run = 0; run < 5; ++run) {
        undo.start();
        for (int step = 0; step < 100; ++step)
            document.undoStack().undo();
        QApplication::processEvents();
        undo.stop();
        for (int step = 0; step < 100; ++step)
            document.undoStack().redo();
        QApplication::processEvents();
    }
    undo.report(out, QStringLiteral("undo 100 steps"), 100);
    return 0;
}
