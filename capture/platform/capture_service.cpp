#include "capture/platform/capture_service.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QFile>
#include <QTemporaryDir>

namespace Glintpane {

QCoro::Task<std::optional<QByteArray>> CaptureService::captureImage(CaptureTarget target)
{
    // Readable by this user only, and gone with this call.
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        Loggers::captureService().warning(QStringLiteral("Screen capture failed"),
                                          QStringLiteral("No scratch folder: ") + scratch.errorString());
        co_return std::nullopt;
    }
    const QString path = scratch.filePath(QStringLiteral("capture.png"));
    QCoro::Task<bool> capturing = captureScreen(path, std::move(target));
    if (!co_await std::move(capturing))
        co_return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Loggers::captureService().warning(QStringLiteral("Screen capture failed"), file.errorString());
        co_return std::nullopt;
    }
    co_return file.readAll();
}

} // namespace Glintpane
