#pragma once

#include "net/server/capture_job_runner.h"
#include "net/server/nearby_devices_hook.h"
#include "net/server/server_dns_sd.h"

#include <QList>
#include <QStringList>

using namespace Glintpane;

// Records the DNS-SD calls that follow the server: "advertise <port>", "browse",
// "stopAdvertising", "stopBrowsing".
class FakeServerDnsSd : public ServerDnsSd
{
public:
    QStringList calls;
    QCoro::Task<void> startAdvertising(quint16 port) override;
    QCoro::Task<void> stopAdvertising() override;
    QCoro::Task<void> startBrowsing() override;
    QCoro::Task<void> stopBrowsing() override;
};

// A nearby list that records what it is given; a probe answers `probeAnswer`.
class FakeNearbyDevices : public NearbyDevicesHook
{
public:
    QList<Device> added;
    QStringList listedIps;
    QStringList probes; // "ip:port"
    std::optional<Device> probeAnswer;

    void addOrUpdateDevice(const Device &device) override;
    bool hasDeviceAt(const QString &ip) const override { return listedIps.contains(ip); }
    QCoro::Task<std::optional<Device>> probeAddress(QString ip, quint16 port) override;
};

class FakeCaptureJobs : public CaptureJobRunner
{
public:
    QList<CaptureJobRequest> jobs;
    QCoro::Task<void> runCaptureJob(CaptureJobRequest request) override;
};
