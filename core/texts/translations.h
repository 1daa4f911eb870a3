#pragma once

#include "core/texts/plural_forms.h"
#include "core/texts/text_table.h"
#include "core/texts/translation_metadata.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace Glintpane {

// The texts of one language. A text is named by its section(s) and key joined by
// dots, as in the language files: "gallery.trash", "settings.themeMode.darkTheme",
// "appName".
//
//   t.text("gallery.trash")                                  -> "Trash"
//   t.text("errors.pairingFailedWithError", {{"name", alias}, {"code", 500}})
//   t.plural("gallery.daysLeft", days)                       -> "3 days left until ..."
//   t.list("deviceTypes")                                    -> seven names by DeviceType
//
// Values are passed by placeholder name: a text goes in unchanged, a number as its
// decimal digits. A language table that lacks a text gives the English one, so an
// unfinished translation shows English where it has gaps. A path that English lacks
// is a programming error: it is logged and the path itself is shown.
//
// A table is an immutable value that shares its texts: copies are cheap and stay
// valid after the lookup has moved on to a rebuilt table.
class Translations
{
public:
    // The English base table.
    static Translations english(PluralRule rule = {});

    // A language's table: its own texts over the English ones.
    Translations(TranslationMetadata meta, std::shared_ptr<const TextTable> texts);

    const TranslationMetadata &meta() const { return m_state->meta; }

    QString text(const QString &path, const QVariantMap &values = {}) const;
    QString plural(const QString &path, qint64 n) const;
    QStringList list(const QString &path) const;

private:
    struct State
    {
        TranslationMetadata meta;
        std::shared_ptr<const TextTable> texts;
        std::shared_ptr<const TextTable> base; // English beneath; null in English itself
    };

    Translations(std::shared_ptr<const State> state) : m_state(std::move(state)) {}
    const TextEntry *entry(const QString &path, TextEntry::Kind kind) const;

    std::shared_ptr<const State> m_state;
};

// The text for a count: the table's plural rule, or its language's default rule,
// picks among the forms.
QString choosePluralForm(const Translations &table, qint64 count, const PluralForms &forms);

} // namespace Glintpane
