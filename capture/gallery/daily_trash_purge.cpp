#include "capture/gallery/daily_trash_purge.h"

#include "capture/gallery/purge_expired_trash.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QTimer>

#include <exception>

namespace Glintpane {

namespace {

constexpr int DayMs = 24 * 3600 * 1000;

QCoro::Task<void> purgeLogged(Container &container)
{
    try {
        co_await purgeExpiredTrash(container);
    } catch (const std::exception &error) {
        Loggers::gallery().warning(QStringLiteral("Could not purge the Trash"),
                                   QString::fromUtf8(error.what()));
    }
}

} // namespace

void startDailyTrashPurge(Container &container, QObject *owner)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(DayMs);
    QObject::connect(timer, &QTimer::timeout, timer, [&container] { purgeLogged(container); });
    timer->start();
    purgeLogged(container);
}

} // namespace Glintpane
