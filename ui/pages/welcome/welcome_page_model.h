#pragma once

#include "ui/components/language_list_model.h"
#include "ui/qml_shared_instance.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>

namespace Glintpane {

class SettingsNotifier;

// The welcome pages' language chooser: the 22 languages with
// their badges and own names, the language in use, and a choice that is stored and
// applied at once with the tray menu rebuilt.
class WelcomePageModel : public QObject, public QmlSharedInstance<WelcomePageModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Every language with its badge's short code and its own name (its tag until its
    // table is loaded).
    Q_PROPERTY(LanguageListModel *languages READ languages CONSTANT)
    // The stored language, else the one the texts resolved to.
    Q_PROPERTY(int currentLanguage READ currentLanguage NOTIFY changed)

public:
    explicit WelcomePageModel(QObject *parent);

    void attach(SettingsNotifier &settings, std::function<void()> rebuildTray);

    LanguageListModel *languages() { return &m_languages; }
    int currentLanguage() const;

    // Loads every language's table so that every row shows its own name.
    Q_INVOKABLE void loadLanguageNames();
    Q_INVOKABLE void chooseLanguage(int index);
    QCoro::Task<void> chooseWelcomeLanguage(int index);

Q_SIGNALS:
    void changed();

private:
    void refresh();

    SettingsNotifier *m_settings = nullptr;
    std::function<void()> m_rebuildTray;
    LanguageListModel m_languages;
};

} // namespace Glintpane
