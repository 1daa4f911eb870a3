#include "net/multicast/multicast_service.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/texts/peer_text.h"
#include "net/multicast/announcement_line.h"

#include <QCoroTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace Glintpane {

namespace {

const Logger &logger()
{
    static const Logger &log = Loggers::multicast();
    return log;
}

// The group's port: `multicastPort`, else the HTTPS port.
quint16 groupPort(const SettingsState &settings)
{
    return static_cast<quint16>(settings.multicastPort.value_or(settings.port));
}

// Interfaces that never carry our announcements: Apple's peer-to-peer links, and those
// with loopback addresses only.
bool joinsGroup(const NetworkInterfaceEntry &entry)
{
    const QString name = entry.name.toLower();
    if (name.startsWith(QLatin1String("awdl")) || name.startsWith(QLatin1String("llw")))
        return false;
    return std::any_of(entry.addresses.cbegin(), entry.addresses.cend(),
                       [](const QHostAddress &a) { return !a.isLoopback(); });
}

} // namespace

MulticastService::MulticastService(DiscoveryContext context, DiscoveryHooks hooks,
                                   NetworkAddressSource &interfaces, std::function<Clock::time_point()> now,
                                   QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_hooks(std::move(hooks)), m_interfaces(interfaces),
      m_now(std::move(now))
{
}

MulticastService::~MulticastService() = default;

QByteArray MulticastService::announcementPayload(bool exit) const
{
    const QString fingerprint = m_context.fingerprint();
    if (exit)
        return announcementLine(fingerprint, std::nullopt);
    const quint16 port = m_context.serverPort().value_or(static_cast<quint16>(m_context.settings().port));
    return announcementLine(fingerprint, port);
}

QCoro::Task<void> MulticastService::sendAnnouncement(AnnouncementOptions options)
{
    if (!options.exit) {
        if (!m_context.serverPort())
            co_return;
        if (!options.force && m_lastAnnouncement && m_now() - *m_lastAnnouncement < kAnnouncementSpacing)
            co_return;
    }
    const SettingsState settings = m_context.settings();
    const QString group = settings.multicastGroup;
    std::optional<OpenedSocket> opened = openMulticastSocket(group, 0);
    if (!opened)
        co_return;
    const QByteArray payload = announcementPayload(options.exit);
    m_context.addLog(options.exit ? QStringLiteral("[UDP] Sending exit announcement to ") + group
                                  : QStringLiteral("[UDP] Announcement of this device to ") + group);

    const QPointer<MulticastService> self(this);
    const QHostAddress address(group);
    if (address.isNull()) {
        m_context.addLog(QStringLiteral("[UDP] Not an IP address: ") + group);
        co_return;
    }
    const quint16 port = groupPort(settings);
    const int count = options.exit || !options.repeat ? 1 : 3;
    if (!options.exit)
        m_lastAnnouncement = m_now();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            co_await QCoro::sleepFor(kRepeatGap);
            if (!self)
                co_return;
        }
        sendOnEveryInterface(*opened, payload, address, port);
    }
}

// A namespace or host without a default multicast route refuses a send that names no
// interface, and a host on several networks should be heard on each: so the datagram
// goes out once per joined interface.
void MulticastService::sendOnEveryInterface(OpenedSocket &opened, const QByteArray &payload,
                                            const QHostAddress &address, quint16 port)
{
    QUdpSocket &socket = *opened.socket;
    const auto sendOnce = [&] {
        if (socket.writeDatagram(payload, address, port) < 0)
            m_context.addLog(QStringLiteral("[UDP] ") + socket.errorString());
    };
    if (opened.joined.isEmpty()) {
        sendOnce();
        return;
    }
    for (const QNetworkInterface &iface : std::as_const(opened.joined)) {
        socket.setMulticastInterface(iface);
        sendOnce();
    }
}

std::optional<MulticastService::OpenedSocket> MulticastService::openMulticastSocket(const QString &group,
                                                                                    quint16 port)
{
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        logger().warning(QStringLiteral("Failed to bind socket"), socket->errorString());
        return std::nullopt;
    }
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);

    OpenedSocket opened{.socket = std::move(socket), .joined = {}};
    const QHostAddress groupAddress(group);
    for (const NetworkInterfaceEntry &entry : multicastInterfaces()) {
        const QString failed = QStringLiteral("Failed to join multicast on ") + entry.name;
        const QNetworkInterface iface = QNetworkInterface::interfaceFromIndex(entry.index);
        // An invalid interface would let the system pick one: never join that way.
        if (!iface.isValid()) {
            logger().warning(failed, QStringLiteral("No interface with index %1").arg(entry.index));
        } else if (groupAddress.isNull()) {
            logger().warning(failed, QStringLiteral("Not an IP address: ") + group);
        } else if (!opened.socket->joinMulticastGroup(groupAddress, iface)) {
            logger().warning(failed, opened.socket->errorString());
        } else {
            opened.joined.append(iface);
        }
    }
    if (opened.joined.isEmpty())
        logger().warning(QStringLiteral("No network interfaces joined multicast group ") + group);
    opened.socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    return opened;
}

