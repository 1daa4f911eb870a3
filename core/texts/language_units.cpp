#include "core/texts/language_units.h"

#include "core/texts/translation_error.h"

#include <QCoroSignal>

namespace Glintpane {

LanguageUnits::LanguageUnits(QObject *parent) : QObject(parent)
{
}

QCoro::Task<std::shared_ptr<const TextTable>> LanguageUnits::load(AppLocale locale)
{
    if (auto table = loaded(locale))
        co_return table;
    if (m_loading.contains(locale))
        co_return co_await waitForLoadUnderWay(locale);

    m_loading.insert(locale);
    QString error;
    try {
        const QByteArray json = co_await fetch(locale);
        m_loaded.insert(locale, std::make_shared<const TextTable>(TextTable::fromJson(json)));
    } catch (const std::exception &e) {
        error = languageTag(locale) + QStringLiteral(".json: ") + QString::fromStdString(e.what());
    }
    m_loading.erase(locale);
    Q_EMIT settled(locale, error);
    if (!error.isEmpty())
        throw TranslationError(error);
    co_return loaded(locale);
}

QCoro::Task<std::shared_ptr<const TextTable>> LanguageUnits::waitForLoadUnderWay(AppLocale locale)
{
    for (;;) {
        const auto [settledLocale, error] = co_await qCoro(this, &LanguageUnits::settled);
        if (settledLocale != locale)
            continue;
        if (!error.isEmpty())
            throw TranslationError(error);
        co_return loaded(locale);
    }
}

} // namespace Glintpane
