#pragma once

#include <QStyledItemDelegate>

// Draws a row of the page outline: the page's picture in the middle of the row, its number
// below; the page shown with its selected picture (framed in the selection colour) and its
// number on the selection colour.
class ReportThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportThumbnailDelegate)

public:
    // pictureSize: the size of every picture of the model.
    explicit ReportThumbnailDelegate(QSize pictureSize, QObject *parent = nullptr);

    void setPictureSize(QSize size) { m_pictureSize = size; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int Margin = 6; // pixels round the picture and below the number

private:
    QSize m_pictureSize;
};
