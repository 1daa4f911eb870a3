#include "ui/pages/devices/saved_devices_model.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/platform.h"
#include "core/state/container.h"
#include "core/texts/text_lookup.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/nearby_devices_notifier.h"

#include "net/pairing/own_device_provider.h"
#include "net/scan/scan_facade.h"
#include "net/server/server_notifier.h"
#include "ui/components/device_type_icon.h"
#include "ui/pages/devices/add_device_panel_model.h"
#include "ui/pages/devices/device_edit_model.h"
#include "ui/services/screen_services.h"
#include <algorithm>

namespace Glintpane {

namespace {

QString displayName(const FavoriteDevice &device)
{
    return device.editedAlias.value_or(device.alias);
}

QString text(const char *path, const QVariantMap &values = {})
{
    return currentTranslations().text(QString::fromLatin1(path), values);
}

} // namespace

SavedDevicesModel::SavedDevicesModel(ScreenServices &screen, QObject *parent)
    : QAbstractListModel(parent), m_screen(screen)
{
}

void SavedDevicesModel::attach(Container &container)
{
    m_container = &container;
    followSavedList();
    followOwnDevice();
    container.listen(favoritesProvider, this, [this] { followSavedList(); });
    container.listen(ownDeviceProvider, this, [this] { followOwnDevice(); });
}

void SavedDevicesModel::followSavedList()
{
    setItems(m_container->read(favoritesProvider));
}

void SavedDevicesModel::followOwnDevice()
{
    const QString alias = m_container->read(ownDeviceProvider).alias;
    if (alias == m_ownAlias)
        return;
    m_ownAlias = alias;
    Q_EMIT ownAliasChanged();
}

void SavedDevicesModel::setItems(QList<FavoriteDevice> items)
{
    if (items == m_items)
        return;
    // The same devices in the same order (a keyboard or drag move already made here, a
    // rename): only the rows that differ change, so tiles keep their focus and place.
    const bool sameRows =
        std::equal(items.cbegin(), items.cend(), m_items.cbegin(), m_items.cend(),
                   [](const FavoriteDevice &a, const FavoriteDevice &b) { return a.id == b.id; });
    if (sameRows) {
        for (int row = 0; row < items.size(); ++row) {
            if (items.at(row) == m_items.at(row))
                continue;
            m_items[row] = items.at(row);
            Q_EMIT dataChanged(index(row), index(row));
        }
        return;
    }
    // Devices deleted, the others kept in their order: their rows go one by one, so the
    // tiles left keep their place and the list can hand the focus on.
    QList<int> gone;
    for (qsizetype row = 0, kept = 0; row < m_items.size(); ++row) {
        if (kept < items.size() && items.at(kept).id == m_items.at(row).id)
            ++kept;
        else
            gone.append(int(row));
    }
    if (m_items.size() - gone.size() == items.size() && !gone.isEmpty()) {
        for (qsizetype i = gone.size() - 1; i >= 0; --i) {
            beginRemoveRows({}, gone.at(i), gone.at(i));
            m_items.removeAt(gone.at(i));
            endRemoveRows();
        }
        Q_EMIT countChanged();
        setItems(std::move(items));
        return;
    }
    const bool countChanges = items.size() != m_items.size();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

int SavedDevicesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SavedDevicesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const FavoriteDevice &device = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return device.id;
    case NameRole:
        return displayName(device);
    case IconRole:
        return deviceTypeIconSource(device.deviceType);
    default:
        return {};
    }
}

QHash<int, QByteArray> SavedDevicesModel::roleNames() const
{
    return {{IdRole, "deviceId"}, {NameRole, "name"}, {IconRole, "deviceTypeIcon"}};
}

void SavedDevicesModel::reorder(int oldIndex, int dropIndex)
{
    if (!m_container || oldIndex < 0 || oldIndex >= m_items.size() || dropIndex < 0 ||
        dropIndex > m_items.size())
        return;
    // The drop position counts the dragged row itself when it lies below it.
    const int newIndex = oldIndex < dropIndex ? dropIndex - 1 : dropIndex;
    if (newIndex != oldIndex) {
        beginMoveRows({}, oldIndex, oldIndex, {}, dropIndex);
        m_items.move(oldIndex, newIndex);
        endMoveRows();
    }
    run(moveSavedDevice(oldIndex, newIndex));
}

void SavedDevicesModel::editSavedDevice(int index)
{
    if (m_container && index >= 0 && index < m_items.size())
        run(editDevice(m_items.at(index)));
}

void SavedDevicesModel::deleteSavedDevice(int index)
{
    if (m_container && index >= 0 && index < m_items.size())
        run(deleteDevice(m_items.at(index)));
}

