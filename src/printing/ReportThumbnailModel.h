#pragma once

#include "printing/report/PreparedReport.h"

#include <QAbstractListModel>
#include <QCache>
#include <QIcon>
#include <QSize>

// The pages of a prepared report as small pictures numbered from 1, for the preview's outline.
// A picture is drawn when a view first asks for it, that is for the rows it shows, and kept
// (up to a few hundred), so that a batch of many pages opens at once. Every picture has the same
// size, the page centred in it; the background scan shows when asked, as on the page view.
class ReportThumbnailModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportThumbnailModel)

public:
    explicit ReportThumbnailModel(QObject *parent = nullptr);
    ~ReportThumbnailModel() override;

    // The pages to show (kept by the caller, who calls again after changing them).
    void setReport(const PreparedReport *report);
    void setShowBackground(bool show);
    // The size of every picture: a fixed width, the height of the tallest page at that width.
    QSize pictureSize() const { return m_pictureSize; }
    // How many pictures were drawn since the pages were set.
    int drawnCount() const { return m_drawn; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QIcon picture(int page) const;

    const PreparedReport *m_report = nullptr;
    bool m_showBackground = true;
    QSize m_pictureSize;
    mutable QCache<int, QIcon> m_pictures;
    mutable int m_drawn = 0;
};
