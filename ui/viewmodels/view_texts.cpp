#include "ui/viewmodels/view_texts.h"

#include <QHash>

namespace {

using Section = QHash<QString, QString>;

// The English texts that the shell and the shared dialogs show.
const QHash<QString, Section> &englishTexts()
{
    static const QHash<QString, Section> texts = {
        {QStringLiteral("root"), {{QStringLiteral("appName"), QStringLiteral("Glintpane")}}},
        {QStringLiteral("capture"),
         {{QStringLiteral("captureTab"), QStringLiteral("Capture")},
          {QStringLiteral("quickOptions"), QStringLiteral("Quick Options")}}},
        {QStringLiteral("gallery"), {{QStringLiteral("galleryTab"), QStringLiteral("Gallery")}}},
        {QStringLiteral("devicesPage"), {{QStringLiteral("devicesTab"), QStringLiteral("Devices")}}},
        {QStringLiteral("settings"), {{QStringLiteral("settingsTab"), QStringLiteral("Settings")}}},
        {QStringLiteral("about"), {{QStringLiteral("aboutTab"), QStringLiteral("About")}}},
        {QStringLiteral("welcome"), {{QStringLiteral("getStarted"), QStringLiteral("Get started")}}},
        {QStringLiteral("common"),
         {{QStringLiteral("cancel"), QStringLiteral("Cancel")},
          {QStringLiteral("close"), QStringLiteral("Close")},
          {QStringLiteral("error"), QStringLiteral("Error")},
          {QStringLiteral("menu"), QStringLiteral("Menu")},
          {QStringLiteral("navigationBar"), QStringLiteral("Navigation bar")},
          {QStringLiteral("ok"), QStringLiteral("OK")}}},
        {QStringLiteral("messages"), {{QStringLiteral("serverRestarted"), QStringLiteral("Server restarted")}}},
        {QStringLiteral("errors"),
         {{QStringLiteral("failedToAddImages"), QStringLiteral("Failed to add images to Gallery")}}},
        {QStringLiteral("serverStatus"),
         {{QStringLiteral("restartServerButton"), QStringLiteral("Restart Server")},
          {QStringLiteral("serverError"), QStringLiteral("Server Error")},
          {QStringLiteral("serverErrorHint"),
           QStringLiteral("Other devices cannot connect. Select \"Restart Server\" to try to fix this.")}}},
    };
    return texts;
}

} // namespace

ViewTexts::ViewTexts(QObject *parent)
    : QQmlPropertyMap(this, parent)
{
    fill();
}

void ViewTexts::setLanguage(AppLocale locale, Lookup lookup)
{
    m_language = locale;
    m_lookup = std::move(lookup);
    fill();
    emit languageChanged();
}

bool ViewTexts::isRightToLeft() const
{
    return isRightToLeft(m_language);
}

bool ViewTexts::isRightToLeft(AppLocale locale)
{
    // Arabic is the one right-to-left language of the interface.
    return locale == AppLocale::ar;
}

QString ViewTexts::text(const QString &section, const QString &key) const
{
    if (m_lookup) {
        const QString found = m_lookup(section, key);
        if (!found.isEmpty())
            return found;
    }
    return englishText(section, key);
}

QString ViewTexts::englishText(const QString &section, const QString &key)
{
    return englishTexts().value(section).value(key);
}

void ViewTexts::fill()
{
    const auto &sections = englishTexts();
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        auto *map = qobject_cast<QQmlPropertyMap *>(value(section.key()).value<QObject *>());
        if (!map) {
            map = new QQmlPropertyMap(this);
            insert(section.key(), QVariant::fromValue<QObject *>(map));
        }
        for (auto entry = section->cbegin(); entry != section->cend(); ++entry)
            map->insert(entry.key(), text(section.key(), entry.key()));
    }
}
