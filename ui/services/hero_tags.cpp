#include "ui/services/hero_tags.h"

namespace Glintpane {

void HeroTags::place(const QString &tag, QQuickItem *item)
{
    if (!tag.isEmpty() && item)
        m_items.insert(tag, item);
}

void HeroTags::leave(const QString &tag, QQuickItem *item)
{
    const auto found = m_items.constFind(tag);
    if (found != m_items.constEnd() && (found->isNull() || found->data() == item))
        m_items.remove(tag);
}

QQuickItem *HeroTags::item(const QString &tag) const
{
    const QPointer<QQuickItem> found = m_items.value(tag);
    return found && found->window() ? found.data() : nullptr;
}

} // namespace Glintpane
