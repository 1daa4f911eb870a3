#include "core/texts/text_table.h"

#include "core/texts/translation_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace Glintpane {

namespace {

bool isValidKey(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(key).hasMatch();
}

bool isPluralObject(const QJsonObject &object)
{
    if (object.isEmpty())
        return false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!pluralCategoryFromName(it.key()) || !it.value().isString())
            return false;
    }
    return true;
}

TextEntry listEntry(const QJsonArray &array, const QString &path)
{
    TextEntry entry;
    entry.kind = TextEntry::Kind::list;
    for (const QJsonValue &item : array) {
        if (!item.isString())
            throw TranslationError(path + QStringLiteral(": a list holds texts only"));
        entry.items.append(item.toString());
    }
    return entry;
}

TextEntry pluralEntry(const QJsonObject &object)
{
    TextEntry entry;
    entry.kind = TextEntry::Kind::plural;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const int index = static_cast<int>(*pluralCategoryFromName(it.key()));
        entry.forms[index] = TextTemplate(it.value().toString());
    }
    return entry;
}

} // namespace

TextTable TextTable::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw TranslationError(
            QStringLiteral("not valid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        throw TranslationError(QStringLiteral("the file must hold one JSON object"));
    TextTable table;
    table.read(document.object(), QString());
    return table;
}

const TextEntry *TextTable::find(const QString &path) const
{
    const auto it = m_entries.constFind(path);
    return it == m_entries.constEnd() ? nullptr : &*it;
}

void TextTable::read(const QJsonObject &section, const QString &prefix)
{
    for (auto it = section.begin(); it != section.end(); ++it) {
        const QString path = prefix + it.key();
        if (!isValidKey(it.key()))
            throw TranslationError(path + QStringLiteral(": a key is a name of letters, digits and \"_\""));
        const QJsonValue value = it.value();
        if (value.isString()) {
            TextEntry entry;
            entry.text = TextTemplate(value.toString());
            m_entries.insert(path, entry);
        } else if (value.isArray()) {
            m_entries.insert(path, listEntry(value.toArray(), path));
        } else if (value.isObject() && isPluralObject(value.toObject())) {
            m_entries.insert(path, pluralEntry(value.toObject()));
        } else if (value.isObject()) {
            read(value.toObject(), path + QLatin1Char('.'));
        } else {
            throw TranslationError(
                path + QStringLiteral(": expected a text, a list of texts, plural forms or a section"));
        }
    }
}

} // namespace Glintpane
