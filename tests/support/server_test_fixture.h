#pragma once

#include "core/state/container.h"
#include "net/server/server_hooks.h"
#include "net/server/server_notifier.h"
#include "support/fake_server_hooks.h"
#include "support/fake_user_interface_services.h"
#include "support/test_identity.h"

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace Glintpane {
class PersistenceService;
}

using namespace Glintpane;

struct TestIdentity;

// A container for tests of the peer server: a settings store of its own holding the
// test server identity and the given saved devices, this device described as a Linux
// computer with two displays, fake user-interface services, fake hooks (DNS-SD, nearby
// list, capture jobs; more can be set in `hooks` before `create`), and a server
// notifier that serves on 127.0.0.1 only, with the rate limiters on `now`.
class ServerTestFixture
{
public:
    ServerTestFixture();
    ~ServerTestFixture();

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    ServerNotifier::Options options;
    ServerHooks hooks;
    std::shared_ptr<FakeServerDnsSd> dnsSd = std::make_shared<FakeServerDnsSd>();
    std::shared_ptr<FakeNearbyDevices> nearby = std::make_shared<FakeNearbyDevices>();
    std::shared_ptr<FakeCaptureJobs> captureJobs = std::make_shared<FakeCaptureJobs>();
    std::shared_ptr<FakeUserInterfaceServices> ui = std::make_shared<FakeUserInterfaceServices>();
    // Further slots given to the container (fakes of the slots a test needs).
    QList<Override> overrides;
    // The identity stored as this device's own (the client one makes a second peer).
    const TestIdentity *identity = nullptr;
    // Adds to `hooks` what needs the container (the routes of the upload receiver).
    std::function<void(ServerHooks &, Container &)> extendHooks;

    // Makes the store and the container; the saved devices are stored first.
    void create(const QList<FavoriteDevice> &favorites = {});

    Container &container() { return *m_container; }
    // Ends the container as the application's end does, while calls may be on their way.
    void destroyContainer() { m_container.reset(); }
    PersistenceService &persistence() { return *m_persistence; }
    ServerNotifier &server();
    // The Gallery folder of this device (not created here) and the settings file.
    QString galleryDirectory() const;
    QString storePath() const;
    // Starts on a free port and gives it.
    quint16 start(const QString &alias = QStringLiteral("Desk"));

private:
    QTemporaryDir m_dir;
    std::shared_ptr<PersistenceService> m_persistence;
    std::unique_ptr<Container> m_container;
};
