#include "ui/services/view_texts.h"

#include "core/texts/locale_settings.h"
#include "core/texts/text_table.h"

#include <QFile>

namespace Glintpane {

namespace {

// The paths of every plain text, from the English table that every language has.
// A text with parameters is not among them: it needs its values, which only the
// caller has, so views ask for it through text() with them.
const QStringList &textPaths()
{
    static const QStringList paths = [] {
        QFile file(QStringLiteral(":/assets/i18n/en.json"));
        QStringList found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        const TextTable table = TextTable::fromJson(file.readAll());
        for (auto entry = table.entries().cbegin(); entry != table.entries().cend(); ++entry) {
            if (entry->kind == TextEntry::Kind::text && entry->text.placeholders().isEmpty())
                found.append(entry.key());
        }
        return found;
    }();
    return paths;
}

// The map of a path's sections, made on first use.
QQmlPropertyMap *sectionOf(QQmlPropertyMap *root, const QStringList &sections)
{
    QQmlPropertyMap *map = root;
    for (const QString &section : sections) {
        auto *next = qobject_cast<QQmlPropertyMap *>(map->value(section).value<QObject *>());
        if (!next) {
            next = new QQmlPropertyMap(map);
            map->insert(section, QVariant::fromValue<QObject *>(next));
        }
        map = next;
    }
    return map;
}

} // namespace

ViewTexts::ViewTexts(QObject *parent) : ViewTexts(LocaleSettings::instance(), parent)
{
}

ViewTexts::ViewTexts(LocaleSettings &settings, QObject *parent)
    : QQmlPropertyMap(this, parent), m_settings(settings)
{
    fill();
    connect(&m_settings, &LocaleSettings::currentTranslationsChanged, this, [this] {
        fill();
        Q_EMIT languageChanged();
    });
}

AppLocale ViewTexts::language() const
{
    return m_settings.currentAppLocale();
}

bool ViewTexts::isRightToLeft() const
{
    return isRightToLeft(language());
}

bool ViewTexts::isRightToLeft(AppLocale locale)
{
    // Arabic is the one right-to-left language of the interface.
    return locale == AppLocale::ar;
}

QString ViewTexts::text(const QString &path, const QVariantMap &values) const
{
    return m_settings.currentTranslations().text(path, values);
}

QString ViewTexts::plural(const QString &path, qint64 n) const
{
    return m_settings.currentTranslations().plural(path, n);
}

void ViewTexts::fill()
{
    const Translations table = m_settings.currentTranslations();
    // Each map takes its texts at once: a key added alone rebuilds the map's type, and
    // one by one the first fill took several milliseconds of every start.
    QHash<QQmlPropertyMap *, QVariantHash> texts;
    for (const QString &path : textPaths()) {
        QStringList sections = path.split(QLatin1Char('.'));
        const QString key = sections.takeLast();
        texts[sectionOf(this, sections)].insert(key, table.text(path));
    }
    for (auto section = texts.cbegin(); section != texts.cend(); ++section)
        section.key()->insert(section.value());
}

} // namespace Glintpane
