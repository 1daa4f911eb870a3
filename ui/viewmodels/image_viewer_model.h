#pragma once

#include "core/services/image_viewer_args.h"

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The image viewer's pages (`ImageViewer` in QML, one per viewer): one page per
// gallery item, starting at the initial index. This is the least the callers need —
// paging through the images; the viewer's actions (share, save, edit, trash, details,
// zoom) are not part of it.
class ImageViewerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ImageViewer)
    QML_UNCREATABLE("Opened through the user interface services")
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    enum Role { SourceRole = Qt::UserRole + 1, FileNameRole };

    // Item files lie in `galleryFolder`; an item whose stored name would leave it shows
    // no image.
    ImageViewerModel(ImageViewerArgs args, const QString &galleryFolder, QObject *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    // Kept within the items.
    void setCurrentIndex(int index);
    int count() const { return m_sources.size(); }

    Q_INVOKABLE void showNext() { setCurrentIndex(m_currentIndex + 1); }
    Q_INVOKABLE void showPrevious() { setCurrentIndex(m_currentIndex - 1); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void currentIndexChanged();

private:
    ImageViewerArgs m_args;
    QList<QUrl> m_sources;
    int m_currentIndex = 0;
};
