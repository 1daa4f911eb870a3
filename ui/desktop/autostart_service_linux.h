#pragma once

#include "ui/desktop/autostart_service.h"

#include <QByteArray>
#include <QString>

namespace Glintpane {

// An XDG autostart entry, "<app id>.desktop" in the autostart folder of the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), that runs the program
// with "/startup". A change from the app writes the entry whole; the start-up check
// rewrites it only when it runs another program path (the program was moved), and
// leaves a "Hidden" or "X-GNOME-Autostart-enabled" switch of the desktop in place.
class AutostartServiceLinux : public AutostartService
{
public:
    AutostartServiceLinux(QString appId, QString appName, QString programPath);

    bool setAutoStart(bool enable) override;
    bool syncAutoStart(bool enable) override;
    bool isEnabled() const override;

    QString entryPath() const;
    // The whole entry as it is written.
    QByteArray entryText() const;

private:
    // The entry exists and its Exec line starts this program.
    bool entryRunsThisProgram() const;
    void writeEntry() const;
    void removeEntry() const;

    QString m_appId;
    QString m_appName;
    QString m_programPath;
};

} // namespace Glintpane
