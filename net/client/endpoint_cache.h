#pragma once

#include "core/state/value_slot.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

// The fingerprints peers are expected to show, and the ones they did show, by
// endpoint ("host:port"). A caller that knows which device it calls pins that
// device's fingerprint just before the call; every TLS handshake is then decided
// here. Used only from the event loop.
struct Device;

class EndpointCache
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using NetworkLog = std::function<void(const QString &line)>;

    static constexpr std::chrono::seconds pinLifetime{120};

    // Without a network log, lines go to the "Network" logger.
    explicit EndpointCache(Clock clock = std::chrono::steady_clock::now, NetworkLog networkLog = {});

    static QString endpointKey(const QString &host, int port);

    // Pins the endpoint to the fingerprint for two minutes (renewed by pinning again).
    void expectFingerprint(const QString &fingerprint, const QString &host, int port);
    // Pins the device's address and port to its fingerprint.
    void pinTargetFingerprint(const Device &device);

    std::optional<QString> observedFingerprint(const QString &host, int port) const;

    // Whether the fingerprint a reply's body claims is the one its endpoint showed in
    // the latest handshake; a mismatch is written to the network log.
    bool matchesObservedFingerprint(const QString &host, int port, const QString &claimedFingerprint) const;
    // The same check against the fingerprint a reply's own connection showed
    // (PeerResponse::peerFingerprint), which no other call to the endpoint can have
    // replaced meanwhile; falls back to the observed one when that is not known.
    bool claimMatchesHandshake(const QString &host, int port, const QString &shownFingerprint,
                               const QString &claimedFingerprint) const;

    // The rule of every handshake: records what the endpoint showed, and refuses it
    // only when the endpoint is pinned, within the pin lifetime, to other fingerprints.
    bool checkPeerCertificate(const QString &fingerprint, const QString &endpointKey);

    // The fingerprints the endpoint is pinned to now, sorted; empty when none.
    QStringList expectedFingerprints(const QString &endpointKey) const;

    void setNetworkLog(NetworkLog networkLog);

private:
    using Expiries = QHash<QString, std::chrono::steady_clock::time_point>;

    void purgeExpiredExpectations(std::chrono::steady_clock::time_point now);

    Clock m_clock;
    NetworkLog m_networkLog;
    QHash<QString, QString> m_observed;
    QHash<QString, Expiries> m_expected;
};

// The one endpoint cache of the application, shared by the three peer clients; its
// lines go to the network log.
extern const ValueSlot<std::shared_ptr<EndpointCache>> endpointCacheProvider;

} // namespace Glintpane
