#include "ui/components/language_list_model.h"

#include "core/texts/locale_settings.h"

namespace Glintpane {

QVariant LanguageListModel::data(const QModelIndex &index, int role) const
{
    const LanguageRow *language = rowAt(index);
    if (!language)
        return {};
    switch (role) {
    case TagRole:
        return language->key;
    case CodeRole:
        return language->code;
    case NameRole:
        return language->name;
    default:
        return {};
    }
}

QHash<int, QByteArray> LanguageListModel::roleNames() const
{
    return {{TagRole, "tag"}, {CodeRole, "code"}, {NameRole, "name"}};
}

LanguageRow LanguageListModel::row(AppLocale locale, const QString &unbuiltName)
{
    const auto &tables = LocaleSettings::instance().builtTables();
    const QString tag = languageTag(locale);
    const auto table = tables.find(locale);
    return {tag, shortCode(tag),
            table == tables.end() ? unbuiltName : table->text(QStringLiteral("languageName"))};
}

QString LanguageListModel::shortCode(const QString &tag)
{
    return tag.section(QLatin1Char('-'), 0, 0).toUpper();
}

QList<int> LanguageListModel::changedRoles(const LanguageRow &before, const LanguageRow &after) const
{
    QList<int> roles;
    if (before.code != after.code)
        roles.append(CodeRole);
    if (before.name != after.name)
        roles.append(NameRole);
    return roles;
}

} // namespace Glintpane
