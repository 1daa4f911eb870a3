#pragma once

#include "core/records/app_locale.h"
#include "core/texts/text_table.h"

#include <QByteArray>
#include <QMap>
#include <QObject>

#include <QCoroTask>

#include <memory>
#include <set>

namespace Glintpane {

// The separately loaded texts of the languages other than English. Each language's
// unit is fetched and parsed at most once: callers that ask while its load is under
// way wait for that load. A failed load is forgotten, so a later request tries again.
class LanguageUnits : public QObject
{
    Q_OBJECT

public:
    explicit LanguageUnits(QObject *parent = nullptr);

    bool isLoaded(AppLocale locale) const { return m_loaded.contains(locale); }
    // Null while the unit is not loaded.
    std::shared_ptr<const TextTable> loaded(AppLocale locale) const { return m_loaded.value(locale); }

    // Throws TranslationError when the unit cannot be fetched or parsed.
    QCoro::Task<std::shared_ptr<const TextTable>> load(AppLocale locale);

Q_SIGNALS:
    // A load ended; `error` is empty when it succeeded.
    void settled(AppLocale locale, const QString &error);

protected:
    // The bytes of a language file; throws TranslationError when there are none.
    virtual QCoro::Task<QByteArray> fetch(AppLocale locale) = 0;

private:
    QCoro::Task<std::shared_ptr<const TextTable>> waitForLoadUnderWay(AppLocale locale);

    QMap<AppLocale, std::shared_ptr<const TextTable>> m_loaded;
    std::set<AppLocale> m_loading;
};

} // namespace Glintpane
