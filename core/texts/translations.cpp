#include "core/texts/translations.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/texts/translation_error.h"

#include <QFile>

namespace Glintpane {

namespace {

const Logger &kLog = Loggers::translations();

// Compiled into the program from assets/i18n/en.json, which the build checks.
std::shared_ptr<const TextTable> englishTexts()
{
    static const std::shared_ptr<const TextTable> texts = [] {
        QFile file(QStringLiteral(":/assets/i18n/en.json"));
        if (!file.open(QIODevice::ReadOnly))
            throw TranslationError(QStringLiteral("The English texts are missing from the program"));
        try {
            return std::make_shared<const TextTable>(TextTable::fromJson(file.readAll()));
        } catch (const TranslationError &e) {
            throw TranslationError(QStringLiteral("en.json: ") + QString::fromStdString(e.what()));
        }
    }();
    return texts;
}

} // namespace

Translations Translations::english(PluralRule rule)
{
    return Translations(std::make_shared<const State>(
        State{TranslationMetadata{AppLocale::en, std::move(rule)}, englishTexts(), nullptr}));
}

Translations::Translations(TranslationMetadata meta, std::shared_ptr<const TextTable> texts)
    : m_state(std::make_shared<const State>(State{std::move(meta), std::move(texts), englishTexts()}))
{
}

const TextEntry *Translations::entry(const QString &path, TextEntry::Kind kind) const
{
    const TextEntry *found = m_state->texts->find(path);
    if ((!found || found->kind != kind) && m_state->base)
        found = m_state->base->find(path);
    if (found && found->kind == kind)
        return found;
    kLog.warning(QStringLiteral("No %1 named \"%2\"").arg(textEntryKindName(kind), path));
    return nullptr;
}

QString Translations::text(const QString &path, const QVariantMap &values) const
{
    const TextEntry *found = entry(path, TextEntry::Kind::text);
    if (!found)
        return path;
    for (const QString &name : found->text.placeholders()) {
        if (!values.contains(name))
            kLog.warning(QStringLiteral("\"%1\" is missing its value {%2}").arg(path, name));
    }
    return found->text.format(values);
}

QString Translations::plural(const QString &path, qint64 n) const
{
    const TextEntry *found = entry(path, TextEntry::Kind::plural);
    if (!found)
        return path;
    const QVariantMap count{{QStringLiteral("n"), n}};
    PluralForms forms;
    for (PluralCategory category : pluralCategoryValues()) {
        if (const auto &form = found->forms[static_cast<int>(category)])
            forms.setForm(category, form->format(count));
    }
    return choosePluralForm(*this, n, forms);
}

QStringList Translations::list(const QString &path) const
{
    const TextEntry *found = entry(path, TextEntry::Kind::list);
    return found ? found->items : QStringList();
}

QString choosePluralForm(const Translations &table, qint64 count, const PluralForms &forms)
{
    const TranslationMetadata &meta = table.meta();
    if (meta.pluralRule)
        return meta.pluralRule(count, forms);
    return defaultPluralRule(languageCode(meta.appLocale))(count, forms);
}

} // namespace Glintpane
