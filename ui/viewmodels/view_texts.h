#pragma once

#include "core/records/app_locale.h"
#include "ui/qml_shared_instance.h"

#include <QObject>
#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The texts of the views (`Texts` in QML), by section and key as the language
// tables name them: `Texts.capture.captureTab`. Bindings follow a change of
// language. The lookup is replaceable so the current language's table can serve
// it; until one is set the English texts of the shell answer.
class ViewTexts : public QQmlPropertyMap, public QmlSharedInstance<ViewTexts>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON
    Q_PROPERTY(bool rightToLeft READ isRightToLeft NOTIFY languageChanged)

public:
    using Lookup = std::function<QString(const QString &section, const QString &key)>;

    explicit ViewTexts(QObject *parent);

    // Makes a language current: every text is read again through the lookup.
    void setLanguage(AppLocale locale, Lookup lookup = {});

    AppLocale language() const { return m_language; }
    bool isRightToLeft() const;
    QString text(const QString &section, const QString &key) const;

    static QString englishText(const QString &section, const QString &key);
    static bool isRightToLeft(AppLocale locale);

signals:
    void languageChanged();

private:
    void fill();

    AppLocale m_language = AppLocale::en;
    Lookup m_lookup;
};
