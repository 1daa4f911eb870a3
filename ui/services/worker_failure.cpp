#include "ui/services/worker_failure.h"

#include <QUnhandledException>

namespace Glintpane {

QString failureText(const std::exception &error)
{
    const auto *wrapped = dynamic_cast<const QUnhandledException *>(&error);
    if (!wrapped)
        return QString::fromUtf8(error.what());
    if (!wrapped->exception())
        return QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(wrapped->exception());
    } catch (const std::exception &thrown) {
        return failureText(thrown);
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

} // namespace Glintpane
