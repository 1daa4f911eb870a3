#include "net/dnssd/mdns_service.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/texts/peer_text.h"
#include "net/discovery/completion_latch.h"
#include "net/discovery/protocol_token.h"
#include "net/dnssd/dns_sd_error.h"
#include "net/dnssd/mdns_advertised_service.h"
#include "net/dnssd/mdns_candidates.h"
#include "net/dnssd/mdns_service_type.h"

#include <QPointer>
#include <QTimer>

namespace Glintpane {

namespace {

const Logger &logger()
{
    static const Logger &log = Loggers::mdns();
    return log;
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Runs a task to its end; a failure is logged, never passed on.
QCoro::Task<void> guardMdnsTask(QCoro::Task<void> task, QString label)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        logger().warning(QStringLiteral("Unexpected mDNS %1 failure").arg(label), errorText(e));
    }
}

std::optional<QString> txtValue(const DnsSdServiceInfo &service, const QString &key)
{
    const auto found = service.txt.constFind(key);
    return found == service.txt.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

// A service's name is whatever the announcing host chose: the network log shows it cleaned.
QString shownName(const QString &name)
{
    return peerText(name, 63);
}

const QString kFingerprintKey = QStringLiteral("fp");
constexpr int kMaxCandidatesTried = 4;
const QString kVersionKey = QStringLiteral("v");

} // namespace

MdnsService::MdnsService(std::unique_ptr<DnsSdPlatform> platform, DiscoveryContext context,
                         DiscoveryHooks hooks, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_context(std::move(context)),
      m_hooks(std::move(hooks))
{
}

// The handles go before the platform that made them.
MdnsService::~MdnsService()
{
    m_advertisement.reset();
    m_discovery.reset();
}

// --- advertising ---------------------------------------------------------------------

QCoro::Task<void> MdnsService::startAdvertising(quint16 port)
{
    if (m_advertisement)
        co_return;
    if (m_advertiseStart.isRunning()) {
        co_await m_advertiseStart.wait();
    } else {
        QCoro::Task<void> advertise = guardMdnsTask(advertiseMdns(port), QStringLiteral("advertise startup"));
        co_await m_advertiseStart.run(std::move(advertise));
    }
}

QCoro::Task<void> MdnsService::advertiseMdns(quint16 port)
{
    const QPointer<MdnsService> self(this);
    const DnsSdServiceInfo service = mdnsAdvertisedService(m_context.settings().deviceName, port,
                                                           m_context.fingerprint(), m_context.localIps());
    try {
        const DnsSdEventHandler onEvent = [self](const DnsSdEvent &event) {
            if (self)
                self->onAdvertisementEvent(event);
        };
        auto advertisement = co_await m_platform->advertise(service, onEvent);
        if (!self)
            co_return;
        m_advertisement = std::move(advertisement);
        m_advertisedPort = port;
        m_advertisedIp4 = service.txt.value(QStringLiteral("ip4"));
        m_context.addLog(QStringLiteral("[mDNS] Advertising \"%1\" on %2 port %3")
                             .arg(service.name, kMdnsServiceType)
                             .arg(port));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        reportAdvertiseFailure(errorText(e));
        m_advertisement.reset();
    }
}

void MdnsService::reportAdvertiseFailure(const QString &error)
{
    logger().warning(QStringLiteral("Failed to advertise mDNS service"), error);
    m_context.addLog(QStringLiteral("[mDNS] Advertise failed: ") + error);
}

void MdnsService::onAdvertisementEvent(const DnsSdEvent &event)
{
    if (event.kind == DnsSdEvent::Kind::nameExists)
        m_context.addLog(QStringLiteral("[mDNS] Advertise name already exists: ") + event.service.name);
    else if (event.kind == DnsSdEvent::Kind::failed)
        dropFailedAdvertisement(event.error);
}

// The daemon dropped a running advertisement: it is forgotten (from the event loop, not
// from inside its own report), so the next server start advertises again.
void MdnsService::dropFailedAdvertisement(const QString &error)
{
    reportAdvertiseFailure(error);
    QTimer::singleShot(0, this, [this] { m_advertisement.reset(); });
}

QCoro::Task<void> MdnsService::stopAdvertising()
{
    const QPointer<MdnsService> self(this);
    co_await m_advertiseStart.wait();
    if (!self)
        co_return;
    auto advertisement = std::move(m_advertisement);
    m_advertiseStart.forget();
    if (!advertisement)
        co_return;
    const QString name = advertisement->name();
    advertisement.reset();
    m_context.addLog(QStringLiteral("[mDNS] Stopped advertising \"%1\"").arg(name));
}

QCoro::Task<void> MdnsService::advertiseAddressesAgain()
{
    const QPointer<MdnsService> self(this);
    co_await m_advertiseStart.wait();
    if (!self || !m_advertisement || buildIp4Txt(m_context.localIps()) == m_advertisedIp4)
        co_return;
    // The same name cannot be advertised twice at once, so the old one goes first. The
    // new start begins before this returns, so a stop from now on waits for it.
    const quint16 port = m_advertisedPort;
    m_advertisement.reset();
    m_advertiseStart.forget();
    m_context.addLog(QStringLiteral("[mDNS] Addresses changed, advertising again"));
    co_await startAdvertising(port);
}

// --- browsing ------------------------------------------------------------------------

QCoro::Task<void> MdnsService::startBrowsing()
{
    if (m_discovery)
        co_return;
    if (m_browseStart.isRunning()) {
        co_await m_browseStart.wait();
    } else {
        QCoro::Task<void> browse = guardMdnsTask(startMdnsBrowse(), QStringLiteral("browse startup"));
        co_await m_browseStart.run(std::move(browse));
    }
}

QCoro::Task<void> MdnsService::startMdnsBrowse()
{
    const QPointer<MdnsService> self(this);
    const QString own = m_context.fingerprint();
    const int generation = ++m_browseGeneration;
    try {
        const DnsSdEventHandler onEvent = [self, generation, own](const DnsSdEvent &event) {
            if (self)
                self->onMdnsEvent(event, generation, own);
        };
        auto discovery = co_await m_platform->browse(kMdnsServiceType, onEvent);
        if (!self)
            co_return;
        m_discovery = std::move(discovery);
        m_context.addLog(QStringLiteral("[mDNS] Browsing ") + kMdnsServiceType);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        reportBrowseFailure(errorText(e));
        m_discovery.reset();
    }
}

QCoro::Task<void> MdnsService::stopBrowsing()
{
    const QPointer<MdnsService> self(this);
    co_await m_browseStart.wait();
    if (!self)
        co_return;
    auto discovery = std::move(m_discovery);
    m_browseStart.forget();
    forgetBrowse();
    if (!discovery)
        co_return;
    discovery.reset();
    m_context.addLog(QStringLiteral("[mDNS] Stopped browsing ") + kMdnsServiceType);
}

void MdnsService::reportBrowseFailure(const QString &error)
{
    logger().warning(QStringLiteral("Failed to start mDNS browse"), error);
    m_context.addLog(QStringLiteral("[mDNS] Browse failed: ") + error);
}

// A new browse number drops whatever an older browse still has under way.
void MdnsService::forgetBrowse()
{
    ++m_browseGeneration;
    m_mdnsEndpoints.clear();
    m_mdnsVerifications.clear();
}

// The daemon ended a running browse: like a stop without its line, so that the next
// smart scan or server start browses again.
void MdnsService::dropFailedDiscovery(int generation, const QString &error)
{
    if (generation != m_browseGeneration)
        return;
    reportBrowseFailure(error);
    forgetBrowse();
    QTimer::singleShot(0, this, [this] { m_discovery.reset(); });
}

void MdnsService::onMdnsEvent(const DnsSdEvent &event, int generation, const QString &ownFingerprint)
{
    const QString &name = event.service.name;
    switch (event.kind) {
    case DnsSdEvent::Kind::found:
        resolveMdnsService(event.service, generation);
        break;
    case DnsSdEvent::Kind::resolved:
        guardMdnsTask(onMdnsServiceResolved(event.service, ownFingerprint, generation),
                      QStringLiteral("verify ") + name);
        break;
    case DnsSdEvent::Kind::lost:
        forgetMdnsEndpoint(event.service, generation);
        break;
    case DnsSdEvent::Kind::resolveFailed:
        m_context.addLog(QStringLiteral("[mDNS] Resolve failed for ") + shownName(name));
        break;
    case DnsSdEvent::Kind::failed:
        dropFailedDiscovery(generation, event.error);
        break;
    case DnsSdEvent::Kind::nameExists:
        break;
    }
}

void MdnsService::resolveMdnsService(const DnsSdServiceInfo &service, int generation)
{
    if (generation != m_browseGeneration || !m_discovery || !service.hostAddresses.isEmpty())
        return;
    try {
        m_discovery->resolve(service);
    } catch (const std::exception &e) {
        logger().warning(QStringLiteral("Failed to resolve mDNS service ") + service.name, errorText(e));
        m_context.addLog(
            QStringLiteral("[mDNS] Resolve failed for %1: %2").arg(shownName(service.name), errorText(e)));
    }
}

// --- verification ----------------------------------------------------------------------

QCoro::Task<void> MdnsService::onMdnsServiceResolved(DnsSdServiceInfo service, QString ownFingerprint,
                                                     int generation)
{
    if (generation != m_browseGeneration)
        co_return;
    const std::optional<QString> fingerprint = txtValue(service, kFingerprintKey);
    if (fingerprint && *fingerprint == ownFingerprint)
        co_return; // ourselves
    if (fingerprint && !isCertificateFingerprint(*fingerprint))
        co_return; // not one of us: not worth a request
    const QString version = txtValue(service, kVersionKey).value_or(QString());
    if (!version.isEmpty() && !sharesProtocolLetter(version))
        co_return;

    // One verification per peer: the same device may be seen under several names.
    const QString key = fingerprint ? fingerprint->toLower() : service.name;
    if (const auto running = m_mdnsVerifications.value(key)) {
        co_await running->wait();
        co_return;
    }
    const auto latch = std::make_shared<CompletionLatch>();
    m_mdnsVerifications.insert(key, latch);
    const QPointer<MdnsService> self(this);
    std::exception_ptr failure;
    try {
        co_await verifyMdnsService(service, fingerprint, generation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && m_mdnsVerifications.value(key) == latch)
        m_mdnsVerifications.remove(key);
    latch->finish();
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<Device> MdnsService::knownDeviceAmong(const std::optional<QString> &fingerprint,
                                                    const QStringList &candidates) const
{
    std::optional<Device> device = m_hooks.deviceByFingerprint(fingerprint);
    if (device && candidates.contains(device->ip))
        return device;
    return std::nullopt;
}

QCoro::Task<void> MdnsService::verifyMdnsService(DnsSdServiceInfo service, std::optional<QString> fingerprint,
                                                 int generation)
{
    if (generation != m_browseGeneration)
        co_return;
    const std::optional<Device> listed = m_hooks.deviceByFingerprint(fingerprint);
    const std::optional<QString> knownIp = listed ? std::optional<QString>(listed->ip) : std::nullopt;
    const QStringList candidates = candidateAddresses(service, m_context.localIps(), knownIp);
    if (candidates.isEmpty())
        co_return;
    if (const auto known = knownDeviceAmong(fingerprint, candidates)) {
        rememberMdnsEndpoint(service, *known, fingerprint, true);
        co_return;
    }
    const QPointer<MdnsService> self(this);
    int tried = 0;
    for (const QString &candidate : candidates) {
        if (generation != m_browseGeneration)
            co_return;
        // A TXT entry may name any address: only a few on this device's own networks are
        // called, and none more often than the gate allows; every call counts against the
        // host that sent the records, however many services it publishes.
        if (tried == kMaxCandidatesTried)
            break;
        if (m_hooks.admitsAnnouncement && !m_hooks.admitsAnnouncement(service.senderAddress, candidate))
            continue;
        ++tried;
        const std::optional<Device> device =
            co_await m_hooks.verifyAnnouncedEndpoint(candidate, service.port, fingerprint);
        if (!self || generation != m_browseGeneration)
            co_return;
        if (device) {
            rememberMdnsEndpoint(service, *device, fingerprint, false);
            co_return;
        }
        if (fingerprint && !fingerprint->isEmpty()) {
            if (const auto known = knownDeviceAmong(fingerprint, candidates)) {
                rememberMdnsEndpoint(service, *known, fingerprint, true);
                co_return;
            }
        }
    }
    // Nothing tried (no address admitted) is nothing to tell: a flood of names stays out
    // of the log.
    if (tried > 0)
        m_context.addLog(QStringLiteral("[mDNS] Could not verify any endpoint for %1 in %2")
                             .arg(shownName(service.name), candidates.join(u',')));
}

void MdnsService::rememberMdnsEndpoint(const DnsSdServiceInfo &service, const Device &device,
                                       const std::optional<QString> &fingerprint, bool known)
{
    const MdnsEndpoint endpoint{
        .ip = device.ip, .port = service.port, .fingerprint = fingerprint ? fingerprint : device.fingerprint};
    m_mdnsEndpoints.insert(service.name, endpoint);
    m_context.addLog(QStringLiteral("[mDNS] %1 %2 at %3:%4")
                         .arg(known ? QStringLiteral("Using known endpoint") : QStringLiteral("Verified"),
                              shownName(service.name), endpoint.ip)
                         .arg(endpoint.port));
    m_hooks.markPresence(endpoint.fingerprint.value_or(QString()));
}

void MdnsService::forgetMdnsEndpoint(const DnsSdServiceInfo &service, int generation)
{
    if (generation != m_browseGeneration)
        return;
    const auto found = m_mdnsEndpoints.constFind(service.name);
    if (found == m_mdnsEndpoints.constEnd())
        return;
    const MdnsEndpoint endpoint = *found;
    m_mdnsEndpoints.erase(found);
    m_context.addLog(QStringLiteral("[mDNS] Lost %1 at %2").arg(shownName(service.name), endpoint.ip));
    m_hooks.onMdnsServiceLost(endpoint.fingerprint.value_or(QString()), endpoint.ip, endpoint.port);
}

} // namespace Glintpane
