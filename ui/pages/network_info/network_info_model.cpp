#include "ui/pages/network_info/network_info_model.h"

#include "capture/gallery/gallery_reset.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/network_log_notifier.h"
#include "core/logging/start_logged.h"
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "net/network_state/network_state_notifier.h"
#include "ui/services/screen_services.h"
#include "ui/services/view_texts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>

#include <exception>

namespace Glintpane {

namespace {

// "Name(a: 1, b: 2)" as "{a: 1, b: 2}".
QString mapText(const QString &recordText)
{
    const qsizetype open = recordText.indexOf(QLatin1Char('('));
    if (open < 0 || !recordText.endsWith(QLatin1Char(')')))
        return recordText;
    return QLatin1Char('{') + recordText.mid(open + 1).chopped(1) + QLatin1Char('}');
}

QString osName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

QString displayText(int index, const QScreen &screen)
{
    const QRect visible = screen.availableGeometry();
    return QStringLiteral("{id: %1, name: %2, size: %3x%4, visiblePosition: %5,%6, visibleSize: %7x%8, "
                          "scaleFactor: %9}")
        .arg(index)
        .arg(screen.name())
        .arg(screen.size().width())
        .arg(screen.size().height())
        .arg(visible.x())
        .arg(visible.y())
        .arg(visible.width())
        .arg(visible.height())
        .arg(screen.devicePixelRatio());
}

} // namespace

NetworkInfoModel::NetworkInfoModel(Container &container, ScreenServices &services, const ViewTexts &texts,
                                   QObject *parent, std::function<void()> restartApp)
    : QObject(parent), m_container(container), m_services(services), m_texts(texts),
      m_restartApp(std::move(restartApp)), m_logLines(this), m_entries(this)
{
    // The info also follows each new log line, as the addresses and displays it shows
    // have no signal of their own here.
    container.listen(networkLogProvider, this, [this] { refresh(); });
    container.listen(settingsProvider, this, [this] { refresh(); });
    container.listen(networkStateProvider, this, [this] { refresh(); });
    connect(&texts, &ViewTexts::languageChanged, this, &NetworkInfoModel::refresh);
    refresh();
}

void NetworkInfoModel::refresh()
{
    m_logLines.setEntries(m_container.read(networkLogProvider));
    m_entries.setEntries(infoBlocks());
}

QString NetworkInfoModel::logText() const
{
    return logText(m_container.read(networkLogProvider));
}

QString NetworkInfoModel::logText(const QList<LogEntry> &entries)
{
    QStringList lines;
    for (const LogEntry &entry : entries)
        lines.append(QLatin1Char('[') + logTime(entry) + QStringLiteral("] ") + entry.log);
    return lines.join(QLatin1Char('\n'));
}

QString NetworkInfoModel::commandLine() const
{
    const QStringList arguments = m_container.read(appArgumentsProvider);
    const QString program = QCoreApplication::applicationFilePath();
    return arguments.isEmpty() ? program : program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}

QString NetworkInfoModel::settingsText() const
{
    return mapText(m_container.read(settingsProvider).toString());
}

QList<NetworkInfoEntry> NetworkInfoModel::infoBlocks() const
{
    const SettingsState settings = m_container.read(settingsProvider);
    const QStringList ips = m_container.read(networkStateProvider).localIps;
    QStringList displays;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        displays.append(displayText(i, *screens[i]));
    QString systemInfo = QStringLiteral("-");
    try {
        systemInfo = mapText(m_container.read(deviceInfoProvider).toString());
    } catch (const std::exception &) {
        // Shown as "-" while the record cannot be read.
    }
    const auto entry = [this](const char *path, const QString &value) {
        const QString key = QLatin1String(path);
        return NetworkInfoEntry{key, m_texts.text(key), value};
    };
    return {
        entry("settings.deviceNameLabel", settings.deviceName),
        entry("networkLog.ipLabel", ips.isEmpty() ? QStringLiteral("-") : ips.join(QLatin1Char('\n'))),
        entry("settings.portLabel", QString::number(settings.port)),
        entry("networkLog.os", osName() + QLatin1Char('\n') + QSysInfo::prettyProductName() +
                                   QLatin1Char('\n') + QLocale::system().name()),
        entry("networkLog.commandLine", commandLine()),
        entry("networkLog.systemInfo", systemInfo),
        entry("networkLog.displays", displays.join(QLatin1Char('\n'))),
        entry("settings.settingsTab", settingsText()),
    };
}

QString NetworkInfoModel::infoText() const
{
    QStringList blocks;
    for (const NetworkInfoEntry &entry : infoBlocks())
        blocks.append(entry.label + QLatin1Char('\n') + entry.value);
    return blocks.join(QStringLiteral("\n\n"));
}

void NetworkInfoModel::copy(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    m_services.showInfoSnackBar(m_texts.text(QStringLiteral("messages.copiedToClipboard")));
}

void NetworkInfoModel::copyLog()
{
    copy(logText());
}

void NetworkInfoModel::clearLog()
{
    m_container.notifier(networkLogProvider).clear();
}

void NetworkInfoModel::copyInfo()
{
    copy(infoText());
}

void NetworkInfoModel::reset()
{
    startLogged(confirmReset(), Loggers::networkInfo(), QStringLiteral("Reset failed"), this,
                [this](const QString &error) { m_services.showErrorSnackBar(error); });
}

QCoro::Task<void> NetworkInfoModel::confirmReset()
{
    const QPointer<NetworkInfoModel> self(this);
    const QString question = m_texts.text(QStringLiteral("confirm.resetSettings"));
    const QString warning = m_texts.text(QStringLiteral("confirm.resetWarning"));
    const std::optional<bool> confirmed = co_await m_services.showYesNoDialog(question, warning);
    if (!self || confirmed != true)
        co_return;
    resetAppDataAndGallery(*m_container.read(persistenceProvider));
    if (m_restartApp)
        m_restartApp();
}

} // namespace Glintpane
