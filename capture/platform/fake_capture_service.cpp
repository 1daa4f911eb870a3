#include "capture/platform/fake_capture_service.h"

#include "capture/platform/png_file_writer.h"

namespace Glintpane {

QImage FakeCaptureService::knownImage()
{
    QImage image(4, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),     qRgb(0, 0, 255),   qRgb(255, 255, 255),
                            qRgb(0, 0, 0),   qRgb(128, 128, 128), qRgb(255, 255, 0), qRgb(0, 255, 255)};
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, colours[i]);
    return image;
}

QCoro::Task<bool> FakeCaptureService::captureScreen(QString imagePath, CaptureTarget target)
{
    calls.append({imagePath, std::move(target)});
    co_return succeeds &&picture.save(imagePath, "PNG");
}

QCoro::Task<std::optional<QByteArray>> FakeCaptureService::captureImage(CaptureTarget target)
{
    calls.append({QString(), std::move(target)});
    if (whileCapturing)
        whileCapturing();
    if (!succeeds)
        co_return std::nullopt;
    co_return PngFileWriter::encode(picture);
}

QCoro::Task<bool> FakeCaptureService::isCaptureAllowed()
{
    co_return allowed;
}

QCoro::Task<bool> FakeCaptureService::requestCaptureAccess()
{
    ++accessRequests;
    allowed = grantsAccess;
    co_return allowed;
}

void FakeCaptureService::openCapturePrefs()
{
    ++prefsOpened;
}

} // namespace Glintpane
