#pragma once

#include "ui/desktop/autostart_service.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Glintpane {

// An XDG autostart entry, "<app id>.desktop" in the autostart folder of the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), that runs the program
// with "/startup". A change from the app writes the entry whole; the start-up check
// rewrites it only when it runs another program path (the program was moved), and
// leaves a "Hidden" or "X-GNOME-Autostart-enabled" switch of the desktop in place.
// An entry of this program under one of `formerIds` (the name an earlier version
// used) is renamed to the current name, switch and all, or removed when the current
// one exists, so that the session never starts the program twice.
class AutostartServiceLinux : public AutostartService
{
public:
    AutostartServiceLinux(QString appId, QString appName, QString programPath, QStringList formerIds = {});

    bool setAutoStart(bool enable) override;
    bool syncAutoStart(bool enable) override;
    bool isEnabled() const override;

    QString entryPath() const;
    // The whole entry as it is written.
    QByteArray entryText() const;

private:
    bool bringInLine(bool enable, bool keepOwnEntry);
    void adoptFormerEntries() const;
    // The entry exists and its Exec line starts this program.
    bool entryRunsThisProgram() const;
    void writeEntry() const;
    void removeEntry() const;

    QString m_appId;
    QString m_appName;
    QString m_programPath;
    QStringList m_formerIds;
};

} // namespace Glintpane
