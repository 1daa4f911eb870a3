#pragma once

#include "ui/pages/settings/settings_page_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace Glintpane {

class SettingsNotifier;
class ScreenServices;
class ViewTexts;

// The port and discovery dialog (`NetworkSettingsDialog`, one per dialog): the
// settings it opens with, and OK, which checks the three fields, stores every value in
// a fixed order and closes with the stored port. A field that does not check is
// refused with its message: nothing is stored and the dialog stays open.
class NetworkSettingsDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page")
    Q_PROPERTY(QString portText READ portText CONSTANT)
    Q_PROPERTY(QString multicastText READ multicastText CONSTANT)
    Q_PROPERTY(QString ipRangeText READ ipRangeText CONSTANT)
    Q_PROPERTY(bool multicastScan READ multicastScan CONSTANT)
    Q_PROPERTY(bool mdnsScan READ mdnsScan CONSTANT)
    Q_PROPERTY(bool fullNetScan READ fullNetScan CONSTANT)
    Q_PROPERTY(bool firewallAvailable READ firewallAvailable CONSTANT)

public:
    NetworkSettingsDialogModel(SettingsNotifier &settings, ScreenServices &services, const ViewTexts &texts,
                               const SettingsPageHooks &hooks, QObject *parent = nullptr);

    QString portText() const;
    QString multicastText() const;
    QString ipRangeText() const;
    bool multicastScan() const;
    bool mdnsScan() const;
    bool fullNetScan() const;
    bool firewallAvailable() const { return m_hooks.firewall->hasRules(); }

    Q_INVOKABLE void save(const QString &portText, const QString &multicastText, const QString &ipRangeText,
                          bool multicastScan, bool mdnsScan, bool fullNetScan);
    // The rules for the ports typed so far, saved or not; stores nothing.
    Q_INVOKABLE void updateFirewallRules(const QString &portText, const QString &multicastText);
    // The dialog has closed, whichever way.
    Q_INVOKABLE void closed() { m_open = false; }

    // The stored port, or nothing when a field was refused or the dialog closed meanwhile.
    QCoro::Task<std::optional<qint64>> saveNetworkSettings(QString portText, QString multicastText,
                                                           QString ipRangeText, bool multicastScan,
                                                           bool mdnsScan, bool fullNetScan);

private:
    SettingsNotifier &m_settings;
    ScreenServices &m_services;
    const ViewTexts &m_texts;
    const SettingsPageHooks &m_hooks;
    SettingsState m_opened;
    bool m_open = true;
    bool m_saving = false;
};

} // namespace Glintpane
