#include "core/settings/settings_notifier.h"

#include "core/persistence/persistence_provider.h"
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_provider.h"

SettingsState SettingsNotifier::init()
{
    m_persistence = container().read(persistenceProvider);
    const PersistenceService &store = *m_persistence;
    return SettingsState{
        .deviceName = store.getAlias(),
        .port = store.getPort(),
        .multicastScan = store.getMulticastScan(),
        .mdnsScan = store.getMdnsScan(),
        .multicastGroup = store.getMulticastGroup(),
        .multicastPort = store.getMulticastPort(),
        .fullNetScan = store.getFullNetScan(),
        .scanIpRange = store.getScanIpRange(),
        .themeMode = store.getThemeMode(),
        .primaryColor = store.getPrimaryColor(),
        .locale = store.getLocale(),
        .captureMode = store.getCaptureMode(),
        .galleryZoom = store.getGalleryZoom(),
        .autostart = store.getAutostart(),
        .closeToTray = store.getCloseToTray(),
        .saveRemoteCaptures = store.getSaveRemoteCaptures(),
        .previewCaptures = store.getPreviewCaptures(),
        .includeCursor = store.getIncludeCursor(),
        .blockUnpaired = store.getBlockUnpaired(),
        .hideUnpaired = store.getHideUnpaired(),
        .hideDeviceTypes = store.getHideDeviceTypes(),
    };
}

void SettingsNotifier::apply(const SettingsState::Changes &changes)
{
    // A copy of the state as it is now, so setters running side by side keep each other's change.
    setState(state().copyWith(changes));
}

template <typename Write, typename T>
QCoro::Task<void> SettingsNotifier::writeThenApply(Write write, T value, SettingsState::Changes changes)
{
    (m_persistence.get()->*write)(value);
    apply(changes);
    co_return;
}

QCoro::Task<void> SettingsNotifier::setAlias(QString alias)
{
    return writeThenApply(&PersistenceService::setAlias, alias, {.deviceName = alias});
}

QCoro::Task<void> SettingsNotifier::setPort(qint64 port)
{
    return writeThenApply(&PersistenceService::setPort, port, {.port = port});
}

QCoro::Task<void> SettingsNotifier::setMulticastScan(bool enabled)
{
    return writeThenApply(&PersistenceService::setMulticastScan, enabled, {.multicastScan = enabled});
}

QCoro::Task<void> SettingsNotifier::setMdnsScan(bool enabled)
{
    return writeThenApply(&PersistenceService::setMdnsScan, enabled, {.mdnsScan = enabled});
}

QCoro::Task<void> SettingsNotifier::setMulticastGroup(QString group)
{
    return writeThenApply(&PersistenceService::setMulticastGroup, group, {.multicastGroup = group});
}

QCoro::Task<void> SettingsNotifier::setMulticastPort(std::optional<qint64> port)
{
    return writeThenApply(&PersistenceService::setMulticastPort, port, {.multicastPort = port});
}

QCoro::Task<void> SettingsNotifier::setFullNetScan(bool enabled)
{
    return writeThenApply(&PersistenceService::setFullNetScan, enabled, {.fullNetScan = enabled});
}

QCoro::Task<void> SettingsNotifier::setScanIpRange(std::optional<QString> range)
{
    return writeThenApply(&PersistenceService::setScanIpRange, range, {.scanIpRange = range});
}

QCoro::Task<void> SettingsNotifier::setThemeMode(ThemeMode mode)
{
    return writeThenApply(&PersistenceService::setThemeMode, mode, {.themeMode = mode});
}

QCoro::Task<void> SettingsNotifier::setPrimaryColor(std::optional<quint32> argb)
{
    return writeThenApply(&PersistenceService::setPrimaryColor, argb, {.primaryColor = argb});
}

QCoro::Task<void> SettingsNotifier::setLocale(std::optional<AppLocale> locale)
{
    const LanguageOperations language = container().read(languageOperationsProvider);
    if (locale)
        co_await language.setAppLocale(*locale);
    else
        co_await language.useDeviceLocale();
    m_persistence->setLocale(locale);
    apply({.locale = locale});
}

QCoro::Task<void> SettingsNotifier::setCaptureMode(qint64 mode)
{
    return writeThenApply(&PersistenceService::setCaptureMode, mode, {.captureMode = mode});
}

QCoro::Task<void> SettingsNotifier::setGalleryZoom(qint64 zoom)
{
    return writeThenApply(&PersistenceService::setGalleryZoom, zoom, {.galleryZoom = zoom});
}

QCoro::Task<void> SettingsNotifier::setAutostart(bool enabled)
{
    return writeThenApply(&PersistenceService::setAutostart, enabled, {.autostart = enabled});
}

QCoro::Task<void> SettingsNotifier::setCloseToTray(bool enabled)
{
    return writeThenApply(&PersistenceService::setCloseToTray, enabled, {.closeToTray = enabled});
}

QCoro::Task<void> SettingsNotifier::setSaveRemoteCaptures(bool enabled)
{
    return writeThenApply(&PersistenceService::setSaveRemoteCaptures, enabled,
                          {.saveRemoteCaptures = enabled});
}

QCoro::Task<void> SettingsNotifier::setPreviewCaptures(bool enabled)
{
    return writeThenApply(&PersistenceService::setPreviewCaptures, enabled, {.previewCaptures = enabled});
}

QCoro::Task<void> SettingsNotifier::setIncludeCursor(bool enabled)
{
    return writeThenApply(&PersistenceService::setIncludeCursor, enabled, {.includeCursor = enabled});
}

QCoro::Task<void> SettingsNotifier::setBlockUnpaired(bool enabled)
{
    return writeThenApply(&PersistenceService::setBlockUnpaired, enabled, {.blockUnpaired = enabled});
}

QCoro::Task<void> SettingsNotifier::setHideUnpaired(bool enabled)
{
    return writeThenApply(&PersistenceService::setHideUnpaired, enabled, {.hideUnpaired = enabled});
}

QCoro::Task<void> SettingsNotifier::setHideDeviceTypes(QList<DeviceType> hidden)
{
    qint64 bits = 0;
    for (const DeviceType type : hidden)
        bits |= qint64(1) << enumIndex(type);
    return writeThenApply(&PersistenceService::setHideDeviceTypes, bits, {.hideDeviceTypes = bits});
}
