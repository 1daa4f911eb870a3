#pragma once

#include "core/records/app_locale.h"
#include "core/texts/language_units.h"
#include "core/texts/plural_rule.h"
#include "core/texts/translations.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace Glintpane {

// Holds the tables built so far and the current language. English is built when the
// object is made; every other language is built from its unit the first time it is
// needed. The application uses the one instance(); tests may make their own.
//
// Views rebuild on currentTranslationsChanged(), which fires when the current
// language changes and when the current language's table arrives or is rebuilt (a
// language chosen while its table was still loading shows English until then).
//
// QML reaches the texts through this object, registered as a singleton by the view
// layer: text("gallery.trash"), text("messages.pairedWith", {name: alias}),
// plural("gallery.daysLeft", n), list("deviceTypes"), with languageTag as the
// property that changes with them.
class LocaleSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString languageTag READ currentLanguageTag NOTIFY currentTranslationsChanged)

public:
    explicit LocaleSettings(QObject *parent = nullptr);
    ~LocaleSettings() override;

    // Made on first use, never destroyed.
    static LocaleSettings &instance();

    // Where the texts of the other languages come from; until units are set, only
    // English is there.
    void setLanguageUnits(std::unique_ptr<LanguageUnits> units);
    LanguageUnits *languageUnits() const { return m_units.get(); }

    // The device's preferred languages, most preferred first (default: the system
    // locale's interface languages).
    void setDeviceLanguagesSource(std::function<QStringList()> source);

    // The current language's table, or English while it has none. Never fails or waits.
    Translations currentTranslations() const;
    AppLocale currentAppLocale() const;
    QString currentLanguageTag() const { return languageTag(currentAppLocale()); }

    const QMap<AppLocale, Translations> &builtTables() const { return m_builtTables; }
    const std::set<AppLocale> &tablesInLoading() const { return m_tablesInLoading; }
    bool followsDeviceLanguages() const { return m_followsDeviceLanguages; }

    // Load the language's table, then make it current; the choice stops following
    // the device.
    QCoro::Task<> setAppLocale(AppLocale locale);
    QCoro::Task<> setLocaleFromTag(QString tag);
    // The language chosen from the device's languages, following later changes.
    QCoro::Task<> useDeviceLocale();
    // To be called when the device's preferred languages change; ignored unless the
    // current language follows them.
    QCoro::Task<> deviceLanguagesChanged();
    // Calls deviceLanguagesChanged whenever the system tells `application` that its
    // locale changed (the user chose other languages in the system's settings).
    void watchDeviceLanguages(QObject *application);

    // Makes sure the language's table is built. Returns at once when it is, or when
    // its load is already under way (without waiting for that load). A failure is
    // logged; the language then shows English.
    QCoro::Task<> loadLanguageTable(AppLocale locale);
    // Every language in list order, one after the other.
    QCoro::Task<> loadAllLanguageTables();
    // Loads the language's table, then rebuilds it with the given plural rule.
    QCoro::Task<> setPluralResolver(AppLocale locale, PluralRule rule);

    // English at once; another language only when its unit is already loaded
    // (throws TranslationError otherwise).
    Translations buildTranslations(AppLocale locale) const;
    // English at once; another language after its unit has loaded (throws
    // TranslationError when it cannot be loaded).
    QCoro::Task<Translations> buildTranslationsAsync(AppLocale locale, PluralRule rule = {});

    Q_INVOKABLE QString text(const QString &path, const QVariantMap &values = {}) const;
    Q_INVOKABLE QString plural(const QString &path, qint64 n) const;
    Q_INVOKABLE QStringList list(const QString &path) const;

Q_SIGNALS:
    void currentTranslationsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enterTable(AppLocale locale, const Translations &table);
    void makeCurrent(AppLocale locale, bool followsDevice);

    QMap<AppLocale, Translations> m_builtTables;
    std::set<AppLocale> m_tablesInLoading;
    bool m_followsDeviceLanguages = false;
    std::optional<AppLocale> m_current; // none: not yet set, read as English
    std::unique_ptr<LanguageUnits> m_units;
    std::function<QStringList()> m_deviceLanguages;
};

} // namespace Glintpane
