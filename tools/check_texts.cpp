// Checks the language files against the English base before they are compiled in:
//
//   glintpane_check_texts [--complete | --complete=<tag>,<tag>...] <en.json> <tag>.json...
//
// Every problem is printed as "<file>: <path>: <what is wrong>"; any problem fails
// the run. A language file is named by its language tag (de.json, zh-Hant.json).
// A language may leave keys out (they show in English) unless --complete names it,
// or names no language and so means every one.

#include "core/texts/text_table.h"
#include "core/texts/text_table_check.h"
#include "core/texts/translation_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace Glintpane;

namespace {

void report(const QString &file, const QString &problem)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(problem));
}

std::optional<TextTable> readTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(path, QStringLiteral("cannot be read: ") + file.errorString());
        return std::nullopt;
    }
    try {
        return TextTable::fromJson(file.readAll());
    } catch (const TranslationError &e) {
        report(path, QString::fromStdString(e.what()));
        return std::nullopt;
    }
}

QString tagOfFile(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

std::optional<AppLocale> localeOfFile(const QString &path)
{
    const QString tag = tagOfFile(path);
    for (AppLocale locale : appLocaleValues()) {
        if (locale != AppLocale::en && languageTag(locale) == tag)
            return locale;
    }
    return std::nullopt;
}

// The number of problems found in one language file.
int checkFile(const TextTable &english, const QString &path, bool complete)
{
    const auto locale = localeOfFile(path);
    if (!locale) {
        report(path, QStringLiteral("is not named after a language of the app other than English"));
        return 1;
    }
    const auto table = readTable(path);
    if (!table)
        return 1;
    const QStringList problems = checkLanguageTable(english, *table, *locale, complete);
    for (const QString &problem : problems)
        report(path, problem);
    return problems.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool everyComplete = arguments.removeAll(QStringLiteral("--complete")) > 0;
    QStringList completeTags;
    const QString completeFor = QStringLiteral("--complete=");
    for (const QString &argument : arguments.filter(completeFor)) {
        if (argument.startsWith(completeFor))
            completeTags += argument.mid(completeFor.size()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    arguments.removeIf([&](const QString &argument) { return argument.startsWith(completeFor); });
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: glintpane_check_texts [--complete | --complete=<tag>,<tag>...] "
                             "<en.json> <tag>.json...\n");
        return 2;
    }

    const QString englishPath = arguments.takeFirst();
    const auto english = readTable(englishPath);
    if (!english)
        return 1;
    int problems = 0;
    for (const QString &problem : checkBaseTable(*english)) {
        report(englishPath, problem);
        ++problems;
    }
    for (const QString &path : arguments)
        problems += checkFile(*english, path, everyComplete || completeTags.contains(tagOfFile(path)));
    return problems == 0 ? 0 : 1;
}
