#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <coroutine>
#include <memory>

namespace Glintpane {

// At most `perEndpoint` calls at a time to one endpoint, each on a connection of its
// own; a call beyond them waits until one of them ends, and takes its place, in the
// order they came.
class ConnectionLimit : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultPerEndpoint = 6;

    // A call's place, given back when it is destroyed.
    class Place
    {
    public:
        Place() = default;
        Place(std::shared_ptr<ConnectionLimit> limit, QString endpointKey);
        Place(Place &&other) noexcept;
        Place &operator=(Place &&other) noexcept;
        Place(const Place &) = delete;
        Place &operator=(const Place &) = delete;
        ~Place();

    private:
        std::shared_ptr<ConnectionLimit> m_limit;
        QString m_endpointKey;
    };

    explicit ConnectionLimit(int perEndpoint = defaultPerEndpoint);

    // A place for a call to the endpoint, once there is one.
    static QCoro::Task<Place> enter(std::shared_ptr<ConnectionLimit> limit, QString endpointKey);

    int activeCalls(const QString &endpointKey) const { return m_active.value(endpointKey); }

private:
    struct Turn;
    void leave(const QString &endpointKey);

    int m_perEndpoint;
    QHash<QString, int> m_active;
    QHash<QString, QList<std::coroutine_handle<>>> m_waiting;
};

} // namespace Glintpane
