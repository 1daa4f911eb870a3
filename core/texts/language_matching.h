#pragma once

#include "core/records/app_locale.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Glintpane {

// The supported language for a language, script and region code (an empty code is
// absent): the one with all three codes equal; else the only one with that language
// code; else, among several (Chinese), the one with the given script, and without a
// script the first in list order. A region alone never selects one, since no
// supported language carries a region. None when no supported language has the
// language code.
std::optional<AppLocale> matchLanguage(const QString &language, const QString &script = {},
                                       const QString &region = {});

// A stored or device language tag: 2 or 3 lower-case letters, then optionally a
// 4-letter script and a region of 2 upper-case letters or 3 digits, each after "-"
// or "_" ("zh-Hant", "pt_BR"). Anything else, and any language the app does not
// speak, gives English.
AppLocale parseLanguageTag(const QString &tag);

// The language for the device's preferred languages, most preferred first: the first
// one the app speaks; English only when English itself comes first that way.
AppLocale languageFromDevice(const QStringList &deviceLanguages);

} // namespace Glintpane
