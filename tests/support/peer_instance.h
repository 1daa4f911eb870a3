#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

namespace Glintpane {
class Container;
}
namespace Glintpane {
class PersistenceService;
}

using namespace Glintpane;

class QObject;
struct TestIdentity;

// What every whole instance of the namespace tests starts from.

// A settings store in `folder` (its Gallery inside it) holding the test identity, the
// port and the alias "Host <n>" of the harness's host n; no full-subnet scans.
std::shared_ptr<PersistenceService> peerPersistence(const QString &folder, const TestIdentity &identity,
                                                    qint64 port);

// Starts the server from the settings and reads the local addresses, then says
// "READY <port>" (0 when the server did not start).
QCoro::Task<void> serveAndSayReady(Container *container);

// Prints each network-log line as "LOG <line>", while `context` lives.
void sayNetworkLog(Container &container, const QObject *context);

// The settings store that an instance keeps somewhere below `folder` (its data folder),
// as JSON; empty when there is none.
QJsonObject storedSettings(const QString &folder);

// Prints "GALLERY <path> <width>x<height>" for each item that joins the Gallery.
void sayGalleryItems(Container &container);

// Runs `instance` with an Xvfb of this host's own of `screen` ("1280x800x24") as its
// display, and lets the display go after it; "FAILED no display: ..." and 1 when the
// display did not start.
int runOnPrivateDisplay(const QString &screen, const std::function<int()> &instance);
