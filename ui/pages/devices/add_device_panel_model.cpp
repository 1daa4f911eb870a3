#include "ui/pages/devices/add_device_panel_model.h"

#include "core/state/container.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/pairing/look_alike_device.h"
#include "net/pairing/pair_with_device.h"
#include "net/scan/scan_facade.h"
#include "ui/components/device_type_icon.h"
#include "ui/pages/devices/address_lookup_model.h"
#include "ui/services/screen_services.h"

#include <QSet>

namespace Glintpane {

namespace {

QCoro::Task<void> showPanel(ScreenServices &screen, AddDevicePanelModel *model)
{
    const QVariantMap properties = ScreenServices::modelProperties(model);
    const QUrl panel = ScreenServices::viewUrl(QStringLiteral("AddDevicePanel.qml"));
    co_await screen.showDialog(panel, properties);
    model->deleteLater();
}

} // namespace

AddDevicePanelModel::AddDevicePanelModel(Container &container, ScreenServices &screen, QObject *parent)
    : QAbstractListModel(parent), m_container(container), m_screen(screen)
{
    refresh();
    container.listen(nearbyDevicesProvider, this, [this] { refresh(); });
    container.listen(favoritesProvider, this, [this] { refresh(); });
}

void AddDevicePanelModel::open(Container &container, ScreenServices &screen)
{
    showPanel(screen, new AddDevicePanelModel(container, screen));
}

QList<Device> AddDevicePanelModel::unsavedDevices(Container &container)
{
    QSet<QString> saved;
    for (const FavoriteDevice &favorite : container.read(favoritesProvider))
        saved.insert(favorite.fingerprint);
    const NearbyDevicesState nearby = container.read(nearbyDevicesProvider);
    QList<Device> unsaved;
    for (const Device &found : nearby.devices) {
        if (!saved.contains(found.fingerprint))
            unsaved.append(found);
    }
    return unsaved;
}

QStringList AddDevicePanelModel::shownNames(const QList<Device> &devices, const QList<FavoriteDevice> &saved)
{
    QStringList names;
    for (const Device &device : devices) {
        // A stranger that took a saved device's name is told apart by its address.
        if (lookAlikeSavedDevice(saved, device.alias, device.fingerprint))
            names.append(QStringLiteral("%1 (%2)").arg(device.alias, device.ip));
        else
            names.append(device.alias);
    }
    return names;
}

void AddDevicePanelModel::refresh()
{
    const bool scanning = m_container.read(nearbyDevicesProvider).scanningNow;
    QList<Device> devices = unsavedDevices(m_container);
    QStringList names = shownNames(devices, m_container.read(favoritesProvider));
    if (devices != m_devices || names != m_names) {
        const bool countChanges = devices.size() != m_devices.size();
        beginResetModel();
        m_devices = std::move(devices);
        m_names = std::move(names);
        endResetModel();
        if (countChanges)
            Q_EMIT countChanged();
    }
    if (scanning != m_scanning) {
        m_scanning = scanning;
        Q_EMIT scanningChanged();
    }
}

int AddDevicePanelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant AddDevicePanelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_devices.size())
        return {};
    const Device &device = m_devices.at(index.row());
    if (role == AliasRole)
        return m_names.at(index.row());
    if (role == IconRole)
        return deviceTypeIconSource(device.deviceType);
    return {};
}

QHash<int, QByteArray> AddDevicePanelModel::roleNames() const
{
    return {{AliasRole, "alias"}, {IconRole, "deviceTypeIcon"}};
}

void AddDevicePanelModel::startScan()
{
    m_container.read(scanFacadeProvider)->smartScan();
}

void AddDevicePanelModel::forceScan()
{
    forceSmartScan(m_container);
}

void AddDevicePanelModel::pair(int index)
{
    if (index < 0 || index >= m_devices.size())
        return;
    // Pairing reports its own progress and failures; the panel is gone by then.
    const Device device = m_devices.at(index);
    m_screen.closeRouteOf(this);
    pairWithDevice(m_container, device, false);
}

void AddDevicePanelModel::lookUpAddress()
{
    m_screen.closeRouteOf(this);
    AddressLookupModel::open(m_container, m_screen);
}

} // namespace Glintpane
