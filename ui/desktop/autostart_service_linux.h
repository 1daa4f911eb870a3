#pragma once

#include "ui/desktop/autostart_service.h"

#include <QByteArray>
#include <QString>

// An XDG autostart entry, "<app id>.desktop" in the autostart folder of the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), that runs the program
// with "/startup". An entry for another program path (the program was moved) is
// rewritten.
class AutostartServiceLinux : public AutostartService
{
public:
    AutostartServiceLinux(QString appId, QString appName, QString programPath);

    bool setAutoStart(bool enable) override;
    bool isEnabled() const override;

    QString entryPath() const;
    // The whole entry as it is written.
    QByteArray entryText() const;

private:
    void writeEntry() const;
    void removeEntry() const;

    QString m_appId;
    QString m_appName;
    QString m_programPath;
};
