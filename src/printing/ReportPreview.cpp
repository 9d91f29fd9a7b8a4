/*
 * Runs the print preview dialog. The constructor lays the report out once into m_prepared, builds
 * the toolbar, find bar, outline list and scroll area, and connects the controls to a small set of
 * members. showPage is the hub: it clamps the page index, updates the navigation controls,
 * reapplies the zoom, syncs the outline selection and redraws the find marks. Page setup lays the
 * report out again and then calls preparedChanged, which resets the outline and reruns an open
 * find. Find state is the pair m_hits and m_hit, which goToHit, showMarks and showFindCount all
 * read.
 */
#include "printing/ReportPreview.h"

#include "printing/Pr_pagesetup.h"
#include "printing/ReportPageView.h"
#include "printing/ReportThumbnailDelegate.h"
#include "printing/ReportThumbnailModel.h"
#include "printing/report/PaperCalibration.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportOutput.h"
#include "ui/UiServices.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// zoomChosen matches the two fit entries by exact text, so the items added to the box and those
// comparisons must use these same strings.
const QString FitWidthText = QStringLiteral("页宽");
const QString FitPageText = QStringLiteral("整页");
// Resolution handed to WriteImages for image export.
constexpr int ImageDpi = 200;
constexpr int ViewMargin = 12; // pixels around the page inside the scroll area

// Makes a flat, text-only tool button. The object name lets it be found with findChild.
QToolButton *button(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

// Copies a report page's paper size and four margins in PaperSetup's order: width, height, left,
// top, right, bottom.
PaperSetup paperOf(const ReportPage &page) {
    return {page.paperWidth, page.paperHeight, page.leftMargin,
            page.topMargin,  page.rightMargin, page.bottomMargin};
}

} // namespace

