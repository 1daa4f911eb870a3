#include "capture/gallery/gallery_notifier.h"

#include "core/persistence/persistence_service.h"

namespace Glintpane {

GalleryNotifier::GalleryNotifier(Clock clock) : m_clock(std::move(clock))
{
}

QList<GalleryItem> GalleryNotifier::init()
{
    m_persistence = container().read(persistenceProvider);
    return m_persistence->getGalleryItems();
}

const QString &GalleryNotifier::galleryDirectory() const
{
    return m_persistence->galleryDirectory();
}

QList<GalleryItem> GalleryNotifier::save(QList<GalleryItem> items) const
{
    m_persistence->setGalleryItems(items);
    return items;
}

const ActionSlot<GalleryNotifier> galleryProvider{"galleryProvider"};

} // namespace Glintpane
