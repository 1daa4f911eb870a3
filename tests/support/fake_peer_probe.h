#pragma once

#include "net/nearby/peer_probe.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace Glintpane {
class CompletionLatch;
}

using namespace Glintpane;

// A peer probe that answers from a table by "ip:port" and records every call as
// "info ip:port fp" (with " announce" when set) or "hello ip:port fp" ("-" for no
// fingerprint). While `gate` is set, calls wait for it before answering.
class FakePeerProbe : public PeerProbe
{
public:
    QHash<QString, Device> answers;
    QStringList calls;
    std::shared_ptr<CompletionLatch> gate;

    // The device answers at its own address and port.
    void answerAs(const Device &device);

    QCoro::Task<std::optional<Device>> fetchDevice(bool announce, QString ip, quint16 port,
                                                   std::optional<QString> expectedFingerprint) override;
    QCoro::Task<std::optional<Device>> sendHello(std::optional<QString> expectedFingerprint, QString ip,
                                                 quint16 port) override;

private:
    QCoro::Task<std::optional<Device>> answer(QString ip, quint16 port, std::optional<QString> expected);
};
