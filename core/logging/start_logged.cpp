#include "core/logging/start_logged.h"

#include <exception>

namespace Glintpane {

namespace {

QCoro::Task<void> awaitLogged(QCoro::Task<void> task, Logger logger, QString failureMessage,
                              QPointer<QObject> context, std::function<void(const QString &)> report)
{
    QString error;
    try {
        co_await std::move(task);
        co_return;
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    logger.warning(failureMessage, error);
    if (context && report)
        report(error);
}

} // namespace

void startLogged(QCoro::Task<void> task, Logger logger, QString failureMessage, QPointer<QObject> context,
                 std::function<void(const QString &)> report)
{
    // The returned task is dropped on purpose: a task started eagerly runs on by itself.
    awaitLogged(std::move(task), std::move(logger), std::move(failureMessage), std::move(context),
                std::move(report));
}

} // namespace Glintpane
