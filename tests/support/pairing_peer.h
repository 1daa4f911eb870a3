#pragma once

#include "core/records/device.h"
#include "support/server_test_fixture.h"

#include <chrono>

using namespace Glintpane;

// One running instance for pairing and capture tests: its own store, identity and
// server on 127.0.0.1 with the pairing route installed (waiting `answerTimeout` for
// its user), no local addresses, and the slots a test gives. Several can live in one test process.
class PairingPeer
{
public:
    // How the fake approval page answers an incoming request.
    enum class Answer { approve, decline, none };

    PairingPeer(const TestIdentity &identity, const QString &alias,
                const QList<FavoriteDevice> &favorites = {},
                std::chrono::milliseconds answerTimeout = std::chrono::milliseconds(100),
                const QList<Override> &overrides = {});

    ServerTestFixture fixture;
    quint16 port = 0;

    Container &container() { return fixture.container(); }
    FakeUserInterfaceServices &ui() { return *fixture.ui; }
    // This instance as another one finds it on loopback.
    Device asDevice() const;
    QList<FavoriteDevice> favorites();
    QStringList networkLog();

    // From now on the approval page answers like this; approving saves the candidate
    // first, as the page does.
    void answerPagesWith(Answer answer);

private:
    QString m_alias;
};
