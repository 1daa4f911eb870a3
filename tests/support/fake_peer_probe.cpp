#include "support/fake_peer_probe.h"

#include "net/discovery/completion_latch.h"

using namespace Glintpane;

void FakePeerProbe::answerAs(const Device &device)
{
    answers.insert(device.ip + u':' + QString::number(device.port), device);
}

QCoro::Task<std::optional<Device>> FakePeerProbe::fetchDevice(bool announce, QString ip, quint16 port,
                                                              std::optional<QString> expectedFingerprint)
{
    calls.append(QStringLiteral("info %1:%2 %3%4")
                     .arg(ip)
                     .arg(port)
                     .arg(expectedFingerprint.value_or(QStringLiteral("-")),
                          announce ? QStringLiteral(" announce") : QString()));
    return answer(ip, port, expectedFingerprint);
}

QCoro::Task<std::optional<Device>> FakePeerProbe::sendHello(std::optional<QString> expectedFingerprint,
                                                            QString ip, quint16 port)
{
    calls.append(QStringLiteral("hello %1:%2 %3")
                     .arg(ip)
                     .arg(port)
                     .arg(expectedFingerprint.value_or(QStringLiteral("-"))));
    return answer(ip, port, expectedFingerprint);
}

QCoro::Task<std::optional<Device>> FakePeerProbe::answer(QString ip, quint16 port,
                                                         std::optional<QString> expected)
{
    if (const std::shared_ptr<CompletionLatch> waitFor = gate)
        co_await waitFor->wait();
    const auto found = answers.constFind(ip + u':' + QString::number(port));
    if (found == answers.constEnd())
        co_return std::nullopt;
    if (expected && found->fingerprint.compare(*expected, Qt::CaseInsensitive) != 0)
        co_return std::nullopt;
    co_return *found;
}
