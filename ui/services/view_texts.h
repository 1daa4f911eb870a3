#pragma once

#include "core/records/app_locale.h"
#include "ui/qml_shared_instance.h"

#include <QObject>
#include <QQmlPropertyMap>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

class LocaleSettings;

// The texts of the current language for the views (`Texts` in QML), by section
// and key as the language tables name them: `Texts.capture.captureTab`,
// `Texts.settings.themeMode.darkTheme`, `Texts.appName`. Bindings follow every
// change of language. Texts with parameters are not properties: they go through
// text() with their values (`Texts.text("messages.pairedWith", {name: alias})`),
// plural texts through plural().
class ViewTexts : public QQmlPropertyMap, public QmlSharedInstance<ViewTexts>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON
    Q_PROPERTY(bool rightToLeft READ isRightToLeft NOTIFY languageChanged)

public:
    // On the application's one lookup.
    explicit ViewTexts(QObject *parent);
    ViewTexts(LocaleSettings &settings, QObject *parent);

    AppLocale language() const;
    bool isRightToLeft() const;

    // "section.key", as the language files name a text.
    Q_INVOKABLE QString text(const QString &path, const QVariantMap &values = {}) const;
    Q_INVOKABLE QString plural(const QString &path, qint64 n) const;

    static bool isRightToLeft(AppLocale locale);

Q_SIGNALS:
    void languageChanged();

private:
    void fill();

    LocaleSettings &m_settings;
};

} // namespace Glintpane
