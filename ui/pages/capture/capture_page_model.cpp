#include "ui/pages/capture/capture_page_model.h"

#include "capture/request/capture_page_actions.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_provider.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "core/texts/device_type_label.h"
#include "core/transfers/progress_provider.h"
#include "net/pairing/pairing_candidate.h"
#include "net/scan/scan_facade.h"
#include "net/server/server_provider.h"
#include "ui/components/device_type_icon.h"
#include "ui/pages/capture/capture_device_tile.h"
#include "ui/pages/capture/capture_page_provider.h"

#include <QPointer>
#include <QScopeGuard>

namespace {

const Logger &pageLogger()
{
    static const Logger logger(QStringLiteral("CapturePage"));
    return logger;
}

// The fingerprint of this computer's card.
const QString kThisDevice = QStringLiteral("this_device");

QVariantMap cardMap(const CaptureCard &card)
{
    const CaptureCardValues &values = card.values;
    return {{QStringLiteral("key"), card.key},
            {QStringLiteral("name"), values.name},
            {QStringLiteral("paired"), values.paired},
            {QStringLiteral("modelText"), values.modelText},
            {QStringLiteral("info"), values.info},
            {QStringLiteral("icon"), card.icon},
            {QStringLiteral("hasMonitor"), values.monitor.has_value()},
            {QStringLiteral("monitor"), int(values.monitor.value_or(0))},
            {QStringLiteral("hasProgress"), values.progress.has_value()},
            {QStringLiteral("progress"), values.progress.value_or(0.0)}};
}

// The types the filter menu offers; this computer only on desktops.
QList<DeviceType> filterableTypes(bool desktop)
{
    QList<DeviceType> types{DeviceType::mac, DeviceType::windows, DeviceType::linux};
    if (desktop)
        types.append(DeviceType::thisDevice);
    return types;
}

} // namespace

CapturePageModel::CapturePageModel(QObject *parent) : QObject(parent)
{
}

CapturePageModel::~CapturePageModel() = default;

void CapturePageModel::attach(Wiring wiring)
{
    m_wiring.emplace(std::move(wiring));
    Container &container = m_wiring->container;
    const auto follow = [this] { update(); };
    container.listen(capturePageProvider, this, follow);
    container.listen(deviceInfoProvider, this, follow);
    container.listen(serverProvider, this, follow);
    container.listen(progressProvider, this, follow);
    m_settings = container.read(capturePageSettingsProvider);
    container.listen(capturePageSettingsProvider, this, [this] {
        const CapturePageSettings before = m_settings;
        m_settings = m_wiring->container.read(capturePageSettingsProvider);
        if (before.includeCursor != m_settings.includeCursor ||
            before.previewCaptures != m_settings.previewCaptures)
            Q_EMIT optionsChanged();
        if (before.deviceName != m_settings.deviceName)
            update();
    });
    update();
    Q_EMIT desktopChanged();
    // The filter's rows depend on whether this is a desktop, known only now.
    Q_EMIT filterChanged();
    Q_EMIT modeChanged();
    Q_EMIT optionsChanged();
}

int CapturePageModel::mode() const
{
    return m_wiring ? m_wiring->actions->rememberedCaptureMode() : CapturePageActions::kScreenMode;
}

bool CapturePageModel::includeCursor() const
{
    return m_wiring && m_settings.includeCursor;
}

bool CapturePageModel::previewCaptures() const
{
    return m_wiring && m_settings.previewCaptures;
}

CaptureCard CapturePageModel::peerCard(const Device &device) const
{
    Container &container = m_wiring->container;
    const std::optional<FavoriteDevice> saved =
        savedDeviceByFingerprint(m_model.savedDevices, device.fingerprint);
    const std::optional<ServerState> server = container.read(serverProvider);
    const std::optional<double> progress = transferProgressFrom(
        device.ip, server ? server->session : std::nullopt, container.read(progressProvider));
    return {.key = device.ip,
            .icon = deviceTypeIconSource(device.deviceType),
            .values = captureTileValues(device, saved, mode() == CapturePageActions::kWindowMode, progress)};
}

