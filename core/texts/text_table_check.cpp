#include "core/texts/text_table_check.h"

namespace Glintpane {

namespace {

QString quoted(const QString &name)
{
    return QLatin1Char('{') + name + QLatin1Char('}');
}

// Each of `expected` exactly once and nothing else.
void comparePlaceholders(const QString &where, const QStringList &expected, const QStringList &found,
                         QStringList &problems)
{
    QStringList seen;
    for (const QString &name : found) {
        if (seen.contains(name))
            continue;
        seen.append(name);
        if (!expected.contains(name))
            problems.append(where +
                            QStringLiteral(": placeholder %1 is not in the English text").arg(quoted(name)));
        else if (found.count(name) > 1)
            problems.append(
                where +
                QStringLiteral(": placeholder %1 appears %2 times").arg(quoted(name)).arg(found.count(name)));
    }
    for (const QString &name : expected) {
        if (!found.contains(name))
            problems.append(where + QStringLiteral(": placeholder %1 is missing").arg(quoted(name)));
    }
}

QStringList uniqueInOrder(const QStringList &names)
{
    QStringList unique;
    for (const QString &name : names) {
        if (!unique.contains(name))
            unique.append(name);
    }
    return unique;
}

// Forms outside `allowed` and a missing "other"; with `complete`, any missing form of `allowed`.
void checkPluralForms(const QString &path, const TextEntry &entry, const QList<PluralCategory> &allowed,
                      const QString &language, bool complete, QStringList &problems)
{
    for (PluralCategory category : pluralCategoryValues()) {
        const bool defined = entry.forms[static_cast<int>(category)].has_value();
        const QString name = pluralCategoryName(category);
        if (defined && !allowed.contains(category))
            problems.append(path + QStringLiteral(": \"%1\" is not a plural form of %2").arg(name, language));
        else if (!defined && category == PluralCategory::other)
            problems.append(path + QStringLiteral(": the \"other\" form is missing"));
        else if (!defined && complete && allowed.contains(category))
            problems.append(path + QStringLiteral(": the \"%1\" form is missing").arg(name));
    }
}

QStringList pluralPlaceholders(const TextEntry &entry)
{
    const auto &other = entry.forms[static_cast<int>(PluralCategory::other)];
    return other ? other->placeholders() : QStringList();
}

void compareEntries(const QString &path, const TextEntry &english, const TextEntry &entry, AppLocale locale,
                    bool complete, QStringList &problems)
{
    if (entry.kind != english.kind) {
        problems.append(path + QStringLiteral(": is a %1 here but a %2 in English")
                                   .arg(textEntryKindName(entry.kind), textEntryKindName(english.kind)));
        return;
    }
    switch (entry.kind) {
    case TextEntry::Kind::text:
        comparePlaceholders(path, uniqueInOrder(english.text.placeholders()), entry.text.placeholders(),
                            problems);
        break;
    case TextEntry::Kind::list:
        if (entry.items.size() != english.items.size())
            problems.append(path + QStringLiteral(": has %1 texts, English has %2")
                                       .arg(entry.items.size())
                                       .arg(english.items.size()));
        break;
    case TextEntry::Kind::plural: {
        checkPluralForms(path, entry, pluralCategoriesOf(locale), languageTag(locale), complete, problems);
        const QStringList expected = uniqueInOrder(pluralPlaceholders(english));
        for (PluralCategory category : pluralCategoryValues()) {
            if (const auto &form = entry.forms[static_cast<int>(category)])
                comparePlaceholders(path + QLatin1Char('.') + pluralCategoryName(category), expected,
                                    form->placeholders(), problems);
        }
        break;
    }
    }
}

} // namespace

QStringList checkBaseTable(const TextTable &english)
{
    QStringList problems;
    for (auto it = english.entries().begin(); it != english.entries().end(); ++it) {
        const TextEntry &entry = it.value();
        if (entry.kind == TextEntry::Kind::text) {
            const QStringList names = entry.text.placeholders();
            comparePlaceholders(it.key(), uniqueInOrder(names), names, problems);
        } else if (entry.kind == TextEntry::Kind::plural) {
            checkPluralForms(it.key(), entry, pluralCategoriesOf(AppLocale::en), languageTag(AppLocale::en),
                             false, problems);
        }
    }
    return problems;
}

QStringList checkLanguageTable(const TextTable &english, const TextTable &language, AppLocale locale,
                               bool complete)
{
    QStringList problems;
    for (auto it = language.entries().begin(); it != language.entries().end(); ++it) {
        if (const TextEntry *base = english.find(it.key()))
            compareEntries(it.key(), *base, it.value(), locale, complete, problems);
        else
            problems.append(it.key() + QStringLiteral(": English has no such text"));
    }
    if (complete) {
        for (auto it = english.entries().begin(); it != english.entries().end(); ++it) {
            if (!language.find(it.key()))
                problems.append(it.key() + QStringLiteral(": missing"));
        }
    }
    return problems;
}

} // namespace Glintpane
