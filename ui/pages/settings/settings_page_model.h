#pragma once

#include "core/records/settings_state.h"
#include "ui/desktop/firewall_service.h"
#include "ui/qml_shared_instance.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace Glintpane {

class AutostartService;
class Container;

class ScreenServices;
class ViewTexts;

// What the settings rows reach outside the container, given once start-up has made it.
struct SettingsPageHooks
{
    // The autostart entry; absent where the platform has none.
    AutostartService *autostart = nullptr;
    // The firewall rules; the null service where the platform has none (the dialog hides
    // the link).
    FirewallService *firewall = &noFirewallService();
    QString programPath;
    // The window's brightness after a theme change.
    std::function<void()> applyThemeBrightness;
    // The tray menu in the new language.
    std::function<void()> rebuildTray;
    // The web links; default: the system's browser.
    std::function<void(const QUrl &)> openUrl;
    // Ends the application and starts it anew (after a reset of its data).
    std::function<void()> restartApp;
    // 1 second after OK in the port and discovery dialog.
    std::chrono::milliseconds multicastRestartDelay = std::chrono::seconds(1);
};

// The settings page: the user's settings as the rows show
// them, and what each row does. Switches write through the settings notifier at once;
// the name and the port restart the server and the discovery.
class SettingsPageModel : public QObject, public QmlSharedInstance<SettingsPageModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool includeCursor READ includeCursor NOTIFY changed)
    Q_PROPERTY(bool previewCaptures READ previewCaptures NOTIFY changed)
    Q_PROPERTY(bool saveRemoteCaptures READ saveRemoteCaptures NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(int port READ port NOTIFY changed)
    Q_PROPERTY(bool hideUnpaired READ hideUnpaired NOTIFY changed)
    Q_PROPERTY(bool blockUnpaired READ blockUnpaired NOTIFY changed)
    Q_PROPERTY(QString languageName READ languageName NOTIFY changed)
    Q_PROPERTY(int themeChoice READ themeChoice NOTIFY changed)
    Q_PROPERTY(QString colorModeKey READ colorModeKey NOTIFY changed)
    Q_PROPERTY(QColor swatchColor READ swatchColor NOTIFY changed)
    Q_PROPERTY(bool autostart READ autostart NOTIFY changed)
    Q_PROPERTY(bool closeToTray READ closeToTray NOTIFY changed)
    Q_PROPERTY(bool desktop READ isDesktopPlatform CONSTANT)
    Q_PROPERTY(bool firewallAvailable READ firewallAvailable NOTIFY changed)

public:
    static inline const QUrl feedbackUrl{QStringLiteral("https://glintpane.app/contact")};
    static inline const QUrl homepageUrl{QStringLiteral("https://glintpane.app")};

    SettingsPageModel(ScreenServices &services, const ViewTexts &texts, QObject *parent = nullptr);

    void attach(Container &container, SettingsPageHooks hooks);
    // Whether the platform is a desktop; tests turn it off.
    void setDesktop(bool desktop) { m_desktop = desktop; }

    SettingsState settings() const { return m_settings; }
    bool includeCursor() const { return m_settings.includeCursor; }
    bool previewCaptures() const { return m_settings.previewCaptures; }
    bool saveRemoteCaptures() const { return m_settings.saveRemoteCaptures; }
    QString deviceName() const { return m_settings.deviceName; }
    int port() const { return int(m_settings.port); }
    bool hideUnpaired() const { return m_settings.hideUnpaired; }
    bool blockUnpaired() const { return m_settings.blockUnpaired; }
    QString languageName() const;
    // 0 light, 1 system, 2 dark: the order of the theme buttons.
    int themeChoice() const;
    // "dynamic", "defaultLabel" or "custom" of the colour-mode texts.
    QString colorModeKey() const;
    QColor swatchColor() const;
    bool autostart() const { return m_settings.autostart; }
    bool closeToTray() const { return m_settings.closeToTray; }
    bool isDesktopPlatform() const { return m_desktop; }
    bool firewallAvailable() const { return m_hooks.firewall->hasRules(); }
    const SettingsPageHooks &hooks() const { return m_hooks; }
    Container *container() const { return m_container; }

    // The switch rows by name: includeCursor, previewCaptures, saveRemoteCaptures,
    // hideUnpaired, blockUnpaired, closeToTray. An unknown name is ignored.
    Q_INVOKABLE void setSwitch(const QString &row, bool value);
    Q_INVOKABLE void setAutostart(bool value);
    Q_INVOKABLE void chooseTheme(int choice);
    // A tap on the theme row: light, system, dark, then light again.
    Q_INVOKABLE void cycleTheme();
    Q_INVOKABLE void editDeviceName();
    Q_INVOKABLE void openPortAndDiscovery();
    Q_INVOKABLE void openNetworkLog();
    Q_INVOKABLE void openLanguage();
    Q_INVOKABLE void openAccentColor();
    Q_INVOKABLE void showWelcomeAgain();
    Q_INVOKABLE void openFeedback();
    Q_INVOKABLE void openHomepage();
    // Each settings page, the tab and every pushed one, clears the expired Trash
    // once after it is first shown; not awaited.
    Q_INVOKABLE void pageShown();

    // The rows' operations, awaited by tests.
    QCoro::Task<void> writeSwitch(QString row, bool value);
    QCoro::Task<void> changeAutostart(bool value);
    QCoro::Task<void> changeTheme(ThemeMode mode);
    QCoro::Task<void> changeDeviceName();
    QCoro::Task<void> changePortAndDiscovery();
    QCoro::Task<void> applyNameAndPort(std::optional<QString> alias, std::optional<qint64> port);

Q_SIGNALS:
    void changed();

private:
    void follow();
    void openUrl(const QUrl &url) const;
    // Runs a row's operation without waiting; its failures end in an error snack bar.
    void launch(std::function<QCoro::Task<void>()> operation);

    ScreenServices &m_services;
    const ViewTexts &m_texts;
    Container *m_container = nullptr;
    SettingsPageHooks m_hooks;
    SettingsState m_settings;
    std::optional<quint32> m_systemPrimary;
    bool m_desktop = true;
    bool m_purgeWhenAttached = false;
};

} // namespace Glintpane
