#include "i18n/bundled_language_units.h"

#include "core/texts/locale_settings.h"
#include "core/texts/translation_error.h"

#include <QFile>

#include <QCoroTimer>

#include <chrono>

namespace Glintpane {

void BundledLanguageUnits::install()
{
    LocaleSettings::instance().setLanguageUnits(std::make_unique<BundledLanguageUnits>());
}

QCoro::Task<QByteArray> BundledLanguageUnits::fetch(AppLocale locale)
{
    const std::chrono::milliseconds noDelay(0);
    co_await QCoro::sleepFor(noDelay);
    QFile file(QStringLiteral(":/assets/i18n/%1.json").arg(languageTag(locale)));
    if (locale == AppLocale::en || !file.open(QIODevice::ReadOnly))
        throw TranslationError(QStringLiteral("no bundled texts"));
    co_return file.readAll();
}

} // namespace Glintpane