void CapturePageModel::update()
{
    Container &container = m_wiring->container;
    const CaptureDeviceLists before = m_model;
    m_model = container.read(capturePageProvider);
    QList<CaptureCard> shown;
    QList<CaptureCard> hidden;
    for (const Device &device : std::as_const(m_model.shownDevices))
        shown.append(peerCard(device));
    for (const Device &device : std::as_const(m_model.hiddenDevices))
        hidden.append(peerCard(device));
    m_shownCards.setCards(shown);
    m_hiddenCards.setCards(hidden);

    int count = int(shown.size());
    const QVariantMap thisDeviceBefore = m_thisDeviceCard;
    m_thisDeviceCard.clear();
    m_thisDevice.reset();
    if (m_wiring->desktop) {
        const DeviceInfo info = container.read(deviceInfoProvider);
        m_thisDevice = Device{.ip = m_settings.deviceName,
                              .port = 0,
                              .fingerprint = kThisDevice,
                              .alias = deviceTypeLabel(DeviceType::thisDevice),
                              .deviceModel = info.deviceModel,
                              .deviceType = info.deviceType,
                              .monitorCount = info.monitorCount};
        m_thisDeviceMonitor = checkedThisDeviceMonitor(m_thisDeviceMonitor, info.monitorCount);
        CaptureCardValues values{.name = m_thisDevice->alias,
                                 .paired = true,
                                 .modelText = info.deviceModel.isEmpty() ? deviceTypeLabel(info.deviceType)
                                                                         : info.deviceModel,
                                 .info = m_thisDevice->ip};
        if (mode() != CapturePageActions::kWindowMode)
            values.monitor = m_thisDeviceMonitor;
        m_thisDeviceCard =
            cardMap({.key = kThisDevice, .icon = deviceTypeIconSource(info.deviceType), .values = values});
        if (!isThisDeviceHidden())
            ++count;
    }
    if (m_thisDeviceCard != thisDeviceBefore)
        Q_EMIT thisDeviceCardChanged();
    if (m_model.scanning != before.scanning)
        Q_EMIT scanningChanged();
    if (m_model.hiddenDeviceTypes != before.hiddenDeviceTypes)
        Q_EMIT filterChanged();

    // The placeholder stands for devices still to come: while nothing is listed, or
    // while a scan runs. It comes and goes smoothly only between two non-empty lists.
    const bool shownBefore = m_placeholderShown;
    const bool animatedBefore = m_placeholderAnimated;
    m_placeholderShown = count == 0 || m_model.scanning;
    m_placeholderAnimated = count > 0 && m_previousEntryCount > 0;
    m_previousEntryCount = count;
    if (m_placeholderShown != shownBefore || m_placeholderAnimated != animatedBefore)
        Q_EMIT placeholderChanged();
}

QVariantList CapturePageModel::filterItems() const
{
    QVariantList items;
    for (const DeviceType type : filterableTypes(isDesktop())) {
        items.append(QVariantMap{{QStringLiteral("type"), int(type)},
                                 {QStringLiteral("label"), deviceTypeLabel(type)},
                                 {QStringLiteral("shown"), !m_model.hiddenDeviceTypes.contains(type)},
                                 {QStringLiteral("divided"), type == DeviceType::thisDevice}});
    }
    return items;
}

const Device *CapturePageModel::findDevice(const QString &key) const
{
    for (const QList<Device> *list : {&m_model.shownDevices, &m_model.hiddenDevices}) {
        for (const Device &device : *list)
            if (device.ip == key)
                return &device;
    }
    return nullptr;
}

void CapturePageModel::firstFrame()
{
    if (!m_wiring)
        return;
    startLogged(m_wiring->actions->onCapturePageFirstFrame(), pageLogger(),
                QStringLiteral("Storing the capture mode failed"));
}

void CapturePageModel::selectMode(int index)
{
    if (!m_wiring || (index != CapturePageActions::kScreenMode && index != CapturePageActions::kWindowMode))
        return;
    QPointer<CapturePageModel> self(this);
    auto select = [](QPointer<CapturePageModel> self, std::shared_ptr<CapturePageActions> actions,
                     int index) -> QCoro::Task<void> {
        auto store = actions->selectCaptureMode(index);
        if (self)
            Q_EMIT self->modeChanged();
        co_await std::move(store);
        if (self)
            self->update();
    };
    startLogged(select(self, m_wiring->actions, index), pageLogger(),
                QStringLiteral("Storing the capture mode failed"));
}