// The report is laid out in the initializer list. This passes m_measurer to PrepareReport, which
// works only because m_measurer is declared before m_prepared and so is constructed first.
// previewZoom is a percentage, so 150 becomes 1.5.
ReportPreview::ReportPreview(const Report &report, const QList<ReportDataSet> &dataSets, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_dataSets(dataSets)
    , m_prepared(PrepareReport(report, dataSets, m_measurer))
    , m_zoom(report.previewZoom / 100.0) {
    setWindowTitle(QStringLiteral("打印预览"));
    setMinimumSize(600, 400);
    resize(1000, 650);

    askPrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // The dialog's paper is copied back only on accept, so a cancel leaves the caller's value as
    // it was.
    askPageSetup = [this](PaperSetup &paper) {
        TForm_PR_PageSetup dialog(paper, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        paper = dialog.paper();
        return true;
    };

    FirstButton = button(this, "FirstButton", QStringLiteral("首页"));
    PriorButton = button(this, "PriorButton", QStringLiteral("上一页"));
    PageBox = new QSpinBox(this);
    PageBox->setObjectName(QStringLiteral("PageBox"));
    PageCountLabel = new QLabel(this);
    PageCountLabel->setObjectName(QStringLiteral("PageCountLabel"));
    NextButton = button(this, "NextButton", QStringLiteral("下一页"));
    LastButton = button(this, "LastButton", QStringLiteral("末页"));
    ZoomBox = new QComboBox(this);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    // The box is editable so that a percentage can be typed. NoInsert keeps typed values out of
    // the list, which is why Enter is handled on the line edit below.
    ZoomBox->setEditable(true);
    ZoomBox->setInsertPolicy(QComboBox::NoInsert);
    ZoomBox->addItems({FitWidthText, FitPageText, QStringLiteral("25%"), QStringLiteral("50%"),
                       QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                       QStringLiteral("200%"), QStringLiteral("400%")});
    PrintButton = button(this, "PrintButton", QStringLiteral("打印"));
    PageSetupButton = button(this, "PageSetupButton", QStringLiteral("页面设置"));
    ExportPdfButton = button(this, "ExportPdfButton", QStringLiteral("导出PDF"));
    ExportImageButton = button(this, "ExportImageButton", QStringLiteral("导出图片"));
    BackgroundButton = button(this, "BackgroundButton", QStringLiteral("背景图"));
    BackgroundButton->setCheckable(true);
    BackgroundButton->setChecked(true);
    BackgroundButton->setToolTip(QStringLiteral("显示或隐藏打印样式的背景图（背景图不打印）"));
    FindButton = button(this, "FindButton", QStringLiteral("查找"));
    FindButton->setCheckable(true);
    FindButton->setToolTip(QStringLiteral("在各页中查找文字 (Ctrl+F)"));
    ThumbnailButton = button(this, "ThumbnailButton", QStringLiteral("缩略图"));
    ThumbnailButton->setCheckable(true);
    ThumbnailButton->setToolTip(QStringLiteral("显示或隐藏页面缩略图"));
    CloseButton = button(this, "CloseButton", QStringLiteral("关闭"));

    FindBar = new QWidget(this);
    FindBar->setObjectName(QStringLiteral("FindBar"));
    auto *findLabel = new QLabel(QStringLiteral("查找："), FindBar);
    FindEdit = new QLineEdit(FindBar);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setClearButtonEnabled(true);
    // Makes the find box wide enough for about 36 average characters of the current font.
    FindEdit->setFixedWidth(FindEdit->fontMetrics().averageCharWidth() * 36);
    findLabel->setBuddy(FindEdit);
    // The filter catches Enter and Shift+Enter before the line edit does; see eventFilter.
    FindEdit->installEventFilter(this);
    FindPriorButton = button(FindBar, "FindPriorButton", QStringLiteral("上一个"));
    FindPriorButton->setToolTip(QStringLiteral("上一个 (Shift+F3)"));
    FindNextButton = button(FindBar, "FindNextButton", QStringLiteral("下一个"));
    FindNextButton->setToolTip(QStringLiteral("下一个 (F3)"));
    FindCountLabel = new QLabel(FindBar);
    FindCountLabel->setObjectName(QStringLiteral("FindCountLabel"));
    // The label is sized for four-digit counts, so the bar does not shift as the count text
    // changes.
    FindCountLabel->setMinimumWidth(
        FindCountLabel->fontMetrics().horizontalAdvance(QStringLiteral("第 9999 处，共 9999 处")));
    FindCloseButton = button(FindBar, "FindCloseButton", QStringLiteral("×"));
    FindCloseButton->setToolTip(QStringLiteral("关闭查找 (Esc)"));
    auto *findLayout = new QHBoxLayout(FindBar);
    findLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{findLabel, FindEdit, FindPriorButton, FindNextButton,
                                                       FindCountLabel})
        findLayout->addWidget(w);
    findLayout->addStretch();
    findLayout->addWidget(FindCloseButton);
    FindBar->hide();

    m_thumbnails = new ReportThumbnailModel(this);
    ThumbnailList = new QListView(this);
    ThumbnailList->setObjectName(QStringLiteral("ThumbnailList"));
    ThumbnailList->setUniformItemSizes(true); // every row as tall as the first: none is measured
    ThumbnailList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ThumbnailList->setSelectionMode(QAbstractItemView::SingleSelection);
    ThumbnailList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ThumbnailList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate gets the model's picture size here and again in preparedChanged, because
    // setReport can change the picture height.
    m_thumbnailDelegate = new ReportThumbnailDelegate(m_thumbnails->pictureSize(), ThumbnailList);
    ThumbnailList->setItemDelegate(m_thumbnailDelegate);
    ThumbnailList->setModel(m_thumbnails);
    // The viewport is watched for resizes, so the current page's thumbnail can be scrolled back
    // into view.
    ThumbnailList->viewport()->installEventFilter(this);

    ScrollArea = new QScrollArea(this);
    ScrollArea->setObjectName(QStringLiteral("ScrollArea"));
    ScrollArea->setAlignment(Qt::AlignCenter);
    ScrollArea->setBackgroundRole(QPalette::Dark);
    // The view has no parent yet because setWidget reparents it to the scroll area, which then
    // owns it.
    PageView = new ReportPageView;
    PageView->setObjectName(QStringLiteral("PageView"));
    ScrollArea->setWidget(PageView);

    auto *tools = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{PrintButton, PageSetupButton, ExportPdfButton, ExportImageButton,
                                          BackgroundButton, FindButton, ThumbnailButton, ZoomBox, FirstButton,
                                          PriorButton, PageBox, PageCountLabel, NextButton, LastButton})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addWidget(FindBar);
    auto *pages = new QHBoxLayout;
    pages->addWidget(ThumbnailList);
    pages->addWidget(ScrollArea, 1);
    layout->addLayout(pages, 1);

    connect(FirstButton, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(PriorButton, &QToolButton::clicked, this, [this] { showPage(m_current - 1); });
    connect(NextButton, &QToolButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(LastButton, &QToolButton::clicked, this, [this] { showPage(int(m_prepared.pages.size()) - 1); });
    // The spin box counts from 1. showPage blocks its signals while setting it, so this fires only
    // on changes the user makes.
    connect(PageBox, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    connect(ZoomBox, &QComboBox::textActivated, this, &ReportPreview::zoomChosen);
    // A typed percentage is no item of the list and activates nothing: take it on Enter.
    connect(ZoomBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { zoomChosen(ZoomBox->currentText()); });
    connect(PrintButton, &QToolButton::clicked, this, &ReportPreview::printReport);
    connect(PageSetupButton, &QToolButton::clicked, this, &ReportPreview::pageSetup);
    connect(ExportPdfButton, &QToolButton::clicked, this, &ReportPreview::exportPdf);
    connect(ExportImageButton, &QToolButton::clicked, this, &ReportPreview::exportImages);
    connect(CloseButton, &QToolButton::clicked, this, &ReportPreview::reject);
    connect(BackgroundButton, &QToolButton::toggled, PageView, &ReportPageView::setShowBackground);
    connect(BackgroundButton, &QToolButton::toggled, m_thumbnails, &ReportThumbnailModel::setShowBackground);
    // clicked carries the new checked state, so the button toggles the bar. openFind and closeFind
    // set the check themselves, and setChecked does not emit clicked.
    connect(FindButton, &QToolButton::clicked, this, [this](bool on) { on ? openFind() : closeFind(); });
    connect(FindEdit, &QLineEdit::textChanged, this, &ReportPreview::findTextChanged);
    connect(FindNextButton, &QToolButton::clicked, this, &ReportPreview::findNext);
    connect(FindPriorButton, &QToolButton::clicked, this, &ReportPreview::findPrevious);
    connect(FindCloseButton, &QToolButton::clicked, this, &ReportPreview::closeFind);
    connect(ThumbnailButton, &QToolButton::toggled, this, [this](bool on) {
        ThumbnailList->setVisible(on);
        // A fitted zoom follows the room the outline leaves, once the layout has given it.
        QTimer::singleShot(0, this, [this] {
            if (m_fit != Fit::None)
                applyZoom();
        });
    });
    // The row check ends the loop: showPage sets the current index itself, which emits
    // currentChanged again.
    connect(ThumbnailList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid() && index.row() != m_current)
                    showPage(index.row());
            });

    auto shortcut = [this](const QKeySequence &keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { showPage(m_current + 1); });
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { showPage(m_current - 1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { showPage(int(m_prepared.pages.size()) - 1); });
    shortcut(QKeySequence::Print, [this] { printReport(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openFind(); });
    shortcut(QKeySequence(Qt::Key_F3), [this] { findNext(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findPrevious(); });
    // Esc in the find bar closes the bar, elsewhere the preview.
    auto *closeFindKey = new QShortcut(QKeySequence(Qt::Key_Escape), FindBar, nullptr, nullptr,
                                       Qt::WidgetWithChildrenShortcut);
    connect(closeFindKey, &QShortcut::activated, this, &ReportPreview::closeFind);

    // The box shows the starting zoom as a percentage. m_fit stays None, so applyZoom uses m_zoom
    // as given.
    ZoomBox->setCurrentText(QString::number(report.previewZoom) + u'%');
    // The outline model is set up before showPage, so that the thumbnail index for page 0 exists.
    preparedChanged();
    const bool outline = m_prepared.pages.size() > 1;
    ThumbnailButton->setChecked(outline);
    ThumbnailList->setVisible(outline);
    showPage(0);
    ScrollArea->setFocus();
}

ReportPreview::~ReportPreview() = default;

// Clamps index into 0..count-1, or to 0 when there are no pages, so callers may pass m_current ± 1
// at either end. With 5 pages, 7 becomes 4 and -1 becomes 0.
void ReportPreview::showPage(int index) {
    const int count = int(m_prepared.pages.size());
    m_current = qBound(0, index, qMax(0, count - 1));
    {
        // Blocked so that setting the range and value does not emit valueChanged and call showPage
        // again.
        const QSignalBlocker block(PageBox);
        // With no pages the range is 0..0, so the value 1 set below is clamped to 0.
        PageBox->setRange(count > 0 ? 1 : 0, count);
        PageBox->setValue(m_current + 1);
    }
    PageCountLabel->setText(QStringLiteral("/ %1").arg(count));
    // The background toggle is enabled only when at least one page has a background image.
    BackgroundButton->setEnabled(std::any_of(m_prepared.pages.cbegin(), m_prepared.pages.cend(),
                                             [](const PreparedPage &p) { return !p.background.isNull(); }));
    FirstButton->setEnabled(m_current > 0);
    PriorButton->setEnabled(m_current > 0);
    NextButton->setEnabled(m_current + 1 < count);
    LastButton->setEnabled(m_current + 1 < count);
    // The zoom is reapplied on each page change because a fitted zoom depends on that page's size.
    // This step is also what hands the page to the view.
    applyZoom();
    if (count > 0) {
        const QModelIndex shown = m_thumbnails->index(m_current);
        if (ThumbnailList->currentIndex() != shown)
            ThumbnailList->setCurrentIndex(shown);
        ThumbnailList->scrollTo(shown);
    }
    showMarks();
}

// The fit entries switch to a fitted zoom. Any other text is read as a percentage, with or without
// a trailing %, and accepted only from 10 to 1000. For example, " 150 % " becomes "150", which
// gives 1.5.
void ReportPreview::zoomChosen(const QString &text) {
    if (text == FitWidthText) {
        m_fit = Fit::Width;
    } else if (text == FitPageText) {
        m_fit = Fit::Page;
    } else {
        QString digits = text.trimmed();
        if (digits.endsWith(u'%'))
            digits.chop(1);
        bool ok = false;
        const int percent = digits.trimmed().toInt(&ok);
        if (ok && percent >= 10 && percent <= 1000) {
            m_fit = Fit::None;
            m_zoom = percent / 100.0;
        }
        // Rewrites the box in normal form, so "150" becomes "150%". A rejected entry is replaced
        // by the zoom still in force.
        ZoomBox->setEditText(QString::number(qRound(m_zoom * 100)) + u'%');
    }
    applyZoom();
}

void ReportPreview::applyZoom() {
    // With no pages the view is cleared, since m_current would index nothing.
    if (m_prepared.pages.isEmpty()) {
        PageView->setPage(nullptr, 0);
        return;
    }
    const PreparedPage &page = m_prepared.pages.at(m_current);
    // Page units are hundredths of a millimetre and an inch is 2540 of them, so at 96 dpi a zoom
    // of 100 % is about 0.0378 pixels per unit.
    const double atFull = logicalDpiX() / 2540.0; // screen pixels per unit at 100 %
    const QSize room = ScrollArea->viewport()->size() - QSize(2 * ViewMargin, 2 * ViewMargin);
    if (m_fit != Fit::None) {
        const double byWidth = room.width() / (page.width * atFull);
        const double byHeight = room.height() / (page.height * atFull);
        // Fit width ignores the height, so the page may scroll vertically; fit page takes the
        // smaller ratio. For example, in a 776×600 room an A4 page of 21000×29700 at 96 dpi gives
        // byWidth ≈ 0.98 and byHeight ≈ 0.53, so fit page uses 0.53. A fit overwrites m_zoom,
        // which never drops below 0.1.
        m_zoom = qMax(0.1, m_fit == Fit::Width ? byWidth : qMin(byWidth, byHeight));
    }
    PageView->setPage(&page, atFull * m_zoom);
}

// Only a fitted zoom depends on the viewport size; a fixed percentage is left as it is.
void ReportPreview::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    if (m_fit != Fit::None)
        applyZoom();
}

void ReportPreview::printReport() {
    if (m_prepared.pages.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!m_report.printerName.isEmpty())
        printer.setPrinterName(m_report.printerName);
    // The printer starts with the first page's layout, and the dialog is offered pages 1 to the
    // page count.
    printer.setPageLayout(PageLayoutFor(m_prepared.pages.first()));
    printer.setFromTo(1, int(m_prepared.pages.size()));
    if (!askPrinter(printer))
        return;
    // The dialog prints a copy, so narrowing or calibrating the pages leaves the preview
    // unchanged.
    PreparedReport chosen = m_prepared;
    // The printer's page numbers are 1-based, and fromPage is 0 when no range was chosen. For
    // pages 2–4 of 10, from is 1 and mid(1, 3) takes pages 2, 3 and 4. A to past the end is cut to
    // the page count.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int from = printer.fromPage() - 1;
        const int to = qMin(printer.toPage(), int(m_prepared.pages.size()));
        chosen.pages = m_prepared.pages.mid(from, qMax(0, to - from));
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        chosen.pages = {m_prepared.pages.at(m_current)};
    }
    // On paper the style's calibration applies; a print to a file is an export like the others.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        chosen = CalibratedForPaper(chosen, m_report.paperCalibration);
    try {
        // A ReportError from printing is shown to the user rather than leaving the slot.
        PrintPages(chosen, printer);
    } catch (const ReportError &error) {
        ShowInfo(error.message());
    }
}

void ReportPreview::pageSetup() {
    if (m_report.pages.isEmpty())
        return;
    // Page setup works on the report's own paper, not on a printer's: a printer (or the lack
    // of one) may not know the report's size and would offer its default paper instead.
    const PaperSetup offered = paperOf(m_report.pages.first());
    PaperSetup chosen = offered;
    // A cancel, or a paper identical to the one offered, leaves everything as it was, with no new
    // layout.
    if (!askPageSetup(chosen) || chosen == offered)
        return;
    // The old report is kept so it can be restored if the new paper cannot be laid out.
    const Report before = m_report;
    // The chosen paper applies to every page of the report, not only the first one that was
    // offered.
    for (ReportPage &page : m_report.pages) {
        page.paperWidth = chosen.width;
        page.paperHeight = chosen.height;
        page.leftMargin = chosen.left;
        page.topMargin = chosen.top;
        page.rightMargin = chosen.right;
        page.bottomMargin = chosen.bottom;
    }
    try {
        // m_prepared is replaced only when PrepareReport returns. On a ReportError, both the old
        // report and the old layout stay.
        m_prepared = PrepareReport(m_report, m_dataSets, m_measurer);
    } catch (const ReportError &error) {
        m_report = before;
        ShowInfo(error.message());
        return;
    }
    preparedChanged();
    // The preview stays on the same page index, and showPage clamps it if the new layout has fewer
    // pages.
    showPage(m_current);
}

void ReportPreview::exportPdf() {
    QString fileName = SaveFileName(QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF文件 (*.pdf)"));
    if (fileName.isEmpty())
        return;
    // A name with no suffix gets .pdf; any other suffix is kept as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    try {
        WritePdf(m_prepared, fileName);
    } catch (const ReportError &error) {
        ShowInfo(error.message());
        return;
    }
    ShowInfo(QStringLiteral("导出成功！"));
}

void ReportPreview::exportImages() {
    QString fileName = SaveFileName(QStringLiteral("导出图片"), QString(),
                                    QStringLiteral("PNG图片 (*.png);;JPEG图片 (*.jpg *.jpeg)"));
    if (fileName.isEmpty())
        return;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // The suffix is checked without regard to case. A name ending in anything other than png, jpg
    // or jpeg gets .png appended, so "report.txt" becomes "report.txt.png".
    if (suffix != QLatin1String("png") && suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg"))
        fileName += QStringLiteral(".png");
    try {
        WriteImages(m_prepared, fileName, ImageDpi);
    } catch (const ReportError &error) {
        ShowInfo(error.message());
        return;
    }
    ShowInfo(QStringLiteral("导出成功！"));
}

// The pages were laid out anew: the outline and the places found follow them.
void ReportPreview::preparedChanged() {
    // The model reset drops the cached pictures and recomputes the picture height from the new
    // pages. The delegate must get that height before the list lays out again.
    m_thumbnails->setReport(&m_prepared);
    const QSize picture = m_thumbnails->pictureSize();
    m_thumbnailDelegate->setPictureSize(picture);
    // Room for a picture and for a scroll bar when the pages are more than the column holds.
    ThumbnailList->setFixedWidth(picture.width() + 2 * ReportThumbnailDelegate::Margin +
                                 2 * ThumbnailList->frameWidth() +
                                 ThumbnailList->verticalScrollBar()->sizeHint().width());
    // Lays the rows out again now, so they take the new item size.
    ThumbnailList->doItemsLayout();
    // The hits hold page numbers and boxes of the old layout, so an open find with text is run
    // again on the new one.
    if (!FindBar->isHidden() && !FindEdit->text().isEmpty())
        findTextChanged(FindEdit->text());
}

void ReportPreview::openFind() {
    FindBar->show();
    FindButton->setChecked(true);
    FindEdit->setFocus(Qt::ShortcutFocusReason);
    FindEdit->selectAll();
    // The text survives closeFind but the hits do not, so reopening searches again. Hits still
    // present are kept, along with their current one.
    if (m_hits.isEmpty() && !FindEdit->text().isEmpty())
        findTextChanged(FindEdit->text());
}

void ReportPreview::closeFind() {
    FindBar->hide();
    FindButton->setChecked(false);
    // Closing clears the hits but keeps the text, so openFind can search again later.
    m_hits.clear();
    m_hit = -1;
    showFindCount();
    showMarks();
    ScrollArea->setFocus();
}

void ReportPreview::findNext() {
    stepFind(1);
}

void ReportPreview::findPrevious() {
    stepFind(-1);
}

// As the text is typed: the places found, the first one at or after the page shown current.
void ReportPreview::findTextChanged(const QString &text) {
    m_hits = FindInReport(m_prepared, text, m_measurer);
    m_hit = -1;
    if (!m_hits.isEmpty()) {
        // If hits are on pages 0, 2 and 5 and page 3 is shown, the hit on page 5 becomes current.
        // If page 6 is shown, none qualifies and the first hit, on page 0, is taken.
        const auto here = std::find_if(m_hits.cbegin(), m_hits.cend(),
                                       [this](const ReportFindHit &hit) { return hit.page >= m_current; });
        goToHit(here == m_hits.cend() ? 0 : int(here - m_hits.cbegin()));
    } else {
        // With no hits, this clears the marks left from the previous text; with hits, goToHit
        // redraws them instead.
        showMarks();
    }
    showFindCount();
}

void ReportPreview::stepFind(int step) {
    if (FindBar->isHidden() || FindEdit->text().isEmpty()) {
        // Opening the bar shows the first place already.
        openFind();
        // After openFind, the step ends if the text is empty, or if openFind's search already
        // chose a current hit that stepping on would skip. It continues only when there is text
        // but nothing was found, so the message below can say so.
        if (FindEdit->text().isEmpty() || !m_hits.isEmpty())
            return;
    }
    if (m_hits.isEmpty()) {
        ShowInfo(QStringLiteral("未找到“%1”！").arg(FindEdit->text()));
        return;
    }
    const int count = int(m_hits.size());
    // With no current hit, the first step goes to the first hit, or to the last when stepping
    // back. Later steps wrap with a modulo kept positive for negative steps: m_hit 0, step -1 and
    // count 4 give (-1 % 4 + 4) % 4 = 3.
    goToHit(m_hit < 0 ? (step > 0 ? 0 : count - 1) : ((m_hit + step) % count + count) % count);
    showFindCount();
}

void ReportPreview::goToHit(int hit) {
    m_hit = hit;
    const ReportFindHit &found = m_hits.at(hit);
    // showPage already calls showMarks. On the same page, the marks are redrawn here for the new
    // current hit.
    if (found.page != m_current)
        showPage(found.page);
    else
        showMarks();
    QRect area;
    // Unites the hit's boxes in view pixels. This must come after showPage, because toView scales
    // by the size the view has for the page.
    for (const ReportRect &box : found.rects)
        area |= PageView->toView(box);
    // Kept off the edges of the view, so that what follows it can be read too.
    const QSize room = ScrollArea->viewport()->size();
    // The x/y margins are at least a quarter of the viewport. In an 800×600 view, a small hit is
    // kept 200 pixels from the sides and 150 from the top and bottom.
    ScrollArea->ensureVisible(area.center().x(), area.center().y(),
                              qMax(area.width() / 2 + ViewMargin, room.width() / 4),
                              qMax(area.height() / 2 + ViewMargin, room.height() / 4));
}

void ReportPreview::showMarks() {
    QList<ReportRect> found;
    QList<ReportRect> current;
    // Only hits on the page shown are drawn, and the current hit's boxes go into the
    // stronger-coloured list.
    for (int i = 0; i < m_hits.size(); ++i)
        if (m_hits.at(i).page == m_current)
            (i == m_hit ? current : found) += m_hits.at(i).rects;
    PageView->setMarks(found, current);
}

void ReportPreview::showFindCount() {
    if (FindEdit->text().isEmpty())
        FindCountLabel->clear();
    else if (m_hits.isEmpty())
        FindCountLabel->setText(QStringLiteral("未找到"));
    else
        FindCountLabel->setText(QStringLiteral("第 %1 处，共 %2 处").arg(m_hit + 1).arg(m_hits.size()));
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event) {
    // Enter in the find box goes to the next place, Shift+Enter to the one before.
    if (watched == FindEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            stepFind(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
            // The key is consumed so the line edit does not also act on it.
            return true;
        }
    }
    // The outline made shorter (the find bar opened, the window resized) keeps the page shown
    // in sight, once it has laid itself out again.
    if (watched == ThumbnailList->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { ThumbnailList->scrollTo(ThumbnailList->currentIndex()); });
    // All other events go on to the base class, so the watched widgets behave as usual.
    return QDialog::eventFilter(watched, event);
}
