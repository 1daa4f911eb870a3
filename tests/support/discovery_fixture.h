#pragma once

#include "net/discovery/discovery_context.h"
#include "net/discovery/discovery_hooks.h"

#include <QHash>
#include <QStringList>

#include <chrono>
#include <functional>

namespace Glintpane {
class CompletionLatch;
}

using namespace Glintpane;

// The application around a discovery service: settings, server, network log and the
// nearby-devices list, all as plain values a test sets and reads.
class DiscoveryFixture
{
public:
    static inline const QString kOwnFingerprint = QStringLiteral("00112233445566778899aabbccddeeff00112233");
    static inline const QString kPeerFingerprint = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f9012345678");

    DiscoveryFixture();

    SettingsState settings;
    QString fingerprint = kOwnFingerprint;
    std::optional<quint16> serverPort = 41283;
    QStringList localIps;
    QStringList log; // the network log

    // The nearby list as the hooks see it: devices by fingerprint.
    QList<Device> listed;
    bool removeResult = false;
    // Unset: every announcement is admitted.
    std::function<bool(const QString &sender, const QString &candidate)> admits;
    // Answers a verification; by default nothing is verified.
    std::function<std::optional<Device>(const QString &ip, quint16 port, const std::optional<QString> &fp)>
        verifier;
    // While set, verifications wait for it before answering.
    std::shared_ptr<CompletionLatch> verificationGate;

    QStringList calls; // "remove ip fp", "presence fp", "verify ip port fp", "lost fp ip port"

    DiscoveryContext context();
    DiscoveryHooks hooks();

    // A controllable steady clock.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    std::function<std::chrono::steady_clock::time_point()> clock();
};
