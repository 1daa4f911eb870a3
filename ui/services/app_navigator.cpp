#include "ui/services/app_navigator.h"

#include <QCoreApplication>
#include <QCoroSignal>

namespace Glintpane {

namespace {

// Marks a route whose opener awaits its result.
constexpr char kAwaited[] = "_awaited";

} // namespace

AppNavigator::AppNavigator(QObject *parent) : QAbstractListModel(parent)
{
}

AppNavigator::~AppNavigator()
{
    // Openers still waiting learn that their route went away unanswered. Each resumes
    // through a queued call on its route, which would die unrun with the route (and
    // the opener's frames with it), so the calls run here; an opener that opens
    // another route on the way gets it closed too.
    closeAllAndResumeOpeners();
    // A route that closed just before (its page's own closing animation ended, say)
    // has left the stack, but its opener's resumption may still wait in the queue.
    for (NavigatorRoute *route : findChildren<NavigatorRoute *>(Qt::FindDirectChildrenOnly))
        QCoreApplication::sendPostedEvents(route, QEvent::MetaCall);
    closeAllAndResumeOpeners();
}

void AppNavigator::closeAllAndResumeOpeners()
{
    while (NavigatorRoute *route = top()) {
        route->close({});
        QCoreApplication::sendPostedEvents(route, QEvent::MetaCall);
    }
}

QCoro::Task<QVariant> AppNavigator::open(NavigatorRoute::Kind kind, QUrl source, QVariantMap properties)
{
    NavigatorRoute *route = append(kind, source, properties);
    // QCoro resumes through a queued call on the route: the route must live until
    // then, so the opener disposes of it.
    route->setProperty(kAwaited, true);
    const QVariant result = co_await qCoro(route, &NavigatorRoute::closed);
    route->deleteLater();
    co_return result;
}

QCoro::Task<QVariant> AppNavigator::pushPage(QUrl source, QVariantMap properties)
{
    return open(NavigatorRoute::Kind::Page, source, properties);
}

QCoro::Task<QVariant> AppNavigator::showDialog(QUrl source, QVariantMap properties)
{
    return open(NavigatorRoute::Kind::Dialog, source, properties);
}

QCoro::Task<QVariant> AppNavigator::showAppSheet(QUrl source, QVariantMap properties)
{
    return open(NavigatorRoute::Kind::Sheet, source, properties);
}

void AppNavigator::show(NavigatorRoute::Kind kind, const QUrl &source, const QVariantMap &properties)
{
    append(kind, source, properties);
}

void AppNavigator::pop(const QVariant &result)
{
    if (NavigatorRoute *route = top())
        route->close(result);
}

bool AppNavigator::maybePop()
{
    if (m_routes.isEmpty())
        return false;
    pop();
    return true;
}

void AppNavigator::dismiss(NavigatorRoute *route)
{
    if (route && m_routes.contains(route))
        route->close({});
}

bool AppNavigator::closeRouteOf(const QObject *model, const QVariant &result)
{
    for (auto route = m_routes.crbegin(); route != m_routes.crend(); ++route) {
        if ((*route)->properties().value(QStringLiteral("model")).value<QObject *>() == model) {
            (*route)->close(result);
            return true;
        }
    }
    return false;
}

void AppNavigator::popToFirst()
{
    while (NavigatorRoute *route = top())
        route->close({});
}

NavigatorRoute *AppNavigator::append(NavigatorRoute::Kind kind, const QUrl &source,
                                     const QVariantMap &properties)
{
    auto *route = new NavigatorRoute(kind, source, properties, this);
    // The route leaves the stack before its opener resumes, so an opener that
    // opens the next route at once stacks it correctly.
    connect(route, &NavigatorRoute::closed, this, [this, route] { remove(route); });
    beginInsertRows({}, m_routes.size(), m_routes.size());
    m_routes.append(route);
    endInsertRows();
    Q_EMIT depthChanged();
    return route;
}

void AppNavigator::remove(NavigatorRoute *route)
{
    const int row = m_routes.indexOf(route);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_routes.removeAt(row);
    endRemoveRows();
    Q_EMIT depthChanged();
    if (!route->property(kAwaited).toBool())
        route->deleteLater();
}

int AppNavigator::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_routes.size();
}

QVariant AppNavigator::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_routes.size() || role != RouteRole)
        return {};
    return QVariant::fromValue(m_routes.at(index.row()));
}

QHash<int, QByteArray> AppNavigator::roleNames() const
{
    return {{RouteRole, "route"}};
}

} // namespace Glintpane