std::optional<CapturePageModel::Tile> CapturePageModel::tileOf(const QString &key) const
{
    const Device *device = m_wiring ? findDevice(key) : nullptr;
    if (!device)
        return std::nullopt;
    Tile tile{.device = *device,
              .saved = savedDeviceByFingerprint(m_model.savedDevices, device->fingerprint)};
    tile.monitor =
        captureTileValues(*device, tile.saved, mode() == CapturePageActions::kWindowMode, std::nullopt)
            .monitor;
    return tile;
}

void CapturePageModel::tapDevice(const QString &key)
{
    if (const std::optional<Tile> tile = tileOf(key))
        startLogged(m_model.captureDevice(tile->device, tile->monitor), pageLogger(),
                    QStringLiteral("Capturing a device failed"));
}

void CapturePageModel::tapMonitor(const QString &key)
{
    const std::optional<Tile> tile = tileOf(key);
    if (!tile || !tile->saved || !tile->monitor)
        return;
    const qint64 next = nextMonitor(*tile->monitor, tile->device.monitorCount.value_or(1));
    startLogged(m_model.storeMonitor(*tile->saved, next), pageLogger(),
                QStringLiteral("Storing the monitor failed"));
}

void CapturePageModel::tapThisDevice()
{
    if (!m_wiring || !m_thisDevice)
        return;
    const std::optional<int> monitor =
        m_thisDeviceMonitor ? std::optional<int>(int(*m_thisDeviceMonitor)) : std::nullopt;
    QPointer<CapturePageModel> self(this);
    startLogged(m_wiring->actions->captureThisDevice(mode(), monitor, [self] { return !self.isNull(); }),
                pageLogger(), QStringLiteral("Capturing this device failed"));
}

void CapturePageModel::tapThisDeviceMonitor()
{
    if (!m_thisDevice || !m_thisDeviceMonitor)
        return;
    m_thisDeviceMonitor = nextMonitor(*m_thisDeviceMonitor, m_thisDevice->monitorCount.value_or(1));
    update();
}

void CapturePageModel::refresh()
{
    if (!m_wiring)
        return;
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    startLogged(runRefresh(), pageLogger(), QStringLiteral("The scan of the capture page failed"));
}

QCoro::Task<void> CapturePageModel::runRefresh()
{
    QPointer<CapturePageModel> self(this);
    const auto done = qScopeGuard([self] {
        if (self) {
            self->m_refreshing = false;
            Q_EMIT self->refreshingChanged();
        }
    });
    auto scan = forceSmartScan(m_wiring->container);
    co_await std::move(scan);
}

void CapturePageModel::toggleHidden()
{
    m_hiddenExpanded = !m_hiddenExpanded;
    Q_EMIT hiddenExpandedChanged();
}

void CapturePageModel::toggleType(int type)
{
    if (!m_wiring || !filterableTypes(isDesktop()).contains(static_cast<DeviceType>(type)))
        return;
    QList<DeviceType> hidden = m_model.hiddenDeviceTypes;
    const auto toggled = static_cast<DeviceType>(type);
    if (!hidden.removeOne(toggled))
        hidden.append(toggled);
    // The menu shows the new state at once; the settings follow.
    m_model.hiddenDeviceTypes = hidden;
    Q_EMIT filterChanged();
    startLogged(m_wiring->container.notifier(settingsProvider).setHideDeviceTypes(hidden), pageLogger(),
                QStringLiteral("Storing the hidden device types failed"));
}

void CapturePageModel::openHelp()
{
    if (m_wiring && m_wiring->openUrl)
        m_wiring->openUrl(guideUrl);
}

void CapturePageModel::setIncludeCursor(bool on)
{
    if (m_wiring)
        startLogged(m_wiring->container.notifier(settingsProvider).setIncludeCursor(on), pageLogger(),
                    QStringLiteral("Storing the cursor setting failed"));
}

void CapturePageModel::setPreviewCaptures(bool on)
{
    if (m_wiring)
        startLogged(m_wiring->container.notifier(settingsProvider).setPreviewCaptures(on), pageLogger(),
                    QStringLiteral("Storing the preview setting failed"));
}
