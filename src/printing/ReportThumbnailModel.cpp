/*
 * Gives the outline list one row per prepared page, with the page number as text and a drawn
 * picture as the icon. All pictures share one size: 120 pixels wide and as tall as the tallest
 * page's proportions need, held between 40 and 240. Pictures are drawn on first request and cached
 * by page index in a QCache of at most 300 entries. setReport drops the cache, and so does a
 * change of background display.
 */
#include "printing/ReportThumbnailModel.h"

#include "printing/report/ReportPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

constexpr int PictureWidth = 120; // pixels
constexpr int MinPictureHeight = 40;
constexpr int MaxPictureHeight = 240;
constexpr int KeptPictures = 300;
constexpr int FrameRoom = 3; // pixels round the page for the frame that marks the page shown

} // namespace

ReportThumbnailModel::ReportThumbnailModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_pictureSize(PictureWidth, MinPictureHeight) {
    m_pictures.setMaxCost(KeptPictures);
}

ReportThumbnailModel::~ReportThumbnailModel() = default;

void ReportThumbnailModel::setReport(const PreparedReport *report) {
    beginResetModel();
    m_report = report;
    m_pictures.clear();
    m_drawn = 0;
    // An A4 portrait page (21000×29700) gives 1.414, so pictures are 120×170. A page three times
    // as tall as it is wide would need 360 and is held at 240. An empty report gives 0, which is
    // raised to 40.
    double tallest = 0; // height per width
    if (report)
        for (const PreparedPage &page : report->pages)
            if (page.width > 0)
                tallest = qMax(tallest, double(page.height) / page.width);
    m_pictureSize =
        QSize(PictureWidth, qBound(MinPictureHeight, qRound(PictureWidth * tallest), MaxPictureHeight));
    endResetModel();
}

void ReportThumbnailModel::setShowBackground(bool show) {
    if (show == m_showBackground)
        return;
    m_showBackground = show;
    m_pictures.clear();
    // Only the icons changed, so the views repaint them without a reset; with no rows there is no
    // range to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

int ReportThumbnailModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !m_report ? 0 : int(m_report->pages.size());
}

QVariant ReportThumbnailModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(index.row() + 1);
    case Qt::ToolTipRole:
        return QStringLiteral("第 %1 页").arg(index.row() + 1);
    case Qt::DecorationRole:
        return picture(index.row());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QIcon ReportThumbnailModel::picture(int page) const {
    // A cached icon is returned without drawing, and m_drawn counts only the pictures actually
    // painted.
    if (const QIcon *kept = m_pictures.object(page))
        return *kept;
    const PreparedPage &prepared = m_report->pages.at(page);
    // The page fitted into the picture less room all round for its frame; the page shown gets
    // a broad frame in the selection colour.
    QSizeF size(qMax(1, prepared.width), qMax(1, prepared.height));
    size.scale(QSizeF(m_pictureSize - QSize(2 * FrameRoom, 2 * FrameRoom)), Qt::KeepAspectRatio);
    const QRectF target((m_pictureSize.width() - size.width()) / 2,
                        (m_pictureSize.height() - size.height()) / 2, size.width(), size.height());
    QPixmap normal(m_pictureSize);
    normal.fill(Qt::transparent);
    {
        QPainter painter(&normal);
        PaintPage(painter, prepared, target, m_showBackground);
        painter.setPen(QColor(128, 128, 128));
        // The half-pixel outset puts the grey one-pixel outline just outside the page rather than
        // over its edge.
        painter.drawRect(target.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    QPixmap selected = normal;
    {
        QPainter painter(&selected);
        // The frame is FrameRoom pixels wide and centred half that distance outside the page, so
        // it fills the room left round the page and covers none of it.
        painter.setPen(QPen(QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight),
                            FrameRoom, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const double half = FrameRoom / 2.0;
        painter.drawRect(target.adjusted(-half, -half, half, half));
    }
    ++m_drawn;
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(selected, QIcon::Selected);
    // The cache takes ownership of this heap copy; the caller gets its own QIcon value.
    m_pictures.insert(page, new QIcon(icon));
    return icon;
}
