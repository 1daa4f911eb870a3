#pragma once

#include "net/discovery/discovery_context.h"
#include "net/discovery/discovery_hooks.h"
#include "net/network_state/network_address_source.h"

#include <QCoroTask>
#include <QNetworkInterface>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class QNetworkDatagram;
class QUdpSocket;

namespace Glintpane {

struct AnnouncementOptions
{
    bool force = false;  // ignore the 10-second spacing
    bool exit = false;   // the exit announcement: sent once, always
    bool repeat = false; // three sends 120 ms apart
};

// Announces this device to a UDP multicast group and listens there for the others.
// An announcement is "G10|fingerprint|port"; an exit announcement ends in "exit". What
// it hears goes to the nearby-devices list through the hooks, and only what the hooks
// admit (a source on this device's subnets, a few a minute): an announcement is
// verified and then marked as presence, an exit removes the device listed at its
// source. Warnings go to the "Multicast" logger, events to the network log.
class MulticastService : public QObject
{
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::seconds kAnnouncementSpacing{10};
    static constexpr std::chrono::seconds kInterfaceCacheLifetime{5};
    static constexpr std::chrono::milliseconds kRepeatGap{120};
    static constexpr std::chrono::milliseconds kStartPoll{50};

    struct OpenedSocket
    {
        std::unique_ptr<QUdpSocket> socket;
        QList<QNetworkInterface> joined; // the interfaces that joined the group
    };

    MulticastService(DiscoveryContext context, DiscoveryHooks hooks, NetworkAddressSource &interfaces,
                     std::function<Clock::time_point()> now = &Clock::now, QObject *parent = nullptr);
    ~MulticastService() override;

    QByteArray announcementPayload(bool exit) const;
    // Completes once the datagrams are out (quit and sleep wait for the exit one).
    QCoro::Task<void> sendAnnouncement(AnnouncementOptions options = {});
    // A UDP socket bound to the IPv4 any-address and `port` (0: any) that joined `group`
    // on every multicast interface; none when it cannot be bound.
    std::optional<OpenedSocket> openMulticastSocket(const QString &group, quint16 port = 0);
    // The interfaces to join, cached for 5 seconds.
    QList<NetworkInterfaceEntry> multicastInterfaces();
    void clearInterfaceCache();

    // Opens the listener (closing a running one first).
    QCoro::Task<void> startMulticastListener();
    // Whether a listening socket was closed.
    QCoro::Task<bool> stopMulticastListener();
    bool isListening() const { return m_listening; }

    // Handles one received datagram; the listener calls it for each.
    QCoro::Task<void> onMulticastDatagram(QNetworkDatagram datagram);

private:
    void readPendingDatagrams();
    void sendOnEveryInterface(OpenedSocket &opened, const QByteArray &payload, const QHostAddress &address,
                              quint16 port);
    QCoro::Task<void> handleDatagram(QNetworkDatagram datagram);

    DiscoveryContext m_context;
    DiscoveryHooks m_hooks;
    NetworkAddressSource &m_interfaces;
    std::function<Clock::time_point()> m_now;

    bool m_listening = false;
    bool m_starting = false;
    QPointer<QUdpSocket> m_listener;
    QString m_listenerOwnFingerprint;
    std::optional<QList<NetworkInterfaceEntry>> m_cachedInterfaces;
    Clock::time_point m_cachedAt{};
    std::optional<Clock::time_point> m_lastAnnouncement;
};

} // namespace Glintpane
