#pragma once

#include "printing/Pr_pagesetup.h"
#include "printing/report/FontTextMeasurer.h"
#include "printing/report/PreparedReport.h"
#include "printing/report/Report.h"
#include "printing/report/ReportDataSet.h"
#include "printing/report/ReportFind.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class ReportPageView;
class ReportThumbnailDelegate;
class ReportThumbnailModel;

// The print preview: one page at a time with page navigation, zoom (page width, whole page or
// a percentage, starting at the report's preview zoom), printing through the print dialog,
// page setup, and export to PDF and to PNG/JPEG images. A style's background scan shows behind
// the pages (button "背景图" hides it); printing and exporting never include it.
//
// Find ("查找", Ctrl+F) opens a bar over the pages: what is typed there is looked for on every
// page as it is typed, each place marked on the page shown, the first one at or after the page
// shown becoming current; Enter or F3 goes to the next place, Shift+Enter or Shift+F3 to the one
// before (round the end), each time to its page. Where nothing is found, going on says so. The
// marks go when the text is cleared or the bar is closed (Esc). The marks are for the screen
// only: printing and exporting never include them.
//
// The outline ("缩略图") is a column of small numbered pictures of the pages beside them, the
// page shown marked; a click on one shows that page. It is shown for more than one page.
//
// Keys: PgUp/PgDn page, Ctrl+P print, Esc close. Shown modally.
class ReportPreview : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreview)

public:
    ReportPreview(const Report &report, const QList<ReportDataSet> &dataSets, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // The print dialog and the page setup dialog; false when the user cancels. Replaceable, so
    // that tests print to a PDF file instead of waiting for a dialog.
    std::function<bool(QPrinter &)> askPrinter;
    std::function<bool(PaperSetup &)> askPageSetup;

    const PreparedReport &prepared() const { return m_prepared; }
    int currentPage() const { return m_current; } // from 0
    double zoom() const { return m_zoom; }        // 1.0 is 100 %

    void showPage(int index);
    void printReport();
    void pageSetup();
    void exportPdf();
    void exportImages();
    void openFind();
    void findNext();
    void findPrevious();
    void closeFind();
    // The places found for the text in the find bar; the current one, -1 when there is none.
    const QList<ReportFindHit> &findHits() const { return m_hits; }
    int currentFindHit() const { return m_hit; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Fit { None, Width, Page };

    void zoomChosen(const QString &text);
    void applyZoom();
    void findTextChanged(const QString &text);
    void stepFind(int step);
    void goToHit(int hit);
    void showMarks();
    void showFindCount();
    void preparedChanged();

    Report m_report;
    QList<ReportDataSet> m_dataSets;
    FontTextMeasurer m_measurer;
    PreparedReport m_prepared;
    int m_current = 0;
    double m_zoom = 1;
    Fit m_fit = Fit::None;
    QList<ReportFindHit> m_hits;
    int m_hit = -1;

    QToolButton *FirstButton;
    QToolButton *PriorButton;
    QSpinBox *PageBox;
    QLabel *PageCountLabel;
    QToolButton *NextButton;
    QToolButton *LastButton;
    QComboBox *ZoomBox;
    QToolButton *PrintButton;
    QToolButton *PageSetupButton;
    QToolButton *ExportPdfButton;
    QToolButton *ExportImageButton;
    QToolButton *BackgroundButton;
    QToolButton *FindButton;
    QToolButton *ThumbnailButton;
    QToolButton *CloseButton;
    QWidget *FindBar;
    QLineEdit *FindEdit;
    QToolButton *FindPriorButton;
    QToolButton *FindNextButton;
    QLabel *FindCountLabel;
    QToolButton *FindCloseButton;
    QListView *ThumbnailList;
    ReportThumbnailModel *m_thumbnails;
    ReportThumbnailDelegate *m_thumbnailDelegate;
    QScrollArea *ScrollArea;
    ReportPageView *PageView;
};
