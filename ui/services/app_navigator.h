#pragma once

#include "ui/qml_shared_instance.h"
#include "ui/services/navigator_route.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace Glintpane {

// The application's one navigator (`Navigator` in QML). The root page is its
// first route and is never closed; pages, dialogs and sheets are stacked over
// it in the order they were opened, and each opener awaits the value that its
// route was closed with.
class AppNavigator : public QAbstractListModel, public QmlSharedInstance<AppNavigator>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    enum Role { RouteRole = Qt::UserRole + 1 };

    explicit AppNavigator(QObject *parent);
    ~AppNavigator() override;

    // Opens a route and completes with its result once it is closed.
    QCoro::Task<QVariant> open(NavigatorRoute::Kind kind, QUrl source, QVariantMap properties = {});
    QCoro::Task<QVariant> pushPage(QUrl source, QVariantMap properties = {});
    QCoro::Task<QVariant> showDialog(QUrl source, QVariantMap properties = {});
    QCoro::Task<QVariant> showAppSheet(QUrl source, QVariantMap properties = {});

    // Opens a route without waiting for it (from views).
    Q_INVOKABLE void show(NavigatorRoute::Kind kind, const QUrl &source, const QVariantMap &properties = {});
    // Closes the top route with a result (the buttons of dialogs and sheets).
    Q_INVOKABLE void pop(const QVariant &result = {});
    // Closes the top route when there is one over the root page; Escape.
    Q_INVOKABLE bool maybePop();
    // Closes this route, wherever it lies, with no result (dismissed by the view).
    Q_INVOKABLE void dismiss(NavigatorRoute *route);
    // Closes the route whose view shows `model` (its "model" property), wherever it
    // lies, with a result; nothing when no open route shows it. A model closes only its
    // own route this way, never one that was opened over it meanwhile.
    bool closeRouteOf(const QObject *model, const QVariant &result = {});
    // Closes every route down to the root page.
    Q_INVOKABLE void popToFirst();

    int depth() const { return m_routes.size(); }
    NavigatorRoute *top() const { return m_routes.isEmpty() ? nullptr : m_routes.last(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void depthChanged();

private:
    void closeAllAndResumeOpeners();
    NavigatorRoute *append(NavigatorRoute::Kind kind, const QUrl &source, const QVariantMap &properties);
    void remove(NavigatorRoute *route);

    QList<NavigatorRoute *> m_routes;
};

} // namespace Glintpane
