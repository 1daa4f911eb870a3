#pragma once

#include "core/records/app_locale.h"
#include "ui/components/language_list_model.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace Glintpane {

class SettingsNotifier;
class ScreenServices;
class ViewTexts;

// The language dialog (one per dialog): the system's language or one of the 22
// languages, each named in itself; a choice applies at once and rebuilds the tray
// menu. On desktops it also saves the stored language's text file for editing.
class LanguageDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page")
    // The system option first (tag ""), then every language in order.
    Q_PROPERTY(LanguageListModel *options READ options CONSTANT)
    Q_PROPERTY(int selected READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY changed)
    Q_PROPERTY(QUrl suggestedFileUrl READ suggestedFileUrl NOTIFY changed)
    Q_PROPERTY(QUrl suggestedFolderUrl READ suggestedFolderUrl CONSTANT)

public:
    LanguageDialogModel(SettingsNotifier &settings, ScreenServices &services,
                        std::function<void()> rebuildTray, QObject *parent = nullptr);

    LanguageListModel *options() { return &m_options; }
    int selectedIndex() const;
    // "Glintpane (de).json": the app's name, then the stored language's tag.
    QString suggestedFileName() const;
    // That name in the user's documents folder.
    QUrl suggestedFileUrl() const;
    QUrl suggestedFolderUrl() const;
    // The asset of the stored language; English when none is stored.
    QString exportAssetPath() const;

    // Loads every language's table so that each option can name itself.
    QCoro::Task<void> loadNames();
    // 0 is the system's language, n the n-th language.
    Q_INVOKABLE void choose(int index);
    QCoro::Task<void> chooseLanguage(std::optional<AppLocale> locale);
    // Writes the stored language's texts unchanged to the chosen file.
    Q_INVOKABLE void exportTo(const QUrl &file);
    // The dialog has closed, whichever way.
    Q_INVOKABLE void closed() { m_open = false; }

Q_SIGNALS:
    void changed();

private:
    std::optional<AppLocale> storedLocale() const;
    void refresh();

    SettingsNotifier &m_settings;
    ScreenServices &m_services;
    std::function<void()> m_rebuildTray;
    bool m_open = true;
    LanguageListModel m_options;
};

} // namespace Glintpane
