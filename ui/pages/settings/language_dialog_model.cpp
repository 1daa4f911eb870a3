#include "ui/pages/settings/language_dialog_model.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_notifier.h"
#include "core/texts/locale_settings.h"
#include "ui/services/save_file_location.h"
#include "ui/services/screen_services.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <exception>

namespace Glintpane {

LanguageDialogModel::LanguageDialogModel(SettingsNotifier &settings, ScreenServices &services,
                                         std::function<void()> rebuildTray, QObject *parent)
    : QObject(parent), m_settings(settings), m_services(services), m_rebuildTray(std::move(rebuildTray)),
      m_options(this)
{
    connect(&LocaleSettings::instance(), &LocaleSettings::currentTranslationsChanged, this,
            &LanguageDialogModel::refresh);
    refresh();
}

std::optional<AppLocale> LanguageDialogModel::storedLocale() const
{
    return m_settings.state().locale;
}

void LanguageDialogModel::refresh()
{
    QList<LanguageRow> rows{
        {QString(), QString(),
         LocaleSettings::instance().text(QStringLiteral("settings.languageOptions.system"))}};
    for (const AppLocale locale : appLocaleValues())
        rows.append(LanguageListModel::row(locale, QString()));
    m_options.setLanguages(rows);
    Q_EMIT changed();
}

int LanguageDialogModel::selectedIndex() const
{
    const std::optional<AppLocale> locale = storedLocale();
    return locale ? int(appLocaleValues().indexOf(*locale)) + 1 : 0;
}

QString LanguageDialogModel::suggestedFileName() const
{
    const QString tag = languageTag(storedLocale().value_or(AppLocale::en));
    return LocaleSettings::instance().text(QStringLiteral("appName")) + QStringLiteral(" (") + tag +
           QStringLiteral(").json");
}

QUrl LanguageDialogModel::suggestedFileUrl() const
{
    return suggestedSaveUrl(QStandardPaths::DocumentsLocation, suggestedFileName());
}

QUrl LanguageDialogModel::suggestedFolderUrl() const
{
    return saveFolderUrl(QStandardPaths::DocumentsLocation);
}

QString LanguageDialogModel::exportAssetPath() const
{
    return QStringLiteral(":/assets/i18n/%1.json").arg(languageTag(storedLocale().value_or(AppLocale::en)));
}

QCoro::Task<void> LanguageDialogModel::loadNames()
{
    const QPointer<LanguageDialogModel> self(this);
    co_await LocaleSettings::instance().loadAllLanguageTables();
    if (self)
        refresh();
}

void LanguageDialogModel::choose(int index)
{
    if (index < 0 || index > appLocaleValues().size())
        return;
    const std::optional<AppLocale> locale =
        index == 0 ? std::nullopt : std::optional(appLocaleValues().at(index - 1));
    startLogged(chooseLanguage(locale), Loggers::languageDialog(),
                QStringLiteral("Changing the language failed"), this,
                [this](const QString &error) { m_services.showErrorSnackBar(error); });
}

QCoro::Task<void> LanguageDialogModel::chooseLanguage(std::optional<AppLocale> locale)
{
    const QPointer<LanguageDialogModel> self(this);
    co_await m_settings.setLocale(locale);
    if (!self)
        co_return;
    // The tray reports its own failures; the language is switched regardless.
    if (m_rebuildTray)
        m_rebuildTray();
    if (m_open)
        m_services.closeRouteOf(this);
}

void LanguageDialogModel::exportTo(const QUrl &file)
{
    QFile asset(exportAssetPath());
    // An asset that cannot be read ends the export quietly.
    if (!asset.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = asset.readAll();
    QSaveFile target(file.isLocalFile() ? file.toLocalFile() : file.toString());
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
        if (m_open)
            m_services.showErrorSnackBar(target.errorString());
    }
}

} // namespace Glintpane
