#include "capture/platform/clipboard_service_qt.h"

#include "capture/gallery/image_decoding.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Glintpane {

QCoro::Task<bool> ClipboardServiceQt::copyImage(QString imagePath)
{
    const Logger &log = Loggers::clipboardService();
    QClipboard *clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) {
        log.warning(QStringLiteral("There is no clipboard to copy %1 to").arg(imagePath));
        co_return false;
    }
    QString error;
    const QImage image = decodeWholeImage(imagePath, &error);
    if (image.isNull()) {
        log.warning(QStringLiteral("Cannot copy %1 to the clipboard").arg(imagePath), error);
        co_return false;
    }
    clipboard->setImage(image);
    co_return true;
}

} // namespace Glintpane