QList<NetworkInterfaceEntry> MulticastService::multicastInterfaces()
{
    const Clock::time_point now = m_now();
    if (m_cachedInterfaces && now - m_cachedAt < kInterfaceCacheLifetime)
        return *m_cachedInterfaces;
    QList<NetworkInterfaceEntry> kept;
    for (const NetworkInterfaceEntry &entry : m_interfaces.multicastInterfaces()) {
        if (joinsGroup(entry))
            kept.append(entry);
    }
    m_cachedInterfaces = kept;
    m_cachedAt = now;
    return kept;
}

void MulticastService::clearInterfaceCache()
{
    m_cachedInterfaces.reset();
    m_cachedAt = {};
}

QCoro::Task<void> MulticastService::startMulticastListener()
{
    const QPointer<MulticastService> self(this);
    const bool wasListening = co_await stopMulticastListener();
    if (!self)
        co_return;
    m_starting = true;
    m_listenerOwnFingerprint = m_context.fingerprint();
    const SettingsState settings = m_context.settings();
    const quint16 port = groupPort(settings);
    std::optional<OpenedSocket> opened = openMulticastSocket(settings.multicastGroup, port);
    if (!opened) {
        m_starting = false;
        co_return;
    }
    m_listener = opened->socket.release();
    m_listener->setParent(this);
    m_context.addLog(QStringLiteral("[UDP] %1 multicast listener on %2")
                         .arg(wasListening ? QStringLiteral("Restarting") : QStringLiteral("Starting"))
                         .arg(port));
    connect(m_listener, &QUdpSocket::readyRead, this, &MulticastService::readPendingDatagrams);
    m_starting = false;
    m_listening = true;
}

QCoro::Task<bool> MulticastService::stopMulticastListener()
{
    const QPointer<MulticastService> self(this);
    while (m_starting) {
        co_await QCoro::sleepFor(kStartPoll);
        if (!self)
            co_return false;
    }
    if (!m_listening)
        co_return false;
    // Later, not now: this may run inside the socket's own readyRead.
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
    }
    m_listener = nullptr;
    m_listening = false;
    co_return true;
}

void MulticastService::readPendingDatagrams()
{
    const QPointer<QUdpSocket> socket = m_listener;
    while (socket && socket == m_listener && socket->hasPendingDatagrams()) {
        QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid())
            return;
        onMulticastDatagram(std::move(datagram));
    }
}

QCoro::Task<void> MulticastService::onMulticastDatagram(QNetworkDatagram datagram)
{
    const QPointer<MulticastService> self(this);
    try {
        co_await handleDatagram(std::move(datagram));
    } catch (const std::exception &e) {
        if (self)
            m_context.addLog(QStringLiteral("[UDP] ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> MulticastService::handleDatagram(QNetworkDatagram datagram)
{
    // Whatever a datagram holds, it costs nothing more (not even a log line) unless its
    // source is admitted.
    const QString ip = datagram.senderAddress().toString();
    if (m_hooks.admitsAnnouncement && !m_hooks.admitsAnnouncement(ip, ip))
        co_return;
    const AnnouncementLine line = parseAnnouncementLine(datagram.data(), m_listenerOwnFingerprint);
    if (line.kind == AnnouncementLine::Kind::ignored)
        co_return;
    if (!m_context.serverPort())
        co_return;
    switch (line.kind) {
    case AnnouncementLine::Kind::exit: {
        const QPointer<MulticastService> self(this);
        const bool removed = co_await m_hooks.removeOnExitAnnouncement(ip, line.fingerprint);
        if (removed && self)
            m_context.addLog(QStringLiteral("[UDP] Exit announcement from ") + ip);
        break;
    }
    case AnnouncementLine::Kind::invalidPort:
        m_context.addLog(QStringLiteral("[UDP] Announcement from %1 with invalid port %2")
                             .arg(ip, peerText(line.portField, 16)));
        break;
    case AnnouncementLine::Kind::announce: {
        m_context.addLog(QStringLiteral("[UDP] Announcement from %1, port %2").arg(ip).arg(line.port));
        // Heard of, not yet believed: the presence counts once the endpoint has proven it.
        const QPointer<MulticastService> self(this);
        const std::optional<Device> verified =
            co_await m_hooks.verifyAnnouncedEndpoint(ip, line.port, line.fingerprint);
        if (verified && self)
            m_hooks.markPresence(line.fingerprint);
        break;
    }
    case AnnouncementLine::Kind::ignored:
        break;
    }
}

} // namespace Glintpane
