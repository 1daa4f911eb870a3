#include "ui/desktop/autostart_sync.h"

#include "ui/desktop/autostart_service.h"

#include <QTimer>

namespace Glintpane {

void scheduleAutostartSync(AutostartService &service, std::function<bool()> autostartSetting,
                           QObject *context, std::chrono::milliseconds delay)
{
    QTimer::singleShot(delay, context, [&service, setting = std::move(autostartSetting)] {
        service.syncAutoStart(setting());
    });
}

} // namespace Glintpane
