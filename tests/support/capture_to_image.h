#pragma once

#include "capture/platform/capture_service.h"

#include <QCoroTask>
#include <QFile>
#include <QImage>
#include <QString>

using namespace Glintpane;

// What the service captures of that monitor, written to `path` and read back as RGB32;
// a null image when the capture fails.
inline QImage captureToImage(CaptureService &service, const QString &path, bool includeCursor, qint64 monitor)
{
    QFile::remove(path);
    if (!QCoro::waitFor(
            service.captureScreen(path, CaptureTarget{.monitor = monitor, .includeCursor = includeCursor})))
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}
