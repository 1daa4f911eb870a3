#include "support/fake_server_hooks.h"

QCoro::Task<void> FakeServerDnsSd::startAdvertising(quint16 port)
{
    calls.append(QStringLiteral("advertise ") + QString::number(port));
    co_return;
}

QCoro::Task<void> FakeServerDnsSd::stopAdvertising()
{
    calls.append(QStringLiteral("stopAdvertising"));
    co_return;
}

QCoro::Task<void> FakeServerDnsSd::startBrowsing()
{
    calls.append(QStringLiteral("browse"));
    co_return;
}

QCoro::Task<void> FakeServerDnsSd::stopBrowsing()
{
    calls.append(QStringLiteral("stopBrowsing"));
    co_return;
}

void FakeNearbyDevices::addOrUpdateDevice(const Device &device)
{
    added.append(device);
    listedIps.append(device.ip);
}

QCoro::Task<std::optional<Device>> FakeNearbyDevices::probeAddress(QString ip, quint16 port)
{
    probes.append(ip + u':' + QString::number(port));
    co_return probeAnswer;
}

QCoro::Task<void> FakeCaptureJobs::runCaptureJob(CaptureJobRequest request)
{
    jobs.append(std::move(request));
    co_return;
}
