#include "ui/viewmodels/image_viewer_model.h"

#include "capture/gallery/gallery_item_path.h"

#include <algorithm>
#include <exception>

ImageViewerModel::ImageViewerModel(ImageViewerArgs args, const QString &galleryFolder, QObject *parent)
    : QAbstractListModel(parent), m_args(std::move(args))
{
    for (const GalleryItem &item : m_args.items) {
        try {
            m_sources.append(QUrl::fromLocalFile(galleryItemPath(galleryFolder, item)));
        } catch (const std::exception &) {
            // A stored name that leaves the Gallery folder names no file to show.
            m_sources.append(QUrl());
        }
    }
    setCurrentIndex(m_args.initialIndex);
}

void ImageViewerModel::setCurrentIndex(int index)
{
    const int kept = m_sources.isEmpty() ? 0 : std::clamp(index, 0, int(m_sources.size()) - 1);
    if (kept == m_currentIndex)
        return;
    m_currentIndex = kept;
    emit currentIndexChanged();
}

int ImageViewerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_sources.size();
}

QVariant ImageViewerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sources.size())
        return {};
    switch (role) {
    case SourceRole:
        return m_sources.at(index.row());
    case FileNameRole:
        return m_args.items.at(index.row()).fileName;
    default:
        return {};
    }
}

QHash<int, QByteArray> ImageViewerModel::roleNames() const
{
    return {{SourceRole, "imageSource"}, {FileNameRole, "fileName"}};
}
