#include "discovery_fixture.h"

#include "net/discovery/completion_latch.h"

using namespace Glintpane;

DiscoveryFixture::DiscoveryFixture()
{
    settings.deviceName = QStringLiteral("Desk");
    settings.port = 41283;
    settings.multicastGroup = QStringLiteral("224.0.0.192");
    settings.multicastScan = true;
    settings.mdnsScan = true;
}

DiscoveryContext DiscoveryFixture::context()
{
    return DiscoveryContext{
        .settings = [this] { return settings; },
        .fingerprint = [this] { return fingerprint; },
        .serverPort = [this] { return serverPort; },
        .localIps = [this] { return localIps; },
        .addLog = [this](const QString &line) { log.append(line); },
    };
}

DiscoveryHooks DiscoveryFixture::hooks()
{
    DiscoveryHooks hooks;
    hooks.removeOnExitAnnouncement = [this](QString ip, QString fp) -> QCoro::Task<bool> {
        calls.append(QStringLiteral("remove %1 %2").arg(ip, fp));
        co_return removeResult;
    };
    hooks.admitsAnnouncement = [this](const QString &sender, const QString &candidate) {
        if (admits)
            return admits(sender, candidate);
        return true;
    };
    hooks.markPresence = [this](const QString &fp) { calls.append(QStringLiteral("presence ") + fp); };
    hooks.verifyAnnouncedEndpoint = [this](QString ip, quint16 port,
                                           std::optional<QString> fp) -> QCoro::Task<std::optional<Device>> {
        calls.append(
            QStringLiteral("verify %1 %2 %3").arg(ip).arg(port).arg(fp.value_or(QStringLiteral("-"))));
        if (const auto gate = verificationGate)
            co_await gate->wait();
        co_return verifier ? verifier(ip, port, fp) : std::nullopt;
    };
    hooks.deviceByFingerprint = [this](const std::optional<QString> &fp) -> std::optional<Device> {
        if (!fp || fp->isEmpty())
            return std::nullopt;
        for (const Device &device : std::as_const(listed)) {
            if (device.fingerprint.compare(*fp, Qt::CaseInsensitive) == 0)
                return device;
        }
        return std::nullopt;
    };
    hooks.onMdnsServiceLost = [this](const QString &fp, const QString &ip, quint16 port) {
        calls.append(QStringLiteral("lost %1 %2 %3").arg(fp, ip).arg(port));
    };
    return hooks;
}

std::function<std::chrono::steady_clock::time_point()> DiscoveryFixture::clock()
{
    return [this] { return now; };
}
