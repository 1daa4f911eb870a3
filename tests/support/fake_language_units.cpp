#include "fake_language_units.h"

#include "core/texts/translation_error.h"

#include <QCoroSignal>

using namespace Glintpane;

void FakeLanguageUnits::release(AppLocale locale)
{
    m_held.erase(locale);
    Q_EMIT released();
}

QCoro::Task<QByteArray> FakeLanguageUnits::fetch(AppLocale locale)
{
    ++m_fetches[locale];
    while (m_held.contains(locale))
        co_await qCoro(this, &FakeLanguageUnits::released);
    if (!m_units.contains(locale))
        throw TranslationError(QStringLiteral("no such unit"));
    co_return m_units.value(locale);
}
