#include "core/logging/start_logged.h"

#include <exception>

namespace Glintpane {

namespace {

QCoro::Task<void> awaitLogged(QCoro::Task<void> task, Logger logger, QString failureMessage)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        logger.warning(failureMessage, QString::fromUtf8(error.what()));
    } catch (...) {
        logger.warning(failureMessage, QStringLiteral("unknown error"));
    }
}

} // namespace

void startLogged(QCoro::Task<void> task, Logger logger, QString failureMessage)
{
    // The returned task is dropped on purpose: a task started eagerly runs on by itself.
    awaitLogged(std::move(task), std::move(logger), std::move(failureMessage));
}

} // namespace Glintpane
