#pragma once

#include "ui/desktop/autostart_service.h"

#include <QString>

namespace Glintpane {

// A value under the current user's Run key, named after the application, whose data
// is the quoted program path followed by " /startup". A value that names another
// path (the program was moved) is rewritten.
class AutostartServiceWindows : public AutostartService
{
public:
    AutostartServiceWindows(QString valueName, QString programPath);

    bool setAutoStart(bool enable) override;
    bool isEnabled() const override;

    // The value's data: a Windows path holds no '"', so plain quotes suffice.
    static QString runValue(const QString &programPath);

private:
    QString m_valueName;
    QString m_programPath;
};

} // namespace Glintpane
