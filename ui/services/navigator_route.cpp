#include "ui/services/navigator_route.h"

namespace Glintpane {

NavigatorRoute::NavigatorRoute(Kind kind, QUrl source, QVariantMap properties, QObject *parent)
    : QObject(parent), m_kind(kind), m_source(std::move(source)), m_properties(std::move(properties))
{
}

void NavigatorRoute::close(const QVariant &result)
{
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT closed(result);
}

} // namespace Glintpane