void SavedDevicesModel::editThisDeviceName()
{
    if (m_container)
        run(renameThisDevice());
}

void SavedDevicesModel::openAddDevicePanel()
{
    if (m_container)
        AddDevicePanelModel::open(*m_container, m_screen);
}

QCoro::Task<void> SavedDevicesModel::moveSavedDevice(int from, int to)
{
    const QPointer<SavedDevicesModel> self(this);
    try {
        // Queued behind any other change of the list still running, so neither is lost.
        MoveFavoriteAction move{from, to};
        co_await m_container->dispatch(favoritesProvider, std::move(move));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        showFailure(QStringLiteral("Reordering the saved devices failed"), error);
        // The rows were moved ahead of the store: back to what it holds.
        followSavedList();
    }
}

QCoro::Task<void> SavedDevicesModel::editDevice(FavoriteDevice device)
{
    const QPointer<SavedDevicesModel> self(this);
    const bool desktop = isDesktop();
    std::optional<FavoriteDevice> edited = co_await DeviceEditModel::edit(m_screen, device, desktop);
    if (!self || !edited)
        co_return;
    try {
        // The entry may have changed while the dialog was open: only the user's edits go
        // over it, and a device removed meanwhile is not brought back.
        ChangeFavoriteDeviceAction update{std::move(device), std::move(*edited)};
        co_await m_container->dispatch(favoritesProvider, std::move(update));
    } catch (const std::exception &error) {
        if (self)
            showFailure(QStringLiteral("Saving the edited device failed"), error);
    }
}

QCoro::Task<void> SavedDevicesModel::deleteDevice(FavoriteDevice device)
{
    const QPointer<SavedDevicesModel> self(this);
    const QVariantMap name{{QStringLiteral("name"), displayName(device)}};
    const QString question = text("confirm.deleteItem", name);
    const QString warning = text("confirm.cannotBeUndone");
    const std::optional<bool> confirmed = co_await m_screen.showYesNoDialog(question, warning);
    if (!self || confirmed != true)
        co_return;
    try {
        RemoveFavoriteAction remove{device.fingerprint};
        co_await m_container->dispatch(favoritesProvider, std::move(remove));
    } catch (const std::exception &error) {
        if (self)
            showFailure(QStringLiteral("Removing the saved device failed"), error);
    }
}

QCoro::Task<void> SavedDevicesModel::renameThisDevice()
{
    const QPointer<SavedDevicesModel> self(this);
    Container &container = *m_container;
    const SettingsState settings = container.read(settingsProvider);
    const QString label = text("settings.deviceNameLabel");
    const std::optional<QString> typed = co_await m_screen.showAliasDialog(label, settings.deviceName);
    if (!self || !typed || typed->isEmpty() || *typed == settings.deviceName)
        co_return;
    SettingsNotifier &settingsNotifier = container.notifier(settingsProvider);
    try {
        co_await settingsNotifier.setAlias(*typed);
    } catch (const std::exception &error) {
        // Not stored: the server keeps its name and nothing else happens.
        if (self)
            showFailure(QStringLiteral("Storing the device name failed"), error);
        co_return;
    }
    std::optional<ServerState> server;
    try {
        server = co_await container.notifier(serverProvider).restartWith(*typed, settings.port);
    } catch (const std::exception &error) {
        // The server stays stopped and the home shell offers its restart; the found
        // devices stay until the server is back.
        Loggers::devicesPage().warning(QStringLiteral("Restarting the server under the new name failed"),
                                       QString::fromUtf8(error.what()));
        co_return;
    }
    if (server) {
        // What the server really uses (it may have replaced an empty name or a bad port).
        co_await settingsNotifier.setAlias(server->alias);
        co_await settingsNotifier.setPort(server->port);
    }
    // The others know this device under its old name.
    container.notifier(nearbyDevicesProvider).clearFoundDevices();
    // A light pass, nobody waiting for it: it announces this device under its new name.
    container.read(scanFacadeProvider)->smartScan({.light = true});
}

void SavedDevicesModel::run(QCoro::Task<void> operation)
{
    startLogged(std::move(operation), Loggers::devicesPage(),
                QStringLiteral("A change of the devices failed"), this,
                [this](const QString &error) { m_screen.showErrorSnackBar(error); });
}

void SavedDevicesModel::showFailure(const QString &what, const std::exception &error)
{
    const QString reason = QString::fromUtf8(error.what());
    Loggers::devicesPage().warning(what, reason);
    m_screen.showErrorSnackBar(reason);
}

} // namespace Glintpane
