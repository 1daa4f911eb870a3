#include "ui/pages/settings/network_settings_dialog_model.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_notifier.h"
#include "ui/desktop/firewall_rules.h"
#include "ui/desktop/firewall_service.h"
#include "ui/pages/settings/network_settings_input.h"
#include "ui/services/screen_services.h"
#include "ui/services/view_texts.h"

#include <QPointer>

#include <exception>
#include <functional>

namespace Glintpane {

NetworkSettingsDialogModel::NetworkSettingsDialogModel(SettingsNotifier &settings, ScreenServices &services,
                                                       const ViewTexts &texts, const SettingsPageHooks &hooks,
                                                       QObject *parent)
    : QObject(parent), m_settings(settings), m_services(services), m_texts(texts), m_hooks(hooks),
      m_opened(settings.state())
{
}

QString NetworkSettingsDialogModel::portText() const
{
    return QString::number(m_opened.port);
}

QString NetworkSettingsDialogModel::multicastText() const
{
    if (!m_opened.multicastPort)
        return m_opened.multicastGroup;
    return m_opened.multicastGroup + QLatin1Char(':') + QString::number(*m_opened.multicastPort);
}

QString NetworkSettingsDialogModel::ipRangeText() const
{
    return m_opened.scanIpRange.value_or(QString());
}

bool NetworkSettingsDialogModel::multicastScan() const
{
    return m_opened.multicastScan;
}

bool NetworkSettingsDialogModel::mdnsScan() const
{
    return m_opened.mdnsScan;
}

bool NetworkSettingsDialogModel::fullNetScan() const
{
    return m_opened.fullNetScan;
}

void NetworkSettingsDialogModel::save(const QString &portText, const QString &multicastText,
                                      const QString &ipRangeText, bool multicastScan, bool mdnsScan,
                                      bool fullNetScan)
{
    if (m_saving)
        return;
    m_saving = true;
    auto save = [](QPointer<NetworkSettingsDialogModel> self, QString port, QString group, QString range,
                   bool m, bool d, bool f) -> QCoro::Task<void> {
        std::optional<qint64> stored;
        try {
            stored = co_await self->saveNetworkSettings(port, group, range, m, d, f);
        } catch (const std::exception &error) {
            // The values stored before the failing write stay; the dialog stays open.
            Loggers::settingsPage().warning(QStringLiteral("Saving network settings failed"),
                                            QString::fromUtf8(error.what()));
            if (self)
                self->m_services.showErrorSnackBar(QString::fromUtf8(error.what()));
        }
        if (!self)
            co_return;
        self->m_saving = false;
        if (stored && self->m_open)
            self->m_services.closeRouteOf(self, QVariant::fromValue(*stored));
    };
    startLogged(
        save(QPointer(this), portText, multicastText, ipRangeText, multicastScan, mdnsScan, fullNetScan),
        Loggers::settingsPage(), QStringLiteral("Saving network settings failed"));
}

QCoro::Task<std::optional<qint64>>
NetworkSettingsDialogModel::saveNetworkSettings(QString portText, QString multicastText, QString ipRangeText,
                                                bool multicastScan, bool mdnsScan, bool fullNetScan)
{
    const NetworkSettingsCheck check =
        checkNetworkSettings(portText, multicastText, ipRangeText, multicastScan, mdnsScan, fullNetScan);
    if (!check.input) {
        m_services.showErrorSnackBar(m_texts.text(check.errorKey));
        co_return std::nullopt;
    }
    const NetworkSettingsInput &input = *check.input;
    const QPointer<NetworkSettingsDialogModel> self(this);
    SettingsNotifier &settings = m_settings;
    const std::optional<QString> range =
        input.ipRange && !input.ipRange->isEmpty() ? input.ipRange : std::nullopt;
    // A field left out (see NetworkSettingsInput) keeps what is stored.
    const std::function<QCoro::Task<void>()> writes[] = {
        [&] { return settings.setPort(input.port); },
        input.multicast ? std::function([&] { return settings.setMulticastGroup(input.multicast->group); })
                        : nullptr,
        input.multicast ? std::function([&] { return settings.setMulticastPort(input.multicast->port); })
                        : nullptr,
        [&] { return settings.setMulticastScan(input.multicastScan); },
        [&] { return settings.setMdnsScan(input.mdnsScan); },
        [&] { return settings.setFullNetScan(input.fullNetScan); },
        input.ipRange ? std::function([&] { return settings.setScanIpRange(range); }) : nullptr,
    };
    // In this order, each only while the dialog is still open.
    for (const auto &write : writes) {
        if (!self || !self->m_open)
            co_return std::nullopt;
        if (write)
            co_await write();
    }
    co_return input.port;
}

void NetworkSettingsDialogModel::updateFirewallRules(const QString &portText, const QString &multicastText)
{
    if (!m_hooks.firewall->hasRules())
        return;
    startLogged(
        m_hooks.firewall->runAsAdmin(firewallCommandLines(portText, multicastText, m_hooks.programPath)),
        Loggers::cmdHelper(), QStringLiteral("Writing the firewall rules failed"));
}

} // namespace Glintpane
