#include "ui/pages/capture/capture_page_model.h"

#include "capture/request/capture_page_actions.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "core/texts/device_type_label.h"
#include "core/texts/locale_settings.h"
#include "core/transfers/progress_notifier.h"
#include "net/pairing/pairing_candidate.h"
#include "net/scan/scan_facade.h"
#include "net/server/server_notifier.h"
#include "ui/components/device_type_icon.h"
#include "ui/pages/capture/capture_device_tile.h"
#include "ui/pages/capture/capture_page_provider.h"

#include <QPointer>
#include <QScopeGuard>

namespace Glintpane {

namespace {

const Logger &pageLogger()
{
    static const Logger &logger = Loggers::capturePage();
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
            {QStringLiteral("progress"), values.progress.value_or(0.0)},
            {QStringLiteral("target"), QVariant::fromValue(card.target)}};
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
    // This computer's name and a type's name standing in for a missing model are texts
    // of the current language.
    connect(&LocaleSettings::instance(), &LocaleSettings::currentTranslationsChanged, this,
            &CapturePageModel::update, Qt::UniqueConnection);
    update();
    Q_EMIT desktopChanged();
    Q_EMIT filterChanged();
    Q_EMIT modeChanged();
    Q_EMIT optionsChanged();
}

CaptureMode CapturePageModel::mode() const
{
    return m_wiring ? m_wiring->actions->rememberedCaptureMode() : CaptureMode::screen;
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
    CaptureCardValues values = captureTileValues(device, saved, mode() == CaptureMode::window, progress);
    CaptureTarget target{.device = device, .mode = mode(), .monitor = values.monitor};
    return {.key = device.ip,
            .icon = deviceTypeIconSource(device.deviceType),
            .values = std::move(values),
            .target = std::move(target)};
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
        if (mode() != CaptureMode::window)
            values.monitor = m_thisDeviceMonitor;
        CaptureTarget target{.mode = mode(), .monitor = values.monitor};
        m_thisDeviceCard = cardMap({.key = kThisDevice,
                                    .icon = deviceTypeIconSource(info.deviceType),
                                    .values = values,
                                    .target = std::move(target)});
        if (!isThisDeviceHidden())
            ++count;
    }
    if (m_thisDeviceCard != thisDeviceBefore)
        Q_EMIT thisDeviceCardChanged();
    if (m_model.scanning != before.scanning)
        Q_EMIT scanningChanged();
    if (m_model.hiddenDeviceTypes != before.hiddenDeviceTypes)
        Q_EMIT filterChanged();
    updateFilterItems();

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

void CapturePageModel::updateFilterItems()
{
    m_filterItems.setTypes(filterableTypes(isDesktop()), m_model.hiddenDeviceTypes);
}

void CapturePageModel::firstFrame()
{
    if (!m_wiring)
        return;
    startLogged(m_wiring->actions->onCapturePageFirstFrame(), pageLogger(),
                QStringLiteral("Storing the capture mode failed"));
}

void CapturePageModel::selectMode(CaptureMode mode)
{
    if (!m_wiring || !enumValues<CaptureMode>().contains(mode))
        return;
    // The actions live as long as the store runs. The mode is theirs before it is stored.
    auto select = [](std::shared_ptr<CapturePageActions> actions, CaptureMode mode) -> QCoro::Task<void> {
        auto store = actions->selectCaptureMode(mode);
        co_await std::move(store);
    };
    QCoro::Task<void> selecting = select(m_wiring->actions, mode);
    // The cards take the new mode at once, so that a tap right away captures in it.
    Q_EMIT modeChanged();
    update();
    startLogged(std::move(selecting), pageLogger(), QStringLiteral("Storing the capture mode failed"));
}

void CapturePageModel::tapCard(CaptureTarget target)
{
    if (!m_wiring)
        return;
    target.includeCursor = includeCursor();
    if (target.device) {
        startLogged(m_model.captureDevice(std::move(target)), pageLogger(),
                    QStringLiteral("Capturing a device failed"));
        return;
    }
    if (!m_thisDevice)
        return;
    QPointer<CapturePageModel> self(this);
    startLogged(m_wiring->actions->captureThisDevice(std::move(target), [self] { return !self.isNull(); }),
                pageLogger(), QStringLiteral("Capturing this device failed"));
}

void CapturePageModel::tapMonitor(const CaptureTarget &target)
{
    if (!m_wiring || !target.monitor)
        return;
    if (!target.device) {
        // This computer's choice is the page's own, kept for this page only.
        if (!m_thisDevice || !m_thisDeviceMonitor)
            return;
        m_thisDeviceMonitor = nextMonitor(*m_thisDeviceMonitor, m_thisDevice->monitorCount.value_or(1));
        update();
        return;
    }
    const std::optional<FavoriteDevice> saved =
        savedDeviceByFingerprint(m_model.savedDevices, target.device->fingerprint);
    if (!saved)
        return;
    const qint64 next = nextMonitor(*target.monitor, target.device->monitorCount.value_or(1));
    startLogged(m_model.storeMonitor(*saved, next), pageLogger(),
                QStringLiteral("Storing the monitor failed"));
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

void CapturePageModel::toggleType(DeviceType type)
{
    if (!m_wiring || !filterableTypes(isDesktop()).contains(type))
        return;
    QList<DeviceType> hidden = m_model.hiddenDeviceTypes;
    if (!hidden.removeOne(type))
        hidden.append(type);
    // The menu shows the new state at once; the settings follow.
    m_model.hiddenDeviceTypes = hidden;
    Q_EMIT filterChanged();
    updateFilterItems();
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

} // namespace Glintpane
