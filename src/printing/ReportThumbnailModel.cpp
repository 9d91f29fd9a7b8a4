#include "printing/ReportThumbnailModel.h"

#include "printing/report/ReportPainter.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int PictureWidth = 120; // pixels
constexpr int MinPictureHeight = 40;
constexpr int MaxPictureHeight = 240;
constexpr int KeptPictures = 300;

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
    if (const QIcon *kept = m_pictures.object(page))
        return *kept;
    const PreparedPage &prepared = m_report->pages.at(page);
    QPixmap pixmap(m_pictureSize);
    pixmap.fill(Qt::transparent);
    if (prepared.width > 0 && prepared.height > 0) {
        // The page fitted into the picture less a pixel all round for its frame.
        QSizeF size(prepared.width, prepared.height);
        size.scale(QSizeF(m_pictureSize - QSize(2, 2)), Qt::KeepAspectRatio);
        const QRectF target((m_pictureSize.width() - size.width()) / 2,
                            (m_pictureSize.height() - size.height()) / 2, size.width(), size.height());
        QPainter painter(&pixmap);
        PaintPage(painter, prepared, target, m_showBackground);
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(target.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    ++m_drawn;
    // The same picture when selected: the view marks the current page by the item's background,
    // and the page stays legible.
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    m_pictures.insert(page, new QIcon(icon));
    return icon;
}
