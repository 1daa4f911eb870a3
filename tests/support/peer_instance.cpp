#include "support/peer_instance.h"

#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_keys.h"
#include "core/records/stored_security_context.h"
#include "core/state/container.h"
#include "net/network_state/network_state_actions.h"
#include "net/network_state/network_state_notifier.h"
#include "net/server/server_notifier.h"
#include "support/peer_console.h"
#include "support/private_xvfb.h"
#include "support/test_identity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QSet>

using namespace Glintpane;

std::shared_ptr<PersistenceService> peerPersistence(const QString &folder, const TestIdentity &identity,
                                                    qint64 port)
{
    const QDir dir(folder);
    auto persistence = std::make_shared<PersistenceService>(
        std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json"))),
        dir.filePath(QStringLiteral("Gallery")), false);
    const StoredSecurityContext stored = identity.storedContext();
    persistence->writeString(SettingsKeys::key, stored.privateKey);
    persistence->writeString(SettingsKeys::cert, stored.certificate);
    persistence->writeString(SettingsKeys::fingerprint, stored.certificateHash);
    persistence->writeString(settingOf(&SettingsState::deviceName).key,
                             QStringLiteral("Host ") + qEnvironmentVariable("GLINTPANE_NETNS_HOST"));
    persistence->setPort(port);
    persistence->setFullNetScan(false);
    return persistence;
}

QCoro::Task<void> serveAndSayReady(Container *container)
{
    auto serving = container->notifier(serverProvider).startServerFromSettings();
    const std::optional<ServerState> server = co_await std::move(serving);
    auto addresses = container->dispatch(networkStateProvider, RefreshNetworkStateAction{});
    co_await std::move(addresses);
    say(QStringLiteral("READY %1").arg(server ? server->port : 0));
}

void sayNetworkLog(Container &container, const QObject *context)
{
    QObject::connect(&container.entry(networkLogProvider), &SlotEntry::changed, context, [&container] {
        const QList<LogEntry> lines = container.read(networkLogProvider);
        if (!lines.isEmpty())
            say(QStringLiteral("LOG ") + lines.last().log);
    });
}

void sayGalleryItems(Container &container)
{
    auto known = std::make_shared<QSet<QString>>();
    GalleryNotifier &gallery = container.notifier(galleryProvider);
    container.listen(galleryProvider, &gallery, [&gallery, known] {
        for (const GalleryItem &item : gallery.state()) {
            if (known->contains(item.id))
                continue;
            known->insert(item.id);
            const QString path = galleryItemPath(gallery.galleryDirectory(), item);
            const QSize size = QImageReader(path).size();
            say(QStringLiteral("GALLERY %1 %2x%3").arg(path).arg(size.width()).arg(size.height()));
        }
    });
}

int runOnPrivateDisplay(const QString &screen, const std::function<int()> &instance)
{
    QProcess xvfb;
    if (!startPrivateXvfb(xvfb, screen)) {
        say(QStringLiteral("FAILED no display: ") + QString::fromUtf8(xvfb.readAllStandardError()));
        return 1;
    }
    // The application lets go of the display before the display goes.
    const int status = instance();
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return status;
}

QJsonObject storedSettings(const QString &folder)
{
    QDirIterator files(folder, {QStringLiteral("settings.json")}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return {};
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
