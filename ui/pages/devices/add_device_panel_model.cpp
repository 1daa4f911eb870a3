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
    : KeyedListModel(parent), m_container(container), m_screen(screen)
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
    QList<Device> unsaved;
    for (const AddDevicePanelRow &row : unsavedRows(container))
        unsaved.append(row.device);
    return unsaved;
}

QList<AddDevicePanelRow> AddDevicePanelModel::unsavedRows(Container &container)
{
    const QList<FavoriteDevice> saved = container.read(favoritesProvider);
    QSet<QString> savedFingerprints;
    for (const FavoriteDevice &favorite : saved)
        savedFingerprints.insert(favorite.fingerprint);
    const NearbyDevicesState nearby = container.read(nearbyDevicesProvider);
    QList<AddDevicePanelRow> rows;
    for (auto found = nearby.devices.begin(); found != nearby.devices.end(); ++found) {
        if (!savedFingerprints.contains(found->fingerprint))
            rows.append({found.key(), *found, shownNames({*found}, saved).constFirst()});
    }
    return rows;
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
    if (setRows(unsavedRows(m_container)))
        Q_EMIT countChanged();
    if (scanning != m_scanning) {
        m_scanning = scanning;
        Q_EMIT scanningChanged();
    }
}

QVariant AddDevicePanelModel::data(const QModelIndex &index, int role) const
{
    const AddDevicePanelRow *row = rowAt(index);
    if (!row)
        return {};
    if (role == AliasRole)
        return row->shownName;
    if (role == IconRole)
        return deviceTypeIconSource(row->device.deviceType);
    return {};
}

QList<int> AddDevicePanelModel::changedRoles(const AddDevicePanelRow &before,
                                             const AddDevicePanelRow &after) const
{
    QList<int> roles;
    if (before.shownName != after.shownName)
        roles.append(AliasRole);
    if (before.device.deviceType != after.device.deviceType)
        roles.append(IconRole);
    // A tap pairs with the row's whole device: a change elsewhere in it counts too.
    if (roles.isEmpty() && before.device != after.device)
        roles = {AliasRole, IconRole};
    return roles;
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
    if (index < 0 || index >= rows().size())
        return;
    // Pairing reports its own progress and failures; the panel is gone by then.
    const Device device = rows().at(index).device;
    m_screen.closeRouteOf(this);
    pairWithDevice(m_container, device, false);
}

void AddDevicePanelModel::lookUpAddress()
{
    m_screen.closeRouteOf(this);
    AddressLookupModel::open(m_container, m_screen);
}

} // namespace Glintpane
